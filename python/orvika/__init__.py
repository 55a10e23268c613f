"""One-dimensional magnetotelluric soundings: read, model and invert them.

Units throughout: periods in s, resistivities in ohm.m, depths and
thicknesses in m, phases in degrees, errors of apparent resistivity as
relative errors (0.05 = 5 %). A call's keywords are the options of the
orvika-cli command it runs, in Python spelling (--max-error is max_error),
with that command's defaults; forward() alone differs, taking its periods
as given and the fast engine by default (orvika-cli forward: exact).
Bad input raises ValueError (OSError for a file that cannot be opened) with
the program's own message; nothing is printed. The long calls release the
GIL, so threads run them side by side.
"""

import json as _json
import math as _math
import os as _os

import numpy as _np

from . import _orvika

__all__ = ["Sounding", "InversionResult", "SmoothModelResult", "LayeredModelResult", "BestFitResult", "EnsembleResult",
           "read", "forward", "tensor", "shift",
           "invert", "occam", "layered", "dplus", "ensemble", "survey"]

# orvika-cli's defaults.
DEFAULT_STEPS = _orvika.default_steps
DEFAULT_LIMITS = (_orvika.default_rho_min, _orvika.default_rho_max)
DEFAULT_STEP_LENGTH = _orvika.default_step_length
DEFAULT_MAX_ERROR = _orvika.default_error_limit
DEFAULT_ERROR_FLOOR = _orvika.default_error_floor
_ENSEMBLE = _orvika.default_ensemble  # iterations, chains, seed, max_layers, thin, budget, until_converged


def _column(values, length=None):
    if values is None:
        return _np.full(length, _math.nan)
    return _np.array(values, dtype=float, ndmin=1)


class Sounding:
    """A sounding: one apparent resistivity (and, where known, phase) per period.

    Attributes (numpy arrays of one value per point, by period):
      period       s
      rho_a        apparent resistivity, ohm.m
      error        relative error of rho_a
      phase        impedance phase, degrees (NaN where a point has none)
      phase_error  degrees (NaN with the phase)
      included     True where the point starts included (error below max_error's default)
    and station, latitude, longitude (degrees; None where the file gives none),
    source (the path read, named in an inversion's result), report (the
    import report's lines for a transfer-function file), kind: "sounding"
    (a sounding file, or arrays) or "transfer_function" (field data: an EDI
    file, a J-file, an EMTF Z-file or XML), which decides invert()'s default
    limits and whether the points that break the depth order are left out, as
    the file's kind decides orvika-cli's, and mode: the impedance a
    transfer-function file was read in (one of tf_modes; None for a
    sounding file or arrays), verdict: each point's dimensionality, as the file's
    tensor judges it ("1-D", "2-D", "3-D", or "" where there is none; None for a
    sounding file or arrays), which exclude_non_1d takes. A Sounding is inverted as it
    was read: to take another mode or rotation, read() the file again with it.

    Sounding(period, rho_a, error, phase=None, phase_error=None) checks the
    values as a file's are checked and raises ValueError with the reason.
    """

    def __init__(self, period, rho_a, error, phase=None, phase_error=None, *, station=None,
                 latitude=None, longitude=None, source="arrays", report=(), kind="sounding", mode=None,
                 verdict=None):
        period = _column(period)
        rho_a, error = _column(rho_a), _column(error)
        phase, phase_error = _column(phase, len(period)), _column(phase_error, len(period))
        _orvika.check_sounding(period, rho_a, error, phase, phase_error)
        self.period, self.rho_a, self.error = period, rho_a, error
        self.phase, self.phase_error = phase, phase_error
        self.station, self.latitude, self.longitude = station, latitude, longitude
        self.source = str(source)
        self.report = list(report)
        if kind not in ("sounding", "transfer_function"):
            raise ValueError('kind: give "sounding" or "transfer_function"')
        self.kind = kind
        if mode is not None and mode not in _orvika.tf_modes:
            raise ValueError(_orvika.tf_mode_choices)
        if mode is not None and kind != "transfer_function":
            raise ValueError('mode: only a transfer-function Sounding (kind="transfer_function") has one')
        self.mode = mode
        if verdict is not None:
            verdict = [str(v) for v in verdict]
            if len(verdict) != len(period):
                raise ValueError(f"verdict: one per point ({len(period)}), got {len(verdict)}")
            if kind != "transfer_function":
                raise ValueError('verdict: only a transfer-function Sounding (kind="transfer_function") has one')
        self.verdict = verdict

    @property
    def included(self):
        return _orvika.included_by_error(self.error, DEFAULT_MAX_ERROR)

    def __len__(self):
        return len(self.period)

    def __repr__(self):
        name = f" {self.station!r}" if self.station else ""
        return f"<orvika.Sounding{name}: {len(self)} points from {self.period[0]:g} to {self.period[-1]:g} s>"


def _path(path):
    """A path as the core opens it; one holding a NUL is refused as Python's own open() refuses
    it, since the C library would read it cut at the NUL."""
    path = _os.fspath(path)
    if ("\0" if isinstance(path, str) else b"\0") in path:
        raise ValueError(f"embedded null byte in the path {path!r}")
    return path


# The core counts points in 32 bits: a number past that is no point of any sounding.
_POINT_NUMBER_LIMIT = 2**31


def _point_numbers(keyword, numbers):
    out = [int(k) for k in numbers]
    for n in out:
        if not -_POINT_NUMBER_LIMIT <= n < _POINT_NUMBER_LIMIT:
            raise ValueError(f'{keyword}: "{n}" is not a point number')
    return out


