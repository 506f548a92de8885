#!/usr/bin/env python3
"""Writes VmTables.inc, the tables of the vector mathematics, from their defining rules.

Run: python3 VmTables.py > VmTables.inc   (needs mpmath). The tests run it again and compare.
"""
import mpmath
from mpmath import mpf, mp

mp.prec = 1400


def to_multiple(x, q, mode="nearest"):
    """x as a multiple of 2^-q: nearest, or cut toward zero."""
    s = x * mpf(2) ** q
    n = int(mpmath.nint(s)) if mode == "nearest" else int(s)
    return mpf(n) / mpf(2) ** q


def to_bits(x, bits, mode="nearest"):
    """x with `bits` significant bits: nearest, or cut toward zero."""
    if x == 0:
        return mpf(0)
    e = int(mpmath.floor(mpmath.log(abs(x), 2)))
    # guard the floor against a log that lands just below an integer
    if abs(x) >= mpf(2) ** (e + 1):
        e += 1
    if abs(x) < mpf(2) ** e:
        e -= 1
    return to_multiple(x, bits - 1 - e, mode)


def dbl(x):
    return float(to_bits(x, 53))


def sgl(x):
    return float(to_bits(x, 24))


def d(v):
    return float(v).hex()


def f(v):
    return float(v).hex() + "f"


out = []


def emit(decl, items, per_line):
    out.append(decl + " = {")
    for i in range(0, len(items), per_line):
        out.append("    " + ", ".join(items[i:i + per_line]) + ",")
    out.append("};")
    out.append("")


log10 = lambda x: mpmath.log10(x)
log2 = lambda x: mpmath.log(x, 2)

# --- base-10 logarithm, generic level: rows {a, b, c}
rows = []
for j in range(65):
    n = int(mpmath.nint(mpf(8192) / (64 + j)))
    a = mpf(111 * n) / 32768
    L = log10(mpf(128) / n)
    b = to_multiple(L, 39)
    c = dbl(L - b)
    rows.append("{%s, %s, %s}" % (d(a), d(b), d(c)))
emit("alignas(16) const double kLog10GenericTable[65][3]", rows, 1)

# --- base-10 logarithm, SIMD levels: rows {r, r, hi, lo}
rows = []
for j in range(129):
    r = to_bits(mpf(111) / 256 / (1 + mpf(j) / 128), 8, "cut")
    L = log10(mpf(111) / 256 / r)
    if j >= 64:
        L -= log10(2)
    hi = to_bits(L, 9, "cut")
    lo = sgl(L - hi)
    rows.append("{%s, %s, %s, %s}" % (f(r), f(r), f(hi), f(lo)))
emit("alignas(16) const float kLog10SimdTable[129][4]", rows, 1)

# --- square root, generic level: 1/sqrt of the lower end of each interval, in 2^-11
vals = []
for p in range(2):
    for t in range(256):
        m = (1 + mpf(t) / 256) * (2 if p else 1)
        vals.append(d(to_multiple(1 / mpmath.sqrt(m), 11)))
emit("alignas(16) const double kSqrtGenericTable[512]", vals, 4)

# --- power, SIMD levels
vals = []
for k in range(257):
    vals.append("{%s, %s}" % (d(dbl(mpmath.log(1 + mpf(k) / 256))), d(dbl(1 / (1 + mpf(k) / 256)))))
emit("alignas(16) const double kPowLogTable[257][2]", vals, 2)
vals = []
for j in range(128):
    v = mpf(2) ** (mpf(j) / 128)
    hi = to_bits(v, 24, "cut")
    vals.append("{%s, %s}" % (f(hi), f(sgl(v / hi - 1))))
emit("alignas(16) const float kPowExpTable[128][2]", vals, 2)
vals = []
for j in range(128):
    v = dbl(mpf(2) ** (mpf(j) / 128))
    vals.append("0x%013xull" % (int((mpf(v) - 1) * mpf(2) ** 52)))
emit("alignas(16) const uint64_t kPowExpFraction[128]", vals, 4)

# --- power, generic level
LOG2E_HI = to_bits(1 / mpmath.log(2), 23, "cut")
r1 = [to_bits(1 / (1 + mpf(i) / 32), 15) for i in range(33)]
r2 = [to_bits(1 / (1 + mpf(j) / 512), 15) if j <= 14 else to_bits(1 / (1 - mpf(32 - j) / 1024), 15)
      for j in range(33)]
t3 = [to_multiple(LOG2E_HI / (1 + mpf(l) / 32768), 22) if l <= 60 else
      to_multiple(LOG2E_HI / (1 - mpf(128 - l) / 65536), 22) for l in range(129)]


def pair(v):
    hi = to_multiple(v, 42, "cut")
    return "{%s, %s}" % (d(hi), d(dbl(v - hi)))


emit("alignas(16) const double kPowR1[33]", [d(v) for v in r1], 4)
emit("alignas(16) const double kPowR2[33]", [d(v) for v in r2], 4)
emit("alignas(16) const double kPowT3[129]", [d(v) for v in t3], 4)
emit("alignas(16) const double kPowA1[33][2]", [pair(-log2(r1[i]) - (1 if i >= 16 else 0)) for i in range(33)], 2)
emit("alignas(16) const double kPowA2[33][2]", [pair(-log2(v)) for v in r2], 2)
emit("alignas(16) const double kPowA3[129][2]", [pair(-log2(v / LOG2E_HI)) for v in t3], 2)
vals = []
for j in range(128):
    v = mpf(2) ** (mpf(j) / 128)
    hi = dbl(v)
    vals.append("{%s, %s}" % (d(hi), d(dbl(v - hi))))
emit("alignas(16) const double kPowGenericExp[128][2]", vals, 2)

# --- sine and cosine: entry j for a = j pi/32: {CL, S, SL, CH}
rows = []
for j in range(64):
    a = mpf(j) * mpmath.pi / 32
    sa, ca = mpmath.sin(a), mpmath.cos(a)
    if j % 16 == 0:
        sa, ca = [mpf(0), mpf(1), mpf(0), mpf(-1)][j // 16], [mpf(1), mpf(0), mpf(-1), mpf(0)][j // 16]
    S = dbl(sa)
    SL = to_bits(sa - S, 24)
    CH = to_bits(ca, 1)
    CL = dbl(ca - CH)
    rows.append("{%s, %s, %s, %s}" % (d(CL), d(S), d(SL), d(CH)))
emit("alignas(16) const double kSinCosTable[64][4]", rows, 1)

# --- 4/pi in 25-bit pieces, scaled by 2^200
vals = [d(0.0)]
fop = 4 / mpmath.pi
for i in range(1, 48):
    piece = int(mpmath.floor(fop * mpf(2) ** (25 * i - 1))) % (1 << 25)
    vals.append(d(mpf(piece) * mpf(2) ** (201 - 25 * i)))
emit("alignas(16) const double kFourOverPiTable[48]", vals, 4)

print("// Generated by VmTables.py from the tables' defining rules; do not edit.")
print("// clang-format off")
print()
print("\n".join(out))
