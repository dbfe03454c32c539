#!/usr/bin/env python3
"""Recomputes the figures of every variable of a golden case and compares them with the
program's stored reports, field by field. A review tool for the stored outputs, written apart
from the program: plain Python, each operation rounded to single precision by struct, in the
order of operations that the program must keep.

    tests/golden/check_figures.py tests/golden/generated   # or tests/golden/example

Compares, for every variable block of expected/files/resultsX.txt: record 1 (label and name),
record 2 (sites), record 3 (coverage factor), every value field of the classical records 7 to
14 (sums of squares, standard deviations, variances, shares, relative expanded uncertainties,
expanded uncertainty factors, mean, total standard deviation) and of the robust records 18 to 28
(standard deviations, variances, shares, relative expanded uncertainties, mean, total standard
deviation, u, eu, eu%, U, eU%), the confidence level in the labels that hold it, and each
variable's percentage table (heading and the three robust shares). Prints every difference and
the number of fields compared; exit status 1 when any field differs.

The robust stages end by their own stopping test, on a NaN scale, or when scale and locations
repeat, bit for bit, those of two passes before (the program's guard against a stage that
alternates between two neighbouring values); the results are then those of the last pass.
"""
import math
import os
import re
import struct
import sys
from decimal import ROUND_HALF_EVEN, Decimal, getcontext
from fractions import Fraction

getcontext().prec = 200
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


# --- single precision --------------------------------------------------------------------

def bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def from_bits(b):
    return struct.unpack("<f", struct.pack("<I", b))[0]


def f32(x):
    """x (a double) rounded to single precision; a double holds every float exactly, and one
    operation on two floats rounded to double and then to float is rounded correctly."""
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def add(a, b):
    return f32(a + b)


def sub(a, b):
    return f32(a - b)


def mul(a, b):
    return f32(a * b)


def div(a, b):
    if b == 0.0:
        if a == 0.0 or math.isnan(a):
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return f32(a / b)


def sqrt(a):
    if math.isnan(a) or a < 0.0:
        return math.nan
    return f32(math.sqrt(a))


def ln(a):
    """Natural logarithm in double of a float, rounded to single precision."""
    if math.isnan(a):
        return math.nan
    if a == 0.0:
        return -math.inf
    if a < 0.0:
        return math.nan
    if math.isinf(a):
        return math.inf
    return f32(math.log(a))


def power(base, p):
    try:
        return f32(math.pow(base, p))
    except OverflowError:
        return math.inf


def clamp(d):
    return d if d > 0.0 else 0.0


def nearest_float(text):
    """The float nearest to a decimal number, a tie to the even last bit."""
    t = text.strip()
    low = t.lower().lstrip("+-")
    if low in ("inf", "infinity", "nan"):
        return float(t)
    exact = Fraction(Decimal(t.replace("d", "e").replace("D", "e")))
    sign = -1.0 if t.startswith("-") else 1.0
    c = f32(float(exact))
    if math.isinf(c):
        return c
    best = None
    for b in (bits(abs(c)) - 1, bits(abs(c)), bits(abs(c)) + 1):
        if b < 0 or b >= 0x7F800000:
            continue
        cand = from_bits(b)
        dist = abs(Fraction(cand) - abs(exact))
        key = (dist, b & 1)
        if best is None or key < best[0]:
            best = (key, cand)
    v = best[1]
    return math.copysign(v, sign) if v != 0.0 or sign < 0 else v


# --- report fields -----------------------------------------------------------------------

def fixed(v, w, d):
    if math.isnan(v):
        return "NaN".rjust(w)
    if math.isinf(v):
        if v > 0:
            return ("Infinity" if w >= 8 else "Inf").rjust(w)
        return ("-Infinity" if w >= 9 else "-Inf").rjust(w)
    q = abs(Decimal(v)).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN)
    whole, _, frac = format(q, "f").partition(".")
    whole = whole.lstrip("0")
    sign = "-" if math.copysign(1.0, v) < 0 else ""
    text = sign + whole + "." + frac
    if len(text) > w:
        return "*" * w
    if not whole and len(text) < w:
        text = sign + "0." + frac
    return text.rjust(w)