def _text_keyword(keyword, value):
    """A keyword given as one of some words: a value of another type is a TypeError, as Python
    gives one; the core says which words it takes."""
    if not isinstance(value, str):
        raise TypeError(f"{keyword} must be a str, not {type(value).__name__}")
    return value


def read(path, mode="det", error_floor=DEFAULT_ERROR_FLOOR, static_shift=1.0, rotate=None):
    """Reads a sounding file or a transfer-function file (EDI, J-file, EMTF Z-file
    or EMTF XML; told apart by content) into a Sounding.

    mode: the curve of a transfer-function file: an element, "xy" or "yx", or an
    invariant no rotation changes: "det" (the determinant), "berdichevsky"
    ((Zxy - Zyx) / 2) or "ssq" (the root of the half sum of the squares).
    rotate: the axes the impedances are turned to before the mode is taken, in
    degrees clockwise from north, or "strike" (the station's phase-tensor
    strike); None keeps the file's own. The file's own rotation is undone first.
    error_floor: least relative error of a transfer-function point, 0 to 1.
    static_shift: every rho_a times this factor (0.001 to 1000), the phase untouched: a
    static shift by hand, which a 1-D inversion cannot find (the model with every resistivity
    times g^2 and every thickness times g has rho_a times g^2 and the same phase).
    A transfer-function file gives the numbers orvika-cli inverts for it (those
    of its converted sounding file). Raises OSError when the file cannot be opened,
    ValueError when it is refused.
    """
    path = _path(path)
    d = _orvika.read(path, _text_keyword("mode", mode), float(error_floor), float(static_shift), _rotation(rotate))
    tf = d["kind"] == "transfer_function"
    return Sounding(d["period"], d["rho_a"], d["error"], d["phase"], d["phase_error"], station=d["station"],
                    latitude=d["latitude"], longitude=d["longitude"], source=path, report=d["report"],
                    kind=d["kind"], mode=mode if tf else None, verdict=d["verdict"])


def _rotation(rotate):
    """rotate as the core reads it: None for the file's own axes, "strike", or degrees."""
    if rotate is None:
        return ""
    if isinstance(rotate, str):
        return rotate
    if isinstance(rotate, bool) or not isinstance(rotate, (int, float)):
        raise TypeError(f"rotate must be a number or \"strike\", not {type(rotate).__name__}")
    return repr(float(rotate))


def tensor(path, rotate=None):
    """The whole impedance tensor of a transfer-function file, period by period, as
    orvika-cli tensor --json gives it: a dict with the station, frame_deg (the axes,
    degrees clockwise from north), rule (the verdict's rule in words), strike_deg and
    strike_concentration (the station's phase-tensor strike, modulo 90; None where every
    period is 1-D), invariant_strike_deg, one_d_periods, periods_with_verdict, and periods:
    a dict of numpy arrays by period (period_s, alpha_deg, beta_deg, phi_max_deg,
    phi_min_deg, ellipticity, swift_skew, bahr_skew, strike_deg, invariant_strike_deg,
    tipper, each with its _err; NaN where undefined) and the lists verdict ("1-D", "2-D",
    "3-D" or "") and invariant_class.
    rotate: turn the axes to this many degrees clockwise from north, or "strike".
    Raises OSError when the file cannot be opened, ValueError when it is refused.
    """
    return _orvika.tensor(_path(path), _rotation(rotate))


def shift(path, neighbours=(), radius=None, band=None, tolerance=None, mode="det",
          error_floor=DEFAULT_ERROR_FLOOR):
    """The static factors a station's data suggest, as orvika-cli shift --json gives them (a
    dict; docs/methods/static-shift.md): source, station, mode, and
      modes       from the station's xy and yx at the short 1-D periods where their phases
                  agree: chosen, periods_s, candidate_periods, log10_ratio_xy_yx,
                  log10_ratio_sd, static_shift ({"xy": F, "yx": F}, each to the modes'
                  geometric mean), log10_factor_sd; or {"refused": why}
      neighbours  from the files of neighbours (None when none are given): band_s,
                  periods_s, neighbours (their names), log10_factor, log10_factor_sd,
                  raw_factor, snapped, static_shift; or {"refused": why}
    A factor multiplies rho_a, as static_shift= takes it; nothing is applied.
    neighbours: the paths of the stations around it, read in mode with error_floor, as read()
    reads them (each file in its own axes, as orvika-cli shift reads it). radius: m, within which a station is a neighbour (None:
    orvika-cli's 1000). band: (TMIN, TMAX) s compared (None: the station's shortest decade).
    tolerance: a factor this near 1 is taken as 1 (None: orvika-cli's 0.15).
    Raises OSError when a file cannot be opened, ValueError when one is refused.
    """
    if isinstance(neighbours, (str, bytes, _os.PathLike)):
        neighbours = [neighbours]
    paths = [_os.fsdecode(_path(p)) for p in [path, *neighbours]]
    keywords = {"radius": None if radius is None else float(radius),
                "tolerance": None if tolerance is None else float(tolerance),
                "band": None if band is None else [float(t) for t in band]}
    return _json.loads(_orvika.shift(paths, _text_keyword("mode", mode), float(error_floor), keywords))


def forward(rho, thickness, period, engine="fast"):
    """The response of a layered earth: (rho_a in ohm.m, phase in degrees), numpy arrays by period.

    rho: layer resistivities in ohm.m, top to bottom, the last the half-space.
    thickness: layer thicknesses in m, one per layer above the half-space (a
    value for the half-space itself is accepted and unused).
    period: periods in s.
    engine: "fast" (double precision, closed form) or "exact" (extended
    precision, the teaching window's numbers).
    """
    return _orvika.forward(_column(rho), _column(thickness), _column(period), engine)


