#!/usr/bin/python3
"""The smooth model (Occam's inversion) in plain numpy: the same mesh, data,
sensitivities, standard-form solve, multiplier search and stopping rule as
core/method/occam.cpp, for a speed comparison run by hand:

    build/bench/occam_bench --data-out /tmp/occam.txt
    /usr/bin/python3 bench/occam_numpy.py /tmp/occam.txt   (Debian python3-numpy)

The data file holds one point per line: period (s), rho_a (ohm.m), relative
error, phase (degrees), phase error (degrees)."""
import math
import sys
import time

import numpy as np

PI = 3.141592654  # the forward engine's constants
MU0 = PI * 4e-7
EPS = 8.8534e-11
LN10 = math.log(10.0)
LAYERS, TARGET, MAX_ITERATIONS = 60, 1.0, 30
RHO_FLOOR = 0.05
PHASE_FLOOR = RHO_FLOOR / 2.0 * 180.0 / math.pi
SCAN_STEP, TOLERANCE = 1.0, 1e-3
ROUGHNESS_TOLERANCE, RMS_TOLERANCE, HALVINGS = 0.01, 1e-4, 6
BELOW, ABOVE, FREE_FLOOR = 10.0, 2.0, 1e-3
LOG_LOW, LOG_HIGH = -9.0, 13.0


def mesh(period, rho):
    depth = np.sqrt(rho * period / (2.0 * PI * MU0))
    top, bottom = math.log(0.5 * depth.min()), math.log(4.0 * depth.max())
    tops = np.zeros(LAYERS)
    tops[1:] = np.exp(top + (bottom - top) * np.arange(LAYERS - 1) / (LAYERS - 2))
    return np.diff(tops)


def response(period, m, h, jacobian=False):
    """rho_a, phase and, on request, their derivatives by log10 rho."""
    omega = PI * 2.0 / period
    eo, mo = EPS * omega, MU0 * omega
    sigma = 10.0 ** -m
    s = np.sqrt(0.5 * (sigma[None, :] + eo[:, None]) * mo[:, None])  # periods x layers
    s_dm = -0.5 * LN10 * s * sigma[None, :] / (sigma[None, :] + eo[:, None])
    n, layers = s.shape
    down = np.zeros((n, layers), complex)
    dm = np.zeros((n, layers), complex)
    c = 1.0 / s[:, -1]
    dm[:, -1] = -1.0 / s[:, -1] ** 2 * s_dm[:, -1]
    for k in range(layers - 2, -1, -1):
        sk = s[:, k]
        t = np.minimum(2.0 * sk * h[k], 700.0)
        e = np.exp(-t) * (np.cos(t) + 1j * np.sin(t))
        e_ds = (-2.0 * h[k] + 2j * h[k]) * e
        q = sk * c
        num = (1.0 + q) - (1.0 - q) * e
        den = (1.0 + q) + (1.0 - q) * e
        nxt = num / (sk * den)
        if jacobian:
            num_ds = c * (1.0 + e) - (1.0 - q) * e_ds
            den_ds = c * (1.0 - e) + (1.0 - q) * e_ds
            down[:, k] = 4.0 * e / den ** 2
            dm[:, k] = ((num_ds * den - num * den_ds) / (sk * den ** 2) - nxt / sk) * s_dm[:, k]
        c = nxt
    a = s[:, 0] * c
    rho_a = np.abs(a) ** 2 * 10.0 ** m[0]
    phase = 45.0 - np.degrees(np.angle(a))
    if not jacobian:
        return rho_a, phase
    chain = np.cumprod(np.concatenate([1.0 / c[:, None], down[:, :-1]], axis=1), axis=1)
    dlog = chain * dm
    j_rho = 2.0 * dlog.real / LN10
    j_rho[:, 0] += eo * 10.0 ** m[0] / (1.0 + eo * 10.0 ** m[0])
    return rho_a, phase, j_rho, -np.degrees(dlog.imag)


class Data:
    def __init__(self, table):
        self.period = table[:, 0]
        self.rho = table[:, 1]
        self.value = np.concatenate([np.log10(table[:, 1]), table[:, 3]])
        self.sigma = np.concatenate([np.maximum(np.nan_to_num(table[:, 2]), RHO_FLOOR) / LN10,
                                     np.maximum(np.nan_to_num(table[:, 4]), PHASE_FLOOR)])

    def rms(self, rho_a, phase):
        r = (self.value - np.concatenate([np.log10(rho_a), phase])) / self.sigma
        return math.sqrt(np.mean(r * r))


def change_of_variables(layers):
    c = np.eye(layers)
    c[np.arange(1, layers), np.arange(layers - 1)] = -1.0
    return c