def int4(n):
    t = str(n)
    return "****" if len(t) > 4 else t.rjust(4)


# --- the data file -----------------------------------------------------------------------

def read_data(path):
    raw = open(path, "rb").read()
    header, _, rest = raw.partition(b"\n")
    header = header.rstrip(b"\r")
    fields = header.split(b",")
    ncol = header.count(b",") - 1
    names = fields[:ncol]
    rows = []
    for line in rest.split(b"\n"):
        if not line.strip():
            continue
        values = []
        for tok in re.split(rb"[ \t\r,;]+", line.strip()):
            if not tok:
                continue
            tok = tok.decode("ascii")
            if "*" in tok:
                r, v = tok.split("*")
                values += [nearest_float(v)] * int(r)
            else:
                values.append(nearest_float(tok))
        rows.append(values[: ncol + 1])
    nsample = len(rows) // 4
    data = []  # data[v][i] = [x11, x12, x21, x22]
    for v in range(ncol):
        data.append([[rows[4 * i + k][v] for k in range(4)] for i in range(nsample)])
    return names, nsample, data


# --- the classical analysis --------------------------------------------------------------

def nested(sites, raw):
    n = len(sites)
    batch = []
    for s in sites:
        cells = []
        for j in range(2):
            a = 0.0
            for k in range(2):
                a = add(a, s[2 * j + k])
            cells.append(div(a, 2.0))
        batch.append(cells)
    labs = []
    for cells in batch:
        a = 0.0
        for c in cells:
            a = add(a, c)
        labs.append(div(a, 2.0))
    r = {}
    if raw:
        a = 0.0
        for l in labs:
            a = add(a, l)
        ybar = div(a, float(n))
        s = 0.0
        for l in labs:
            d = sub(l, ybar)
            s = add(s, mul(d, d))
        r["ybar"] = ybar
        r["ssl"] = mul(2.0, mul(2.0, s))
    s = 0.0
    for i in range(n):
        for j in range(2):
            d = sub(batch[i][j], labs[i])
            s = add(s, mul(d, d))
    ssb = mul(2.0, s)
    s = 0.0
    for i in range(n):
        for j in range(2):
            for k in range(2):
                d = sub(sites[i][2 * j + k], batch[i][j])
                s = add(s, mul(d, d))
    sse = s
    msb = div(ssb, float(n))
    mse = div(sse, float(2 * n))
    se = sqrt(mse)
    sb = sqrt(div(clamp(sub(msb, mse)), 2.0))
    sm = add(mul(se, se), mul(sb, sb))
    r.update(ssb=ssb, sse=sse, msb=msb, mse=mse, se=se, sb=sb, sm=sm, smo=sqrt(sm), batch=batch)
    if raw:
        msl = div(r["ssl"], float(n - 1))
        sl = sqrt(div(clamp(sub(msl, msb)), 4.0))
        sr = add(add(mul(sl, sl), mul(sb, sb)), mul(se, se))
        smp = add(mul(div(mul(sb, sb), sr), 100.0), mul(div(mul(se, se), sr), 100.0))
        r.update(msl=msl, sl=sl, sr=sr, smp=smp)
    return r


EN = from_bits(0x402DF854)


def classical_fields(sites, cf):
    """The value fields of records 7 to 14, in record order."""
    c = nested(sites, True)
    g = nested([[ln(x) for x in s] for s in sites], False)
    share = lambda x: mul(div(mul(x, x), c["sr"]), 100.0)
    rel = lambda root: div(mul(100.0, mul(cf, root)), c["ybar"])
    sb, se, sl = c["sb"], c["se"], c["sl"]
    return {
        7: [fixed(v, 15, 6) for v in (c["ssl"], c["ssb"], c["sse"])],
        8: [fixed(v, 15, 6) for v in (sl, sb, se, c["smo"])],
        9: [fixed(v, 15, 7) for v in (mul(sl, sl), mul(sb, sb), mul(se, se), c["sm"])],
        10: [fixed(v, 15, 6) for v in (share(sl), share(sb), share(se), c["smp"])],
        11: [fixed(v, 15, 6) for v in (rel(sqrt(mul(sb, sb))), rel(sqrt(mul(se, se))),
                                        rel(sqrt(add(mul(se, se), mul(sb, sb)))))],
        12: [fixed(power(EN, mul(cf, s)), 15, 6) for s in (g["sb"], g["se"], g["smo"])],
        13: [fixed(c["ybar"], 15, 6)],
        14: [fixed(sqrt(c["sr"]), 15, 6)],
    }