class _JsonResult:
    """A result holding orvika-cli's JSON document: its keys as attributes,
    the RMS list as a numpy array, the tables (lists of rows) as dicts of
    numpy arrays, the depth of investigation doi_m as a float (NaN where the
    document has null), json the document itself."""

    _TABLES = ("data", "model", "response", "sheets", "resolution")

    def __init__(self, document):
        self.json = _json.loads(document)
        for key, value in self.json.items():
            if key == "rms":
                value = _np.array(value, dtype=float)
            elif key in self._TABLES:
                value = _columns(value)
            elif key == "doi_m" and value is None:
                value = _math.nan
            setattr(self, key, value)


class InversionResult(_JsonResult):
    """An inversion's outcome, with the fields of orvika-cli invert --json.

      source, settings (dict), steps_made, points_without_phase, non_finite (list)
      rms       numpy array: the RMS misfit after each step made
      data      dict of numpy arrays: number, period, apparent_resistivity, error,
                included, phase, phase_error (NaN where JSON has null)
      model     dict of numpy arrays: layer, resistivity (ohm.m), top_depth,
                bottom_depth, thickness (m; NaN for the half-space's bottom)
      response  dict of numpy arrays: period, observed_apparent_resistivity,
                calculated_apparent_resistivity, observed_phase, calculated_phase
      bound     with bound=True: dict of best_rms, model_rms, rms_over_best (or refused, the
                reason, for a sounding without phases)
      doi_m     the depth of investigation, m: the Bostick depth of the deepest included point
    json holds the document itself, as orvika-cli prints it.
    """

    def __repr__(self):
        final = f", RMS {self.rms[-1]:.4g}" if len(self.rms) else ""
        return f"<orvika.InversionResult: {self.steps_made} steps{final}, {len(self.model['layer'])} layers>"


def _columns(rows):
    keys = list(rows[0]) if rows else []
    out = {}
    for key in keys:
        values = [row[key] for row in rows]
        if all(isinstance(v, bool) for v in values):
            out[key] = _np.array(values, dtype=bool)
        elif all(isinstance(v, str) for v in values):
            out[key] = _np.array(values, dtype=str)
        else:
            out[key] = _np.array([_math.nan if v is None else v for v in values], dtype=float)
    return out


def _limits(limits, default):
    """(lower, upper, where from) of the limits keyword: (lower, upper) are
    those ("options"); "data" the limits from the data; None the call's
    default: "default" (orvika-cli invert's: from the data for a
    transfer-function file, else DEFAULT_LIMITS) or "data" (orvika-cli
    survey's). Where the data give them, the numbers are placeholders."""
    if limits is None:
        return DEFAULT_LIMITS[0], DEFAULT_LIMITS[1], default
    if isinstance(limits, str) and limits == "data":
        return DEFAULT_LIMITS[0], DEFAULT_LIMITS[1], "data"
    try:
        if isinstance(limits, (str, bytes)):
            raise TypeError
        low, high = limits
        return float(low), float(high), "options"
    except (TypeError, ValueError):
        raise ValueError(f'limits: "{limits}" is neither data nor two resistivities A,B in ohm.m') from None


def _settings(steps, limits, initial_rho, step_length, engine, auto_exclude, max_error, mode, error_floor,
              exclude=(), include=(), bound=False, default_limits="default", sounding=None,
              static_shift=1.0, exclude_non_1d=False, rotate=None):
    """The settings orvika-cli's options give; with the Sounding they are
    for, its kind decides the defaults that follow the file's kind."""
    low, high, limits_from = _limits(limits, default_limits)
    settings = {"steps": steps, "rho_min": low, "rho_max": high, "limits_from": limits_from,
                "initial_rho": None if initial_rho is None else float(initial_rho),
                "step_length": float(step_length), "engine": _text_keyword("engine", engine),
                "auto_exclude": None if auto_exclude is None else bool(auto_exclude),
                "max_error": float(max_error), "mode": _text_keyword("mode", "det" if mode is None else mode),
                "error_floor": float(DEFAULT_ERROR_FLOOR if error_floor is None else error_floor),
                "exclude": _point_numbers("exclude", exclude), "include": _point_numbers("include", include),
                "bound": bool(bound), "static_shift": float(static_shift),
                "exclude_non_1d": bool(exclude_non_1d), "rotate": _rotation(rotate)}
    if sounding is not None:
        settings["kind"] = sounding.kind
        if exclude_non_1d and sounding.kind != "transfer_function":
            raise ValueError(_orvika.non_1d_needs_tensor)
        if exclude_non_1d and sounding.verdict is None:
            raise ValueError("exclude_non_1d needs each point's verdict: give the Sounding one (verdict=), "
                             "or read() the file")
        settings["verdicts"] = sounding.verdict
    return settings


def _sounding(sounding, mode, error_floor, rotate=None):
    """The Sounding a call works on: a path read with mode, error_floor and
    rotate (None: read()'s defaults), or a Sounding as it was read. They say
    how a transfer-function file is read, so they are refused where they
    would change nothing (a Sounding already read, a sounding file), as
    orvika-cli refuses --mode, --error-floor and --rotate."""
    given = mode is not None or error_floor is not None or rotate is not None
    if isinstance(sounding, Sounding):
        if given and sounding.kind == "transfer_function":
            raise ValueError(f"mode, error_floor and rotate apply to a path read here: this Sounding was read in "
                             f"mode {sounding.mode}; read() the file again with the mode, error_floor and "
                             f"rotate wanted")
        if given:
            raise ValueError(_orvika.tf_options_only)
        return sounding
    read_one = read(sounding, "det" if mode is None else mode,
                    DEFAULT_ERROR_FLOOR if error_floor is None else error_floor, rotate=rotate)
    if given and read_one.kind != "transfer_function":
        raise ValueError(_orvika.tf_options_only)
    return read_one


