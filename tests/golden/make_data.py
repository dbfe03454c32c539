#!/usr/bin/env python3
"""Writes the generated golden data file (deterministic: seed 20261229, Python's Mersenne Twister).

200 sites, 32 variables, CR LF line ends. Each variable is made to reach one hard path of the
program: outliers, samples whose two analyses agree, zeros and negative values (logarithms of
minus infinity and NaN), a NaN and infinities written in the data, values at the ends of the
nine-digit form, a robust stage that ends by its cycle guard, names that are cut, a device stem,
an empty name, quoted names, two names with one stem, Windows-1253 Greek names.

    tests/golden/make_data.py > tests/golden/generated/data.csv
"""
import math
import random
import sys

SEED = 20261229
SITES = 200

# Found by trying seeds: the variable "Cyc", whose robust stage 3 alternates between two
# neighbouring scales and ends by the cycle guard, and the variable "Bi", whose stages settle;
# both print other robust figures when the scale factor 1.483 moves by one unit in its last
# place.
CYCLE_SEED = 1656
SETTLING_SEED = 2451


def greek(text):
    return text.encode("cp1253")


def fmt(v, decimals):
    return "%.*f" % (decimals, v)


def levels(rng, median, spread):
    return [median * math.exp(rng.gauss(0.0, spread)) for _ in range(SITES)]


def duplicates(rng, lv, sampling, analytical, decimals, outlier_every=0):
    """Four value texts per site: the site level, a sample shift, an analytical one."""
    sites = []
    for level in lv:
        row = []
        for _j in range(2):
            sample = level * (1.0 + rng.gauss(0.0, sampling))
            for _k in range(2):
                v = sample * (1.0 + rng.gauss(0.0, analytical))
                if outlier_every and rng.randrange(outlier_every) == 0:
                    v *= rng.choice((4.0, 6.0, 0.2))
                row.append(fmt(v, decimals))
        sites.append(row)
    return sites


def agreeing(rng, lv, share_equal, decimals):
    """Samples whose two analyses agree, except in a share of 1 - share_equal of them."""
    sites = []
    for level in lv:
        row = []
        for _j in range(2):
            a = fmt(level * (1.0 + rng.gauss(0.0, 0.05)), decimals)
            b = a if rng.random() < share_equal else fmt(float(a) + 10.0 ** -decimals, decimals)
            row += [a, b]
        sites.append(row)
    return sites


def cycling(seed):
    """Small integer values of six clusters, like the data whose stage 3 cycles."""
    rng = random.Random(seed)
    sites = []
    for _ in range(SITES):
        level = rng.choice((4, 6, 12, 26, 38)) + rng.randrange(3)
        row = []
        for _j in range(2):
            sample = level + rng.randrange(-2, 3)
            for _k in range(2):
                row.append(str(max(1, sample + rng.randrange(-1, 2))))
        sites.append(row)
    return sites