# --- the robust analysis -----------------------------------------------------------------

C = 1.5
BETA = f32(0.7785)
MAD_TO_SD = f32(1.483)
TOLERANCE = f32(1.0e-7)
ROOT2 = from_bits(0x3FB504F3)


def median(values):
    """Insertion sort: each value goes in front of the first one that it does not exceed."""
    ws = []
    for v in values:
        j = 0
        while j < len(ws) and v > ws[j]:
            j += 1
        ws.insert(j, v)
    n2 = len(ws) // 2
    if len(ws) % 2 == 0:
        return mul(0.5, add(ws[n2 - 1], ws[n2]))
    return ws[n2]


def clip(r, h):
    m = h if h < r else r
    return -h if -h > m else m


def state(scale, locations):
    return (bits(scale),) + tuple(bits(v) for v in locations)


def passes_until_end(start, one_pass, settled):
    """Runs passes until the stopping test holds, the scale is NaN, or the state (scale and
    locations after a pass) equals the state two passes before."""
    history = [start]
    count = 0
    while True:
        scale, done, now = one_pass()
        count += 1
        if done or math.isnan(scale):
            return
        if count >= 2 and now == history[-2]:
            return
        history.append(now)
        assert count < 1000000, "no end"


def robust(sites, classical):
    n = len(sites)
    x = [[[s[0], s[1]], [s[2], s[3]]] for s in sites]
    batch = [list(cells) for cells in classical["batch"]]

    # Stage 1: analyses within samples.
    ws = [abs(sub(x[i][j][k], batch[i][j])) for i in range(n) for j in range(2) for k in range(2)]
    st = {"as": median(ws)}
    if st["as"] <= 0.0:
        st["as"] = sqrt(classical["mse"])
    c1 = mul(C, sqrt(div(1.0, 2.0)))
    divisor1 = mul(float(n), mul(mul(1.0, BETA), 2.0))

    def pass1():
        as1 = st["as"]
        sum2 = 0.0
        h = mul(c1, st["as"])
        for i in range(n):
            for j in range(2):
                wb = 0.0
                for k in range(2):
                    v = clip(sub(x[i][j][k], batch[i][j]), h)
                    wb = add(wb, v)
                    sum2 = add(sum2, mul(v, v))
                batch[i][j] = add(batch[i][j], div(wb, 2.0))
        st["as"] = sqrt(div(sum2, divisor1))
        return st["as"], as1 == st["as"], state(st["as"], [b for cells in batch for b in cells])

    passes_until_end(state(st["as"], [b for cells in batch for b in cells]), pass1, None)
    mse = mul(st["as"], st["as"])

    # Stage 2: samples within sites.
    labs = [median([batch[i][0], batch[i][1]]) for i in range(n)]
    ws = [abs(sub(batch[i][j], labs[i])) for i in range(n) for j in range(2)]
    st["as"] = mul(median(ws), MAD_TO_SD)
    if st["as"] <= 0.0:
        st["as"] = sqrt(div(classical["msb"], 2.0))
    c2 = mul(C, sqrt(div(1.0, 2.0)))
    divisor2 = mul(1.0, mul(float(n), BETA))

    def pass2():
        as1 = st["as"]
        sum2 = 0.0
        h = mul(c2, st["as"])
        for i in range(n):
            wl = 0.0
            for j in range(2):
                v = clip(sub(batch[i][j], labs[i]), h)
                wl = add(wl, v)
                sum2 = add(sum2, mul(v, v))
            labs[i] = add(labs[i], div(wl, 2.0))
        st["as"] = sqrt(div(sum2, divisor2))
        return st["as"], as1 == st["as"], state(st["as"], labs)

    passes_until_end(state(st["as"], labs), pass2, None)
    msb = mul(mul(2.0, st["as"]), st["as"])

    # Stage 3: sites.
    st["am"] = median(labs)
    ws = [abs(sub(l, st["am"])) for l in labs]
    st["as"] = mul(median(ws), MAD_TO_SD)
    if st["as"] <= 0.0:
        st["as"] = sqrt(div(classical["msl"], 4.0))
    c3 = mul(C, sqrt(div(float(n - 1), float(n))))
    divisor3 = mul(BETA, float(n - 1))

    def pass3():
        as1 = st["as"]
        sum1 = 0.0
        sum2 = 0.0
        h = mul(c3, st["as"])
        for l in labs:
            v = clip(sub(l, st["am"]), h)
            sum1 = add(sum1, v)
            sum2 = add(sum2, mul(v, v))
        st["as"] = sqrt(div(sum2, divisor3))
        st["am"] = add(st["am"], div(sum1, float(n)))
        if div(abs(sub(st["as"], as1)), st["as"]) < TOLERANCE:
            as1 = st["as"]
        return st["as"], st["as"] == as1, state(st["as"], [st["am"]])

    passes_until_end(state(st["as"], [st["am"]]), pass3, None)
    msl = mul(2.0, mul(mul(st["as"], st["as"]), 2.0))

    se = sqrt(mse)
    sb = sqrt(div(clamp(sub(msb, mse)), 2.0))
    sl = sqrt(div(clamp(sub(msl, msb)), 4.0))
    sm = add(mul(se, se), mul(sb, sb))
    sr = add(mul(se, se), add(mul(sl, sl), mul(sb, sb)))
    smp = add(mul(100.0, div(mul(se, se), sr)), mul(div(mul(sb, sb), sr), 100.0))
    return dict(am=st["am"], se=se, sb=sb, sl=sl, sm=sm, smo=sqrt(sm), sr=sr, smp=smp)