def invert(sounding, steps=DEFAULT_STEPS, limits=None, initial_rho=None, step_length=DEFAULT_STEP_LENGTH,
           engine="exact", auto_exclude=None, max_error=DEFAULT_MAX_ERROR, exclude=(), include=(), mode=None,
           error_floor=None, bound=False, static_shift=1.0, exclude_non_1d=False, rotate=None):
    """Inverts a sounding as orvika-cli invert does, giving an InversionResult.

    sounding: a Sounding, or a path read with mode and error_floor as read() does.
    steps: steps to make, 0 to 50.
    limits: (lower, upper) resistivity limits in ohm.m; the model is clipped between them.
        "data": from the included points, as orvika-cli's --limits data; None (the default):
        from the data for a transfer-function file (EDI, J, Z, XML), else DEFAULT_LIMITS.
    initial_rho: initial resistivity in ohm.m; None takes the sounding's own.
    step_length: 0.1, 0.2, ... or 1.0.
    engine: "exact" (the window's numbers) or "fast".
    auto_exclude: True leaves out the points that break the depth order, False keeps them;
        None (the default): left out for a transfer-function file, kept for a sounding file
        or arrays, as orvika-cli and the window's import dialog take them. The result's
        auto_excluded lists the points left out so.
    max_error: points start included when their relative error is below it.
    exclude, include: 1-based point numbers left out or taken in; these win over both rules above.
    mode, error_floor, rotate: how a path of a transfer-function file is read (see read(); None:
        its defaults); refused for a Sounding, which keeps the mode and axes it was read in, and
        for a sounding file, as orvika-cli refuses --mode, --error-floor and --rotate.
    exclude_non_1d: leave out the included points whose tensor is not 1-D (2-D or 3-D by the
        phase tensor's verdict, tensor()'s, before the depth order; include takes one back), as
        orvika-cli's --exclude-non-1d: a transfer-function file's only (the Sounding's verdict).
        The result's settings["non_1d_excluded"] lists them.
    static_shift: the sounding's rho_a times this factor first, as read() says (recorded as
    the result's static_shift).
    bound: add the best possible fit (as dplus() finds it) beside the model: the result's bound
    holds best_rms, model_rms (the model in the same misfit of rho_a and phase) and their ratio.
    Settings are rounded to whole ohm.m as the window's labels hold them.
    """
    sounding = _sounding(sounding, mode, error_floor, rotate)
    settings = _settings(steps, limits, initial_rho, step_length, engine, auto_exclude, max_error, mode,
                         error_floor, exclude, include, bound, sounding=sounding, static_shift=static_shift,
                         exclude_non_1d=exclude_non_1d)
    s = sounding
    return InversionResult(_orvika.invert(s.period, s.rho_a, s.error, s.phase, s.phase_error, s.source, settings))


class SmoothModelResult(_JsonResult):
    """The smooth model (Occam's inversion), with the fields of orvika-cli occam --json:

      source, settings (dict: layers, target_rms, use, rho_floor, phase_floor in degrees,
                        roughness, max_iterations), data_used ("rho", "phase" or "both")
      rms             numpy array: the RMS after each iteration
      rms_rho, rms_phase   the final RMS over the rho_a data and over the phase data alone
      roughness, multiplier   of the final model (the Lagrange multiplier of the last iteration)
      iterations, target_met, least_rms, suggested_target (None where the target was met)
      points_without_phase, non_finite (list), bound (with bound=True, as InversionResult's)
      data      dict of numpy arrays, as InversionResult's (the points given, included marked)
      model     dict of numpy arrays: layer, resistivity (ohm.m), top_depth, bottom_depth,
                thickness (m; NaN for the half-space's bottom and thickness)
      response  dict of numpy arrays at the fitted points: period (s), observed_ and
                calculated_apparent_resistivity (ohm.m), observed_ and calculated_phase (degrees)
      resolution  dict of numpy arrays per layer: layer, diagonal (of the resolution matrix),
                spread (decades of depth), cumulative_sensitivity, doi_index (Oldenburg & Li)
      degrees_of_freedom  the trace of the resolution matrix
      doi_m     the depth of investigation, m, where the doi_index stays above 0.1 below
    json holds the document itself, as orvika-cli prints it.
    """

    def __repr__(self):
        return f"<orvika.SmoothModelResult: {len(self.model['layer'])} layers, RMS {self.rms[-1]:.4g}>"


class BestFitResult(_JsonResult):
    """The best possible fit of any layered earth (Parker's D+), with the fields of
    orvika-cli dplus --json:

      source, chi2, best_rms, n_data, n_rho, n_phase (the data fitted), non_finite (list)
      sheets    dict of numpy arrays: depth (m) and conductance (S) of the thin sheets that reach it
      below     what lies under the last sheet: "insulator" or "conductor" (a perfect one, at
                conductor_depth in m)
      response  dict of numpy arrays: period (s), observed_apparent_resistivity and
                apparent_resistivity (ohm.m), observed_phase and phase (degrees)
    json holds the document itself, as orvika-cli prints it.
    """

    def __repr__(self):
        return f"<orvika.BestFitResult: best RMS {self.best_rms:.4g} of {self.n_data} data>"