def variables(rng):
    v = []
    v.append((b"Cu (mg/kg)", duplicates(rng, levels(rng, 30.0, 0.8), 0.08, 0.03, 2, 60)))
    v.append((b"Pb-208", duplicates(rng, levels(rng, 15.0, 0.5), 0.05, 0.02, 2)))
    v.append((b"Zn", duplicates(rng, levels(rng, 80.0, 0.6), 0.10, 0.04, 1)))
    v.append((b"Au", duplicates(rng, levels(rng, 0.02, 1.0), 0.20, 0.10, 4)))  # device stem AuX
    v.append((b"Concentration of Zinc ppm", duplicates(rng, levels(rng, 50.0, 0.4), 0.05, 0.05, 2)))
    v.append((b"Arsenic total mg/kg", duplicates(rng, levels(rng, 8.0, 0.7), 0.15, 0.05, 2)))
    v.append((greek("Χαλκός"), duplicates(rng, levels(rng, 22.0, 0.5), 0.06, 0.02, 2)))
    v.append((greek("Ολικός άνθρακας οργανικός"), duplicates(rng, levels(rng, 2.0, 0.3), 0.1, 0.05, 3)))
    # Zeros and negative values: their logarithms are minus infinity and NaN.
    ag = duplicates(rng, [0.3] * SITES, 0.0, 1.5, 2)
    ag[3][1] = "0"
    ag[10][2] = "-0.0"
    v.append((b"Ag", ag))
    mo = duplicates(rng, levels(rng, 1.5, 0.4), 0.05, 0.03, 3)
    mo[57][2] = "NaN"
    v.append((b"Mo", mo))
    sn = duplicates(rng, levels(rng, 3.0, 0.4), 0.05, 0.03, 3)
    sn[120][0] = "Inf"
    v.append((b"Sn", sn))
    w = duplicates(rng, levels(rng, 3.0, 0.4), 0.05, 0.03, 3)
    w[199][3] = "-Infinity"
    v.append((b"W", w))
    # Analyses that agree: in 80 % of the samples (the robust analytical scale shrinks towards
    # zero), and in every sample (an analytical component of zero).
    v.append((b"Hg", agreeing(rng, levels(rng, 0.5, 0.5), 0.8, 3)))
    se = agreeing(rng, levels(rng, 4.0, 0.5), 1.0, 2)
    se[8][2] = se[8][3] = "1.5"  # as Cd beside it: the row writes the two as 2*1.5
    v.append((b"Se", se))
    v.append((b"Cd", [["1.5"] * 4 for _ in range(SITES)]))  # all equal: total variance zero
    # The ends of the nine-digit form and fields too narrow for the figures.
    big = duplicates(rng, levels(rng, 4.0e8, 0.6), 0.1, 0.02, 0)
    big[0] = ["999999936", "1.0E9", "1000000000", "999999999"]
    big[1] = ["1.5e9", "2.0E+09", "9.9999994E8", "1234567890"]
    v.append((b"Big", big))
    tiny = duplicates(rng, levels(rng, 0.1, 0.05), 0.01, 0.01, 7)
    tiny[0] = ["0.1", "0.099999994", "0.0999999", "0.10000001"]
    tiny[1] = ["1.0E-5", "9.99999975E-06", "1e-40", "0.00001"]
    v.append((b"Tiny", tiny))
    v.append((b"Cyc", cycling(CYCLE_SEED)))
    v.append((b"Bi", cycling(SETTLING_SEED)))
    v.append((b"", duplicates(rng, levels(rng, 10.0, 0.3), 0.05, 0.05, 2)))  # empty name
    v.append((b'"Ni"', duplicates(rng, levels(rng, 25.0, 0.5), 0.05, 0.03, 2)))
    v.append((b"Fe'", duplicates(rng, levels(rng, 3.5, 0.3), 0.04, 0.02, 3)))
    # Two names with one stem: the later one's files replace the earlier one's.
    v.append((b"Sb", duplicates(rng, levels(rng, 0.8, 0.5), 0.1, 0.05, 3)))
    v.append((b"S b", duplicates(rng, levels(rng, 0.9, 0.5), 0.1, 0.05, 3)))
    # Sites alike (the geochemical component clamps to zero) and sampling that dominates.
    v.append((b"Ba", duplicates(rng, [200.0] * SITES, 0.01, 0.05, 1)))
    v.append((b"Sr", duplicates(rng, levels(rng, 150.0, 0.2), 0.4, 0.02, 1)))
    # Outlying sites as well as outlying analyses.
    mn = duplicates(rng, levels(rng, 600.0, 0.4), 0.05, 0.02, 0, 40)
    for i in range(0, SITES, 23):
        mn[i] = [fmt(float(x) * 12.0, 0) for x in mn[i]]
    v.append((b"Mn", mn))
    v.append((b"Co", duplicates(rng, levels(rng, 12.0, 0.4), 0.06, 0.03, 2)))
    v.append((b"Cr", duplicates(rng, levels(rng, 60.0, 0.5), 0.07, 0.03, 1)))
    v.append((b"V", duplicates(rng, levels(rng, 90.0, 0.3), 0.05, 0.02, 1)))
    v.append((b"La", duplicates(rng, levels(rng, 30.0, 0.3), 0.03, 0.08, 2)))
    v.append((greek("Σίδηρος %"), duplicates(rng, levels(rng, 4.2, 0.2), 0.05, 0.02, 2)))
    return v


def site_code(i, row):
    code = 1001 + i
    if i == 11:  # the same number written four ways
        return ("12", "12.0", "1.2E1", "0.12e2")[row]
    return str(code)


def main():
    rng = random.Random(SEED)
    vs = variables(rng)
    out = bytearray()
    out += b"".join(name + b"," for name, _ in vs) + b"Site,\r\n"
    for i in range(SITES):
        for row in range(4):
            fields = [sites[i][row] for _name, sites in vs]
            if i == 8 and row == 2:  # a repeat count: Se and Cd, both 1.5
                k = [name for name, _ in vs].index(b"Se")
                assert fields[k] == fields[k + 1] == "1.5"
                fields[k : k + 2] = ["2*1.5"]
            sep = " " if i % 17 == 5 else ","  # blanks separate as well as commas
            out += (sep.join(fields + [site_code(i, row)]) + "\r\n").encode("ascii")
    sys.stdout.buffer.write(bytes(out))


if __name__ == "__main__":
    main()