def robust_fields(sites, cf):
    """The value fields of records 18 to 28 and the shares of the percentage table."""
    r = robust(sites, nested(sites, True))
    share = lambda x: mul(div(mul(x, x), r["sr"]), 100.0)
    rel = lambda root: div(mul(100.0, mul(cf, root)), r["am"])
    sb, se, sl, am = r["sb"], r["se"], r["sl"], r["am"]
    u = lambda: sqrt(add(mul(se, se), mul(sb, sb)))
    records = {
        18: [fixed(v, 15, 6) for v in (sl, sb, se, r["smo"])],
        19: [fixed(v, 15, 7) for v in (mul(sl, sl), mul(sb, sb), mul(se, se), r["sm"])],
        20: [fixed(v, 15, 6) for v in (share(sl), share(sb), share(se), r["smp"])],
        21: [fixed(v, 15, 6) for v in (rel(sqrt(mul(sb, sb))), rel(sqrt(mul(se, se))),
                                        rel(sqrt(add(mul(se, se), mul(sb, sb)))))],
        22: [fixed(am, 15, 6)],
        23: [fixed(sqrt(r["sr"]), 15, 6)],
        24: [fixed(u(), 15, 6)],
        25: [fixed(mul(cf, u()), 15, 6)],
        26: [fixed(div(mul(u(), mul(100.0, cf)), am), 15, 6)],
        27: [fixed(div(u(), ROOT2), 15, 6)],
        28: [fixed(div(mul(div(u(), ROOT2), mul(100.0, cf)), am), 15, 6)],
    }
    table = [fixed(share(v), 9, 6) for v in (sl, sb, se)]
    return records, table


# --- comparison --------------------------------------------------------------------------

REMOVED = set(b' !"#$%&()*+,-./:;<=>?@[\\]^_{|}')