def _weighted_max_error(max_error):
    # The error-weighted methods weigh every point by its error: no limit unless one is given.
    return float("inf") if max_error is None else max_error


def _intake(sounding, auto_exclude, max_error, mode, error_floor, exclude, include, static_shift=1.0,
            exclude_non_1d=False):
    max_error = _weighted_max_error(max_error)
    return _settings(DEFAULT_STEPS, None, None, DEFAULT_STEP_LENGTH, "exact", auto_exclude, max_error,
                     mode, error_floor, exclude, include, sounding=sounding,
                     static_shift=static_shift, exclude_non_1d=exclude_non_1d)


def occam(sounding, layers=_orvika.default_occam_layers, target=_orvika.default_occam_target, use="both",
          rho_floor=_orvika.default_rho_floor, phase_floor=None, max_iterations=_orvika.default_occam_iterations,
          roughness="first", auto_exclude=None, max_error=None, exclude=(),
          include=(), mode=None, error_floor=None, bound=False, static_shift=1.0, exclude_non_1d=False,
          rotate=None):
    """The smooth model of a sounding as orvika-cli occam does it, giving a SmoothModelResult.

    sounding: a Sounding, or a path read with mode and error_floor as read() does
    (refused for a Sounding: see invert()).
    layers: the mesh's layers, 4 to 500, log-spaced over the depths the data reach.
    target: the RMS to reach; when it cannot be met, the model of least misfit
    (target_met False, least_rms and suggested_target say more).
    use: fit "rho", "phase" or "both" (a sounding without phases is fitted by rho_a alone).
    rho_floor: least relative error of rho_a; phase_floor: least phase error in degrees
    (None: the one matching rho_floor, (rho_floor / 2) * 180 / pi).
    max_iterations: 1 to 1000. roughness: "first" or "second" differences.
    auto_exclude, max_error, exclude, include: the points taken, as for invert(), except that
    max_error None (the default) takes every point with an error: the fit weighs each by it.
    bound: add the best possible fit beside the model, as invert()'s bound (the model's RMS in
    the one misfit of rho_a and phase with the floors it fitted with, whatever use fitted).
    static_shift: the sounding's rho_a times this factor first, as for invert().
    exclude_non_1d, rotate: as for invert().
    """
    sounding = _sounding(sounding, mode, error_floor, rotate)
    intake = _intake(sounding, auto_exclude, max_error, mode, error_floor, exclude, include, static_shift,
                     exclude_non_1d)
    settings = {"layers": layers, "target": target, "use": use, "rho_floor": rho_floor, "phase_floor": phase_floor,
                "max_iterations": max_iterations, "roughness": roughness}
    s = sounding
    return SmoothModelResult(_orvika.occam(s.period, s.rho_a, s.error, s.phase, s.phase_error, s.source, intake,
                                           settings, bool(bound)))


class LayeredModelResult(_JsonResult):
    """The layered model (few layers, free thicknesses) with its equivalence limits, with the
    fields of orvika-cli layers --json:

      source, settings (dict: layers (a number or "auto"), target_rms, margin, use, rho_floor,
                        phase_floor in degrees, fixed (list of dicts: layer, quantity, value))
      rms, rms_rho, rms_phase   the misfit of the model, over all data, rho_a and phase
      limit_rms       (1 + margin) times rms: the misfit the limits bound
      rms_by_layers   the best RMS of each number of layers tried (from the fewest)
      iterations, points_without_phase, non_finite (list)
      layers    dict of numpy arrays, one element per layer (the half-space last, NaN for its
                thickness, S and T): resistivity_ohm_m, thickness_m, log10_rho_sd, log10_h_sd,
                rho_min_ohm_m, rho_max_ohm_m, h_min_m, h_max_m, conductance_S,
                conductance_min_S, conductance_max_S, resistance_ohm_m2, resistance_min_ohm_m2,
                resistance_max_ohm_m2, resolved ("rho and h", "S only", "T only", "h only",
                "poorly")
      parameters, correlation   the parameters' names (log10_rho1.., log10_h1..) and their
                correlation matrix (numpy array)
      data, response   as SmoothModelResult's
      doi_m     the depth of investigation, m: the deepest interface down to which every
                layer is resolved (into the half-space when it is resolved too)
    json holds the document itself, as orvika-cli prints it.
    """

    _TABLES = ("data", "layers", "response")

    def __init__(self, document):
        super().__init__(document)
        self.correlation = _np.array(self.correlation, dtype=float)

    def __repr__(self):
        return f"<orvika.LayeredModelResult: {len(self.layers['resolved'])} layers, RMS {self.rms:.4g}>"


def layered(sounding, layers="auto", fix=None, margin=_orvika.default_layered_margin,
            target=_orvika.default_layered_target, use="both", rho_floor=_orvika.default_rho_floor,
            phase_floor=None, auto_exclude=None, max_error=None, exclude=(), include=(), mode=None,
            error_floor=None, exclude_non_1d=False, rotate=None):
    """The layered model of a sounding as orvika-cli layers does it, giving a LayeredModelResult.

    sounding: a Sounding, or a path read with mode and error_floor as read() does
    (refused for a Sounding: see invert()).
    layers: 1 to 8, or "auto", the least number that fits: it stops at the target RMS, or where
    one more layer no longer lowers the misfit by an F test at 5 %.
    fix: values held, {"rho2": 10, "h1": 300}: rhoK (ohm.m) and hK (m) of layer K, from 1 at the top.
    margin: the limits bound the models whose RMS is at most (1 + margin) times the best.
    use, rho_floor, phase_floor, auto_exclude, max_error, exclude, include, exclude_non_1d,
    rotate: as for occam().
    """
    sounding = _sounding(sounding, mode, error_floor, rotate)
    intake = _intake(sounding, auto_exclude, max_error, mode, error_floor, exclude, include,
                     exclude_non_1d=exclude_non_1d)
    settings = {"layers": layers, "fix": dict(fix or {}), "margin": margin, "target": target, "use": use,
                "rho_floor": rho_floor, "phase_floor": phase_floor}
    s = sounding
    return LayeredModelResult(_orvika.layered(s.period, s.rho_a, s.error, s.phase, s.phase_error, s.source,
                                              intake, settings))


