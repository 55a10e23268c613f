"""One-dimensional magnetotelluric soundings: read, model and invert them.

Units throughout: periods in s, resistivities in ohm.m, depths and
thicknesses in m, phases in degrees, errors of apparent resistivity as
relative errors (0.05 = 5 %). Every keyword is the orvika-cli option of the
same name in Python spelling (--max-error is max_error) and has its default.
Bad input raises ValueError (OSError for a file that cannot be opened) with
the program's own message; nothing is printed. The long calls release the
GIL, so threads run them side by side.
"""

import json as _json
import math as _math
import os as _os

import numpy as _np

from . import _orvika

__all__ = ["Sounding", "InversionResult", "EnsembleResult", "read", "forward", "invert", "ensemble", "survey"]

# orvika-cli's defaults.
DEFAULT_STEPS = 50
DEFAULT_LIMITS = (10.0, 1000.0)
DEFAULT_STEP_LENGTH = 0.5
DEFAULT_MAX_ERROR = _orvika.default_error_limit
DEFAULT_ERROR_FLOOR = _orvika.default_error_floor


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
    import report's lines for an EDI file) and kind ("edi" for a
    transfer-function file, whose limits invert() takes from the data by
    default; "sounding" otherwise).

    Sounding(period, rho_a, error, phase=None, phase_error=None) checks the
    values as a file's are checked and raises ValueError with the reason.
    """

    def __init__(self, period, rho_a, error, phase=None, phase_error=None, *, station=None,
                 latitude=None, longitude=None, source="arrays", report=(), kind="sounding"):
        period = _column(period)
        rho_a, error = _column(rho_a), _column(error)
        phase, phase_error = _column(phase, len(period)), _column(phase_error, len(period))
        _orvika.check_sounding(period, rho_a, error, phase, phase_error)
        self.period, self.rho_a, self.error = period, rho_a, error
        self.phase, self.phase_error = phase, phase_error
        self.station, self.latitude, self.longitude = station, latitude, longitude
        self.source = str(source)
        self.report = list(report)
        self.kind = str(kind)

    @property
    def included(self):
        return _orvika.included_by_error(self.error, DEFAULT_MAX_ERROR)

    def __len__(self):
        return len(self.period)

    def __repr__(self):
        name = f" {self.station!r}" if self.station else ""
        return f"<orvika.Sounding{name}: {len(self)} points from {self.period[0]:g} to {self.period[-1]:g} s>"


def read(path, mode="det", error_floor=DEFAULT_ERROR_FLOOR):
    """Reads a sounding file or an EDI file (told apart by content) into a Sounding.

    mode: the impedance of an EDI file, "xy", "yx" or "det" (the determinant).
    error_floor: least relative error of an EDI point, 0 to 1.
    An EDI file gives the numbers orvika-cli inverts for it (those of its
    converted sounding file). Raises OSError when the file cannot be opened,
    ValueError when it is refused.
    """
    path = _os.fspath(path)
    d = _orvika.read(path, mode, float(error_floor))
    return Sounding(d["period"], d["rho_a"], d["error"], d["phase"], d["phase_error"], station=d["station"],
                    latitude=d["latitude"], longitude=d["longitude"], source=path, report=d["report"],
                    kind=d["kind"])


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


class InversionResult:
    """An inversion's outcome, with the fields of orvika-cli invert --json.

      source, settings (dict), steps_made, points_without_phase, non_finite (list)
      rms       numpy array: the RMS misfit after each step made
      data      dict of numpy arrays: number, period, apparent_resistivity, error,
                included, phase, phase_error (NaN where JSON has null)
      model     dict of numpy arrays: layer, resistivity (ohm.m), top_depth,
                bottom_depth, thickness (m; NaN for the half-space's bottom)
      response  dict of numpy arrays: period, observed_apparent_resistivity,
                calculated_apparent_resistivity, observed_phase, calculated_phase
    json holds the document itself, as orvika-cli prints it.
    """

    def __init__(self, document):
        self.json = _json.loads(document)
        for key, value in self.json.items():
            if key == "rms":
                value = _np.array(value, dtype=float)
            elif key in ("data", "model", "response"):
                value = _columns(value)
            setattr(self, key, value)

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
        else:
            out[key] = _np.array([_math.nan if v is None else v for v in values], dtype=float)
    return out


def _limits(limits, default):
    """(lower, upper, where from) of the limits keyword: (lower, upper) are
    those; "data" the limits from the data; None the call's default, "default"
    (orvika-cli invert's: from the data for a transfer-function file, else
    DEFAULT_LIMITS) or "data" (orvika-cli survey's)."""
    if limits is None:
        limits = default
    if isinstance(limits, str) and limits in ("default", "data"):
        return DEFAULT_LIMITS[0], DEFAULT_LIMITS[1], limits
    try:
        low, high = limits
        return float(low), float(high), "options"
    except (TypeError, ValueError):
        raise ValueError('limits: give "data" or (lower, upper) in ohm.m') from None


def _settings(steps, limits, initial_rho, step_length, engine, auto_exclude, max_error, mode, error_floor,
              exclude=(), include=(), default_limits="default"):
    if isinstance(steps, bool) or int(steps) != steps:
        raise ValueError("steps: give a whole number from 0 to 50")
    low, high, limits_from = _limits(limits, default_limits)
    return {"steps": int(steps), "rho_min": low, "rho_max": high, "limits_from": limits_from,
            "initial_rho": None if initial_rho is None else float(initial_rho),
            "step_length": float(step_length), "engine": engine, "auto_exclude": bool(auto_exclude),
            "max_error": float(max_error), "mode": mode, "error_floor": float(error_floor),
            "exclude": [int(k) for k in exclude], "include": [int(k) for k in include]}


def invert(sounding, steps=DEFAULT_STEPS, limits=None, initial_rho=None, step_length=DEFAULT_STEP_LENGTH,
           engine="exact", auto_exclude=False, max_error=DEFAULT_MAX_ERROR, exclude=(), include=(), mode="det",
           error_floor=DEFAULT_ERROR_FLOOR):
    """Inverts a sounding as orvika-cli invert does, giving an InversionResult.

    sounding: a Sounding, or a path read with mode and error_floor as read() does.
    steps: steps to make, 0 to 50.
    limits: (lower, upper) resistivity limits in ohm.m; the model is clipped between them.
        "data": from the included points, as orvika-cli's --limits data; None (the default):
        from the data for a transfer-function file (EDI, J, Z, XML), else DEFAULT_LIMITS.
    initial_rho: initial resistivity in ohm.m; None takes the sounding's own.
    step_length: 0.1, 0.2, ... or 1.0.
    engine: "exact" (the window's numbers) or "fast".
    auto_exclude: leave out the points that break the depth order.
    max_error: points start included when their relative error is below it.
    exclude, include: 1-based point numbers left out or taken in; these win over both rules above.
    Settings are rounded to whole ohm.m as the window's labels hold them.
    """
    if not isinstance(sounding, Sounding):
        sounding = read(sounding, mode, error_floor)
    settings = _settings(steps, limits, initial_rho, step_length, engine, auto_exclude, max_error, mode,
                         error_floor, exclude, include)
    settings["kind"] = sounding.kind
    s = sounding
    return InversionResult(_orvika.invert(s.period, s.rho_a, s.error, s.phase, s.phase_error, s.source, settings))


class EnsembleResult:
    """A model ensemble's statistics.

      samples                models kept over all chains
      data_count, points_without_phase
      prior                  dict: log_rho_min, log_rho_max (log10 ohm.m), log_depth_min, log_depth_max (log10 m)
      depth_m                depth cell centres, m
      p5, p50, p95, mean     per depth cell, log10 ohm.m
      rho_bin_edges          log10 ohm.m, one more than the histogram's columns
      histogram              models per depth cell (rows) and resistivity bin (columns)
      interface_histogram    interfaces per depth cell; / samples: the probability of one there
      layer_count_histogram  models with 1, 2, ... max_layers layers
      chains                 per chain: acceptance (rate per move) and misfit_trace (RMS)
    """

    def __init__(self, fields):
        self.__dict__.update(fields)

    def __repr__(self):
        return f"<orvika.EnsembleResult: {self.samples} models, {len(self.chains)} chains>"


def ensemble(sounding, iterations=100000, burn_in=None, thin=50, chains=4, jobs=None, seed=1, max_layers=30,
             use="both", error_floor=_orvika.default_rho_floor, phase_floor=None, max_error=DEFAULT_MAX_ERROR,
             mode="det"):
    """A Bayesian ensemble of layered models (reversible-jump Monte Carlo) fitting the sounding.

    sounding: a Sounding, or a path read with mode as read() does.
    iterations: per chain, burn-in included; burn_in: None takes half of them.
    thin: keep every thin-th model after burn-in. chains: independent chains, run on jobs threads
    (None: the machine's cores); the same seed and chains give the same ensemble on any jobs.
    max_layers: most layers a model may have. use: fit "rho", "phase" or "both".
    error_floor: least relative error of rho_a; phase_floor: least phase error in degrees (None:
    (error_floor / 2) * 180 / pi). max_error: the points whose error lies below it take part.
    """
    if not isinstance(sounding, Sounding):
        sounding = read(sounding, mode)
    settings = {"iterations": int(iterations), "burn_in": None if burn_in is None else int(burn_in),
                "thin": int(thin), "chains": int(chains), "jobs": None if jobs is None else int(jobs),
                "seed": int(seed), "max_layers": int(max_layers), "use": use, "error_floor": float(error_floor),
                "phase_floor": None if phase_floor is None else float(phase_floor)}
    s = sounding
    return EnsembleResult(_orvika.ensemble(s.period, s.rho_a, s.error, s.phase, s.phase_error, float(max_error),
                                           settings))


def survey(paths, jobs=None, steps=DEFAULT_STEPS, limits=None, initial_rho=None,
           step_length=DEFAULT_STEP_LENGTH, engine="fast", auto_exclude=False, max_error=DEFAULT_MAX_ERROR,
           mode="det", error_floor=DEFAULT_ERROR_FLOOR):
    """Inverts every station of a survey as orvika-cli survey does, one station per thread.

    paths: sounding and EDI files, and folders of them (their .mtx and .edi files), or one path.
    jobs: threads, 1 to 1024; None takes the number of cores.
    Other keywords as for invert(), except engine, which is "fast" here, and limits, "data"
    for every station unless given, as for orvika-cli survey.
    Gives one result per station in input order: station, file, latitude, longitude
    (degrees or None), points_used, excluded_by_error, excluded_automatically,
    steps, first_rms, final_rms (None for a refused station or one without a
    step), status ("done" or "refused"), reason, top_m (layer tops, m) and
    rho_ohm_m (ohm.m) as numpy arrays, rho_min_ohm_m, rho_max_ohm_m and
    limits_from (the limits the start took and where they came from). A pandas DataFrame of those rows when
    pandas is installed, else a list of dicts. A refused station is a row
    with its reason, not an exception.
    """
    if isinstance(paths, (str, bytes, _os.PathLike)):
        paths = [paths]
    paths = [_os.fsdecode(p) for p in paths]
    if jobs is None:
        jobs = _orvika.default_jobs()
    settings = _settings(steps, limits, initial_rho, step_length, engine, auto_exclude, max_error, mode,
                         error_floor, default_limits="data")
    rows = _orvika.survey(paths, int(jobs), settings)
    try:
        import pandas
    except ImportError:
        return rows
    return pandas.DataFrame(rows)