def stem_of(name):
    return bytes(c for c in name if c not in REMOVED)[:20]


def report_name(stem):
    # A base name that Windows keeps for a device (AUX) gets an underscore.
    return stem + (b"_X.TXT" if (stem + b"X").upper() == b"AUX" else b"X.TXT")


def escape(name):
    return "".join(chr(b) if 0x20 < b < 0x7F and b != 0x25 else "%%%02X" % b for b in name)


def main():
    case = os.path.abspath(sys.argv[1])
    data_rel, answers_rel = open(os.path.join(case, "input.txt")).read().split()
    answers = open(os.path.join(ROOT, answers_rel)).read().split("\n")
    cf, cl = nearest_float(answers[1]), nearest_float(answers[2])
    names, nsample, data = read_data(os.path.join(ROOT, data_rel))
    report = open(os.path.join(case, "expected", "files", "resultsX.txt"), "rb").read()
    records = report.split(b"\r\n")
    assert records[-1] == b"" and len(records) - 1 == 30 * len(names), "30 records per variable"
    compared = 0
    differences = 0

    def check(what, expected, actual):
        nonlocal compared, differences
        compared += 1
        if expected != actual:
            differences += 1
            print("%s: computed %r, report %r" % (what, expected, actual))

    label = "Στοιχείο".encode("cp1253")
    for v, name in enumerate(names):
        block = records[30 * v: 30 * v + 30]
        shown = name[:20][:18].ljust(18)
        where = "variable %d (%s)" % (v + 1, name.decode("cp1253", "replace"))
        check(where + " record 1", label + shown, block[0])
        check(where + " record 2", int4(nsample), block[1].split(b'"')[1].decode("ascii"))
        check(where + " record 3", fixed(cf, 4, 2), block[2].split(b'"')[1].decode("ascii"))
        for r in (11, 12):
            check(where + " record %d level" % r, True, fixed(cl, 5, 2).encode() in block[r - 1])
        for r, fields in classical_fields(data[v], cf).items():
            cols = block[r - 1].split(b'"')[1:]
            if r in (11, 12):
                cols = cols[1:]  # the empty geochemical column
            got = [c.decode("ascii") for c in cols]
            check(where + " record %d count" % r, len(fields), len(got))
            for k, (e, a) in enumerate(zip(fields, got)):
                check(where + " record %d field %d" % (r, k + 1), e, a)
        records_r, table = robust_fields(data[v], cf)
        for r in (21, 25, 26, 28):
            check(where + " record %d level" % r, True, fixed(cl, 5, 2).encode() in block[r - 1])
        for r, fields in records_r.items():
            cols = block[r - 1].split(b'"')[1:]
            if r == 21:
                cols = cols[1:]
            got = [c.decode("ascii") for c in cols]
            check(where + " record %d count" % r, len(fields), len(got))
            for k, (e, a) in enumerate(zip(fields, got)):
                check(where + " record %d field %d" % (r, k + 1), e, a)
        # The variable's own files, unless a later variable with the same stem replaced them.
        stem = stem_of(name)
        if all(stem_of(later) != stem for later in names[v + 1:]):
            files = os.path.join(case, "expected", "files")
            own = open(os.path.join(files, escape(report_name(stem))), "rb").read()
            check(where + " report file", b"\r\n".join(block[:28]) + b"\r\n", own)
            heading = b'"' + bytes(c for c in shown if c not in b' "') + b'_RANOVA%","Variance"'
            labels = [",\"%s\"" % w for w in ("Γεωχημική", "Δειγματοληπτική", "Αναλυτική")]
            lines = [heading] + [(t + l).encode("cp1253") for t, l in zip(table, labels)]
            got = open(os.path.join(files, escape(stem + b"P.DAT")), "rb").read().split(b"\r\n")
            check(where + " percentage table records", 5, len(got))
            for k, (e, a) in enumerate(zip(lines, got)):
                check(where + " percentage table record %d" % (k + 1), e, a)
    print("%s: %d variables, %d fields compared, %d differences"
          % (os.path.basename(case), len(names), compared, differences))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