def dplus(sounding, auto_exclude=None, max_error=None, exclude=(), include=(), mode=None,
          error_floor=None, static_shift=1.0, exclude_non_1d=False, rotate=None):
    """The least misfit any layered earth can reach (Parker's D+), as orvika-cli dplus does it,
    giving a BestFitResult. The sounding needs phases. Keywords as for invert(), except that
    max_error None (the default) takes every point with an error."""
    sounding = _sounding(sounding, mode, error_floor, rotate)
    intake = _intake(sounding, auto_exclude, max_error, mode, error_floor, exclude, include, static_shift,
                     exclude_non_1d)
    s = sounding
    return BestFitResult(_orvika.dplus(s.period, s.rho_a, s.error, s.phase, s.phase_error, s.source, intake))


def _floats(values):
    return _np.array([_math.nan if v is None else v for v in values], dtype=float)


class EnsembleResult(_JsonResult):
    """A model ensemble, with the fields of orvika-cli ensemble --json:

      source, settings (dict: seed, chains, iterations, until_converged, budget, temperatures
                        (the ladder of each chain), burn_in, thin
                        (as run), max_layers, data_use, rho_error_floor,
                        phase_error_floor_degrees, prior: log10_rho_min, log10_rho_max
                        (log10 ohm.m), log10_depth_min_m, log10_depth_max_m)
      data_count, points_without_phase, samples (models kept over all chains), cancelled
      iterations_run, rounds  iterations per chain run, and in how many rounds
      converged               True when every R-hat is at most 1.01 and every ESS at least 400
      rhat_max, ess_bulk_min, ess_tail_min
                              the worst rank-normalised split R-hat and the least bulk and tail
                              effective sample sizes over the depth cells, the number of layers
                              and the misfit (Vehtari et al. 2021)
      rhat, ess_bulk, ess_tail  per depth cell (numpy arrays)
      diagnostics             dict: layer_count and misfit, each a dict rhat, ess_bulk, ess_tail
      depth_m                 depth cell centres, m (numpy array)
      p5, p50, p95, mean      per depth cell, log10 ohm.m (NaN for a cell without a model)
      interface_probability   per depth cell: the interface histogram over the kept models
      doi_m                   the depth of investigation, m: where the posterior's P5..P95
                              width reaches 80 % of the prior's and stays so below
      histograms              dict of numpy arrays: log10_rho_bin_edges (log10 ohm.m),
                              log10_rho_histogram (models per depth cell and bin),
                              interface_depth (interfaces per cell), layer_count (models with
                              1, 2, ... max_layers layers)
      chains                  per chain: acceptance (rate per move), swap_acceptance (per
                              neighbour pair of the ladder, the coldest first; numpy array,
                              empty untempered) and misfit_trace (RMS every thin iterations,
                              burn-in included; numpy array)
      draws                   dict of numpy arrays of the kept models: log10_rho (chain, draw,
                              depth cell), n_layers and misfit (RMS) (chain, draw); NaN past
                              the last model of a chain stopped early
    json holds the document itself, as orvika-cli prints it. to_xarray() and to_arviz() give
    the draws as an xarray Dataset and an ArviZ InferenceData.
    """

    _TABLES = ()

    def __init__(self, document, draws=None):
        super().__init__(document)
        for key in ("depth_m", "p5", "p50", "p95", "mean", "interface_probability", "rhat", "ess_bulk", "ess_tail"):
            setattr(self, key, _floats(self.json[key]))
        for key in ("rhat_max", "ess_bulk_min", "ess_tail_min"):
            setattr(self, key, _math.nan if self.json[key] is None else self.json[key])
        self.histograms = {key: _np.array(value, dtype=float if key == "log10_rho_bin_edges" else _np.int64)
                           for key, value in self.json["histograms"].items()}
        self.chains = [{"acceptance": dict(c["acceptance"]), "swap_acceptance": _floats(c["swap_acceptance"]),
                        "misfit_trace": _floats(c["misfit_trace"])}
                       for c in self.json["chains"]]
        self.draws = {} if draws is None else {k: _np.asarray(v) for k, v in draws.items()}

    def to_xarray(self):
        """The kept models as an xarray Dataset with dims chain, draw and depth (the depth
        cells' centres, m): log10_rho (chain, draw, depth), n_layers and misfit (chain, draw),
        the layout of an ArviZ posterior group. Needs xarray."""
        try:
            import xarray
        except ImportError as e:
            raise ImportError("to_xarray() needs xarray: install it (pip install xarray, or the "
                              "python3-xarray package)") from e
        d = self.draws
        chains, draws = d["n_layers"].shape
        coords = {"chain": _np.arange(chains), "draw": _np.arange(draws), "depth": self.depth_m}
        return xarray.Dataset({"log10_rho": (("chain", "draw", "depth"), d["log10_rho"]),
                               "n_layers": (("chain", "draw"), d["n_layers"]),
                               "misfit": (("chain", "draw"), d["misfit"])},
                              coords=coords, attrs={"source": self.source, "rhat_max": self.rhat_max})

    def to_arviz(self):
        """The kept models as an ArviZ InferenceData with them as its posterior group (see
        to_xarray), so that arviz.rhat and arviz.ess judge Orvika's chains. Needs ArviZ."""
        try:
            import arviz
        except ImportError as e:
            raise ImportError("to_arviz() needs ArviZ: install it (pip install arviz)") from e
        return arviz.InferenceData(posterior=self.to_xarray())

    def __repr__(self):
        state = "converged" if self.converged else "not converged"
        return f"<orvika.EnsembleResult: {self.samples} models, {len(self.chains)} chains, {state}>"