class System:
    def __init__(self, a, b, m):
        change = change_of_variables(len(m))
        self.to_model = np.linalg.inv(change)
        bt = a @ self.to_model
        b1, self.b2 = bt[:, :1], bt[:, 1:]
        self.y1 = (change @ m)[:1]
        self.residual = b - b1 @ self.y1
        u1, s1, vt1 = np.linalg.svd(b1, full_matrices=False)
        rank = int(np.sum(s1 > FREE_FLOOR * np.linalg.norm(bt)))
        q = u1[:, :rank]
        self.free = vt1[:rank].T @ np.diag(1.0 / s1[:rank]) @ q.T
        u, self.s, vt = np.linalg.svd(self.b2 - q @ (q.T @ self.b2), full_matrices=False)
        self.v = vt.T
        self.projected = u.T @ self.residual

    def model(self, mu):
        y2 = self.v @ (self.s / (self.s ** 2 + mu) * self.projected)
        y1 = self.y1 + self.free @ (self.residual - self.b2 @ y2)
        return self.to_model @ np.concatenate([y1, y2])


def search(rms_at, low, high):
    steps = int(math.ceil((high - low) / SCAN_STEP)) if high > low else 0
    scan = [(x, rms_at(x)) for x in (np.linspace(low, high, steps + 1) if steps else [low])]

    def boundary(good, bad):
        while bad - good[0] > TOLERANCE:
            mid = 0.5 * (good[0] + bad)
            f = rms_at(mid)
            if f <= TARGET:
                good = (mid, f)
            else:
                bad = mid
        return good, True

    for i in range(len(scan) - 1, -1, -1):
        if scan[i][1] <= TARGET:
            return (scan[i], True) if i == len(scan) - 1 else boundary(scan[i], scan[i + 1][0])
    best = min(range(len(scan)), key=lambda i: (scan[i][1], i))
    if len(scan) == 1:
        return scan[0], False
    a, b = scan[max(best - 1, 0)][0], scan[min(best + 1, len(scan) - 1)][0]
    ratio = (math.sqrt(5.0) - 1.0) / 2.0
    x1, x2 = b - ratio * (b - a), a + ratio * (b - a)
    f1, f2 = rms_at(x1), rms_at(x2)
    while b - a > TOLERANCE:
        if f1 <= f2:
            b, x2, f2 = x2, x1, f1
            x1 = b - ratio * (b - a)
            f1 = rms_at(x1)
        else:
            a, x1, f1 = x1, x2, f2
            x2 = a + ratio * (b - a)
            f2 = rms_at(x2)
    least = min([scan[best], (x1, f1), (x2, f2)], key=lambda t: t[1])
    if least[1] > TARGET:
        return least, False
    return boundary(least, scan[min(best + 1, len(scan) - 1)][0])


def occam(table):
    data = Data(table)
    h = mesh(data.period, data.rho)
    m = np.full(LAYERS, np.mean(np.log10(data.rho)))

    def rms_of(model):
        if not np.all((model >= LOG_LOW) & (model <= LOG_HIGH)):
            return math.inf
        return data.rms(*response(data.period, model, h))

    current = rms_of(m)
    roughness = 0.0
    iterations = 0
    for _ in range(MAX_ITERATIONS):
        rho_a, phase, j_rho, j_phase = response(data.period, m, h, jacobian=True)
        a = np.vstack([j_rho, j_phase]) / data.sigma[:, None]
        b = (data.value - np.concatenate([np.log10(rho_a), phase])) / data.sigma + a @ m
        system = System(a, b, m)
        scale = system.s[0] if len(system.s) else 0.0
        centre = 2.0 * math.log10(scale) if scale > 0 else 0.0
        low, high = (centre - BELOW, centre + ABOVE) if scale > 0 else (centre, centre)
        (log_mu, rms), meets = search(lambda x: rms_of(system.model(10.0 ** x)), low, high)
        nxt = system.model(10.0 ** log_mu)
        if not meets and not rms < current:
            full, fraction = nxt, 1.0
            for _ in range(HALVINGS):
                fraction *= 0.5
                nxt = m + fraction * (full - m)
                rms = rms_of(nxt)
                if rms < current:
                    break
            else:
                break
        was_met, before, rough_before = current <= TARGET, current, roughness
        m, current = nxt, rms
        roughness = float(np.sum(np.diff(m) ** 2))
        iterations += 1
        if current <= TARGET:
            if was_met and roughness >= (1.0 - ROUGHNESS_TOLERANCE) * rough_before:
                break
        elif before - current < RMS_TOLERANCE * before:
            break
    return m, current, iterations


def main():
    table = np.loadtxt(sys.argv[1], ndmin=2)
    runs = 5
    start = time.process_time()
    for _ in range(runs):
        m, rms, iterations = occam(table)
    elapsed = (time.process_time() - start) / runs * 1000.0
    print(f"numpy whole smooth-model run: {elapsed:.1f} ms CPU ({iterations} iterations, RMS {rms:.6f})")
    print("log10 rho of every fifth layer:", " ".join(f"{v:.3f}" for v in m[::5]))


if __name__ == "__main__":
    main()