def ensemble(sounding, iterations=None, until_converged=False, budget=None, chains=_ENSEMBLE["chains"], jobs=None,
             seed=_ENSEMBLE["seed"], max_layers=_ENSEMBLE["max_layers"], burn_in=None, thin=_ENSEMBLE["thin"],
             temperatures=None, max_temperature=_ENSEMBLE["max_temperature"], max_error=None, auto_exclude=None, exclude=(), include=(), mode=None,
             error_floor=None, static_shift=1.0, exclude_non_1d=False, rotate=None):
    """The model ensemble of a sounding by reversible-jump Monte Carlo, as orvika-cli ensemble
    does it, giving an EnsembleResult.

    sounding: a Sounding, or a path read with mode and error_floor as read() does
    (refused for a Sounding: see invert()).
    iterations: per chain, burn-in included, 1 to 1e9. None (the default): the chains run in
    rounds of twice the iterations of the one before, from orvika-cli's first round, until
    converged (R-hat and ESS pass) or a round of budget iterations ran; a number alone runs
    that many once, and with until_converged=True (or a budget) is the first round.
    budget: the longest round, 1 to 1e9 (None: orvika-cli's).
    chains: independent chains, 1 to 256,
    run on jobs threads (1 to 1024; None: the machine's cores); the same seed (a whole number)
    and chains give the same ensemble on any jobs. max_layers: most layers a model may have,
    1 to 200. burn_in: iterations left out at the start of each chain (None: half of them).
    thin: keep every thin-th model after the burn-in (doubled as memory needs).
    temperatures: walkers of each chain's parallel-tempering ladder, 1 (none) to 64, at
    temperatures log-spaced from 1 to max_temperature (above 1); only the walker at 1 is kept,
    and an iteration costs a forward of each walker (docs/methods/ensemble.md). None:
    _orvika.default_ensemble["temperatures"] (6) until converged, 1 for iterations alone.
    max_error, auto_exclude, exclude, include: the points taken, as for invert(); max_error
    None (the default) takes every point with an error, as orvika-cli ensemble does.
    exclude_non_1d, rotate: as for invert().
    """
    sounding = _sounding(sounding, mode, error_floor, rotate)
    intake = _intake(sounding, auto_exclude, max_error, mode, error_floor, exclude, include, static_shift,
                     exclude_non_1d)
    settings = dict(iterations=iterations, until_converged=bool(until_converged), budget=budget, chains=chains,
                    jobs=jobs, seed=seed, max_layers=max_layers, burn_in=burn_in, thin=thin,
                    temperatures=temperatures, max_temperature=max_temperature)
    s = sounding
    document, draws = _orvika.ensemble(s.period, s.rho_a, s.error, s.phase, s.phase_error, s.source, intake,
                                       settings)
    return EnsembleResult(document, draws)


# survey()'s keywords of some methods only, with their defaults: given with
# another method they are refused, as orvika-cli refuses them. layers and
# target default to None, each method's own (the smooth model's count and
# target, the layered model's "auto" and target).
_METHOD_ONLY = {
    "teaching": {"engine": "fast", "initial_rho": None, "limits": None, "step_length": DEFAULT_STEP_LENGTH,
                 "steps": DEFAULT_STEPS},
    "occam": {"layers": None, "max_iterations": _orvika.default_occam_iterations,
              "phase_floor": None, "rho_floor": _orvika.default_rho_floor, "roughness": "first",
              "target": None, "use": "both"},
    "ensemble": {"burn_in": None, "iterations": None, "until_converged": False, "budget": None,
                 "temperatures": None, "max_temperature": _ENSEMBLE["max_temperature"],
                 **{k: _ENSEMBLE[k] for k in ("chains", "max_layers", "seed", "thin")}},
    "layers": {"layers": None, "fix": None, "margin": _orvika.default_layered_margin, "target": None,
               "use": "both", "rho_floor": _orvika.default_rho_floor, "phase_floor": None},
}

# Each method's own defaults of the keywords that default to None in survey().
_METHOD_DEFAULTS = {
    "occam": {"layers": _orvika.default_occam_layers, "target": _orvika.default_occam_target},
    "layers": {"layers": "auto", "target": _orvika.default_layered_target, "fix": {}},
}


def _differs(value, default):
    try:
        return bool(value != default)
    except ValueError:  # an array
        return True


def survey(paths, jobs=None, steps=DEFAULT_STEPS, limits=None, initial_rho=None,
           step_length=DEFAULT_STEP_LENGTH, engine="fast", auto_exclude=None, max_error=None,
           mode="det", error_floor=DEFAULT_ERROR_FLOOR, method="teaching", layers=None,
           target=None, use="both", rho_floor=_orvika.default_rho_floor, phase_floor=None,
           max_iterations=_orvika.default_occam_iterations, roughness="first", iterations=None,
           until_converged=False, budget=None, chains=_ENSEMBLE["chains"], seed=_ENSEMBLE["seed"],
           max_layers=_ENSEMBLE["max_layers"], burn_in=None, thin=_ENSEMBLE["thin"], temperatures=None,
           max_temperature=_ENSEMBLE["max_temperature"], fix=None, margin=_orvika.default_layered_margin,
           bound=False, shard=None, dimensionality=False, exclude_non_1d=False, rotate=None, doi=False):
    """Inverts every station of a survey as orvika-cli survey does, one station per thread.

    paths: sounding and transfer-function files, and folders of them, or one path.
    jobs: threads, 1 to 1024, each running one station; None takes the number of cores.
    method: "teaching" (the teaching inversion, keywords steps to engine as for invert(),
    except engine, "fast" here, and limits, from every station's data unless given, as for
    orvika-cli survey), "occam" (the smooth model, keywords layers to roughness as for occam()),
    "ensemble" (the model ensemble, keywords iterations to max_temperature as for ensemble();
    each station's chains run one after another) or "layers" (the layered model, keywords
    layers, fix, margin, target, use, rho_floor and phase_floor as for layered()); a keyword
    of another method is refused. layers and target None: the method's own defaults.
    auto_exclude, max_error, mode, error_floor: the points taken, as for invert() (auto_exclude
    None: by each station's kind; mode "det" and error_floor apply to its transfer-function
    files); max_error
    None (the default) is invert()'s limit for method="teaching" and every point with an error
    for the error-weighted methods.
    bound: add best_rms, model_rms and rms_over_best: the best possible fit beside each model,
    both in the one misfit of rho_a and phase (the smooth model's floors for method="occam",
    the default floors else; None without phases);
    not with method="ensemble".
    dimensionality: add strike_deg, one_d_share, worst_verdict and max_abs_beta_deg, each
    station's whole tensor as tensor() judges it (orvika-cli survey --dimensionality; None
    for a sounding file).
    shard: "I/N" inverts every N-th station from the I-th (1-based), as orvika-cli's --shard.
    doi: add doi_m, the depth of investigation of each station's model, m, as its method's own
    call gives it (None for a refused station), as orvika-cli survey --doi.
    exclude_non_1d, rotate: as for invert(), for each station's transfer-function file (a
    sounding file's points are kept as they are and its axes are its own).

    Gives one row per station in input order, the columns of orvika-cli survey's
    table: station, file, latitude, longitude (degrees or None), points_used,
    excluded_by_error, excluded_automatically, steps (iterations of the smooth
    model; an ensemble's iterations per chain), first_rms, final_rms (None for
    a refused station or one without a step), status ("done" or "refused"),
    reason, the model's top_m (layer tops, m) and rho_ohm_m (ohm.m) as numpy
    arrays (an ensemble's depth cells and median, with rho_p5_ohm_m and
    rho_p95_ohm_m), rho_min_ohm_m, rho_max_ohm_m and limits_from (the limits
    the start took and where they came from; None for the other methods); with
    method="layers" each layer's thickness_m and equivalence limits rho_low_ohm_m,
    rho_high_ohm_m, h_low_m, h_high_m, conductance_S, conductance_low_S, conductance_high_S,
    resistance_ohm_m2, resistance_low_ohm_m2, resistance_high_ohm_m2 (numpy arrays, NaN where
    the table is empty: the half-space's h, S and T), resolved and fixed (lists of texts). A
    pandas DataFrame of those rows when pandas imports, else a list of dicts.
    A refused station is a row with its reason, not an exception.
    """
    if isinstance(paths, (str, bytes, _os.PathLike)):
        paths = [paths]
    paths = [_os.fsdecode(_path(p)) for p in paths]
    given = dict(steps=steps, limits=limits, initial_rho=initial_rho, step_length=step_length, engine=engine,
                 layers=layers, target=target, use=use, rho_floor=rho_floor, phase_floor=phase_floor,
                 max_iterations=max_iterations, roughness=roughness, iterations=iterations,
                 until_converged=until_converged, budget=budget, chains=chains,
                 seed=seed, max_layers=max_layers, burn_in=burn_in, thin=thin, temperatures=temperatures,
                 max_temperature=max_temperature, fix=fix, margin=margin)
    if method not in _METHOD_ONLY:
        raise ValueError("method: give teaching, occam, ensemble or layers")
    for name in given:
        owners = [owner for owner, defaults in _METHOD_ONLY.items() if name in defaults]
        if method not in owners and _differs(given[name], _METHOD_ONLY[owners[0]][name]):
            names = " or ".join(f'"{owner}"' for owner in owners)
            raise ValueError(f"{name} applies to method={names} only")
    if max_error is None:
        max_error = DEFAULT_MAX_ERROR if method == "teaching" else _weighted_max_error(None)
    settings = _settings(steps, limits, initial_rho, step_length, engine, auto_exclude, max_error, mode,
                         error_floor, default_limits="data", exclude_non_1d=exclude_non_1d, rotate=rotate)
    settings["jobs"] = _orvika.default_jobs() if jobs is None else jobs
    methods = {}
    for owner, defaults in _METHOD_ONLY.items():
        own = _METHOD_DEFAULTS.get(owner, {})
        methods[owner] = {name: own[name] if given[name] is None and name in own else given[name]
                          for name in defaults}
    methods["ensemble"]["jobs"] = None
    methods["layers"]["fix"] = dict(methods["layers"]["fix"])
    rows = _orvika.survey(paths, "" if shard is None else str(shard), settings, method, methods["occam"],
                          methods["ensemble"], methods["layers"], bool(bound), bool(dimensionality), bool(doi))
    try:
        import pandas
    except ImportError:
        return rows
    return pandas.DataFrame(rows)
