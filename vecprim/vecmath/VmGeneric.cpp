// The vector mathematics at the generic level: one loop over the elements in scalar double
// precision, each result rounded once to single precision when stored.

#include <cmath>

#include "vecprim/VecInternal.h"
#include "vecprim/vecmath/VmFrame.h"
#include "vecprim/vecmath/VmLevels.h"

namespace {
#include "vecprim/vecmath/VmTables.inc"
#include "vecprim/vecmath/VmSinCosScalar.inl"
} // namespace

using namespace vm;

// Raises the flag in the x87 status word only; the SSE flag comes from the quotient that forms the
// element's result.
void VmSignalErrorGeneric(int32_t kind) { SignalErrorX87(kind); }

namespace {

// Results computed arithmetically, as the generic level forms them (the flags follow).
double DefaultNan() {
  // Volatile keeps the division at run time, where 0/0 raises invalid and yields the NaN that
  // narrows to 0xFFC00000.
  volatile double zero = 0.0;
  return zero / zero;
}
double NegativePole() {
  volatile double zero = 0.0;
  return -1.0 / zero;
}

// ---------------------------------------------------------------------------------------
// Square root: a table estimate of 1/sqrt, three Goldschmidt steps and a last step with an
// exactly computed residual.

float SqrtElement(float xf, VecStatus* status) {
  const uint32_t u = Bits(xf);
  if ((u & 0x7F800000u) == 0x7F800000u) {
    if (u == kNegInf) {
      *status = VmStsDomain;
      VmSignalErrorGeneric(VmStsDomain);
      return float(DefaultNan());
    }
    // Only +inf and NaNs get here: the sum keeps the infinity and quiets a signalling NaN.
    return float(double(xf) + double(xf));
  }
  // Must precede the sign test, so that -0 returns -0 and is no domain error.
  if ((u & 0x7FFFFFFFu) == 0) return xf;
  if (u >> 31) {
    *status = VmStsDomain;
    VmSignalErrorGeneric(VmStsDomain);
    return float(DefaultNan());
  }
  double x = xf;
  int a = 0;
  // A denormal is scaled by 2^200 and the root scaled back by 2^-100. For 2^-149: x = 2^51, so p =
  // 1, q = 25, and sqrt(2) * 2^(25-100) = 2^-74.5.
  if ((u & 0x7F800000u) == 0) x *= 0x1p200, a = 100;
  const uint64_t xb = Bits(x);
  const int e = int(xb >> 52) - 1023;
  // The exponent is made even, the odd bit going into mp. The mask gives 1 for negative odd
  // exponents too: e = -3 gives p = 1, q = -2, and 2 * 2^-4 is 2^-3 again.
  const int p = e & 1;
  const int q = (e - p) / 2;
  const double m = Double((xb & 0xFFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  const double mp = p ? 2.0 * m : m;
  const double scale = Double(uint64_t(q - a + 1023) << 52);
  const double y = kSqrtGenericTable[256 * p + int((xb >> 44) & 0xFF)];
  // g approaches sqrt(mp) and h half its reciprocal; each step roughly squares the relative error,
  // r measuring how far g * h is from 0.5.
  double h = 0.5 * y;
  double g = mp * y;
  for (int step = 0; step < 3; ++step) {
    const double r = 0.5 - g * h;
    h = h + r * h;
    g = g + r * g;
  }
  // Splitting g by 2^27 + 1 leaves halves whose products are exact, so d is the true mp - g * g,
  // and h * d is the last Newton correction.
  const double t = g * 134217729.0;
  const double gh = t - (t - g);
  const double gl = g - gh;
  const double d = ((mp - gh * gh) - (2.0 * gh) * gl) - gl * gl;
  return float((g + h * d) * scale);
}

// ---------------------------------------------------------------------------------------
// Base-10 logarithm: a 65-row table and a polynomial of degree 7, or the polynomial alone
// near 1.

constexpr double kL2hi = 0.3010299956640665;
constexpr double kL2lo = -8.532344317057107e-14;
constexpr double kInvLn10Cut = 0.43359375;

// With e = r * kInvLn10Cut, log10(1 + r) is about e + e * LogPoly(e); both paths of Log10Element
// rely on this form.
inline double LogPoly(double e) {
  return ((((((-43.39945393331915 * e + 21.537397485614264) * e + -10.89268808217976) * e + 5.667600559012126) * e +
            -3.0717952611199135) *
               e +
           1.7758816353485936) *
              e +
          -1.1550167667401798) *
             e +
         0.0016161024074997103;
}

float Log10Element(float xf, VecStatus* status) {
  const uint32_t u = Bits(xf);
  if ((u & 0x7F800000u) == 0x7F800000u) {
    if (u == kNegInf) {
      *status = VmStsDomain;
      VmSignalErrorGeneric(VmStsDomain);
      return float(DefaultNan());
    }
    return float(double(xf) * double(xf));
  }
  const double x = xf;
  // Compares equal for -0 as well, so both zeros give the pole.
  if (x == 0.0) {
    *status = VmStsSingularity;
    VmSignalErrorGeneric(VmStsSingularity);
    return float(NegativePole());
  }
  if (x < 0.0) {
    *status = VmStsDomain;
    VmSignalErrorGeneric(VmStsDomain);
    return float(DefaultNan());
  }
  const double r = x - 1.0;
  // Just below 1, k is -1 and m nearly 2, so the table path would cancel two terms near 0.301. The
  // polynomial on the exact r avoids that.
  if (std::fabs(r) <= 0.005859375) {
    const double v = r * kInvLn10Cut;
    return float(v + v * LogPoly(v));
  }
  const uint64_t xb = Bits(x);
  const double k = double(int(xb >> 52) - 1023);
  const double m = Double((xb & 0xFFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  // The constant is 2^46 + 1, where doubles are 1/64 apart, so the low bits hold m rounded to
  // 64ths: j = 32 for m = 1.5, and 64 when m rounds up to 2.
  const int j = int(Bits(m + 70368744177665.0) & 0x7F);
  const double mh = (m + 8388608.0) - 8388608.0;
  const double ml = m - mh;
  const double* row = kLog10GenericTable[j];
  const double c = mh * row[0] - kInvLn10Cut;
  const double d = ml * row[0];
  const double e = c + d;
  const double t1 = k * kL2hi + row[1];
  const double t2 = k * kL2lo + row[2];
  const double g = LogPoly(e);
  // The large terms are summed in s and the small corrections in w, so the low bits survive until
  // the final addition.
  const double s = t1 + c;
  const double w = ((t2 + g * d) + d) + g * c;
  return float(s + w);
}

// ---------------------------------------------------------------------------------------
// Power: 2 to the power (y times log2 x), the logarithm and the product in double-double.

constexpr double kLog2eHi = 1.442694902420044;
constexpr double kSplit = 134217729.0;
// 1.5 * 2^45: adding it rounds to a multiple of 1/128 and leaves 128 times the value, in two's
// complement, in the low word.
constexpr double kNRound = 52776558133248.0;
constexpr double kBig = 0x1p1023;
constexpr double kTiny = 0x1p-1022;

inline void Split(double v, double* hi, double* lo) {
  const double t = v * kSplit;
  *hi = t - (t - v);
  *lo = v - *hi;
}

inline int BiasedExponent(double v) { return int(Bits(v) >> 52) & 0x7FF; }

// |x|^y for a finite non-zero x and a finite non-zero y, times sign.
double PowOrdinary(double v, double y, double sign) {
  const uint64_t vb = Bits(v);
  const uint64_t mb = (vb & 0xFFFFFFFFFFFFFull) | 0x3FF0000000000000ull;
  const double m = Double(mb);
  const uint32_t mhi = uint32_t(mb >> 32) & 0xFFFFFu;
  // From m = 1.484375 up, k counts the next power of two, the same cut at which i reaches 16. A v
  // just below 1 thus has k = 0 and a logarithm near 0 without cancellation.
  const int k = int(vb >> 52) - 1023 + (mhi >= 0x7C000u ? 1 : 0);
  const int i = int(((mhi & 0xFC000u) + 0x4000u) >> 15);
  const double p1 = m * kPowR1[i];
  const int j = int(((Upper(p1) & 0xFC00u) + 0x400u) >> 11);
  const double p2 = p1 * kPowR2[j];
  const int l = int(((Upper(p2) & 0xFF0u) + 0x10u) >> 5);
  const double P = p2 * kPowT3[l];

  const double A = ((double(k) + kPowA1[i][0]) + kPowA2[j][0]) + kPowA3[l][0];
  const double w = P - kLog2eHi;
  const double R = kPowR1[i] * kPowR2[j] * kPowT3[l];
  double mh, ml, Rh, Rl;
  Split(m, &mh, &ml);
  Split(R, &Rh, &Rl);
  // Recovers what rounding took from P: m * R - P, formed from the split halves.
  const double c = Rh * ml + (mh * Rh - P) + mh * Rl + Rl * ml;

  const double H = A + w;
  const int ey = BiasedExponent(y), eH = BiasedExponent(H);
  // The exponent sum bounds |y * H|: at 2057 it is at least 2^11, beyond the range of double; at
  // 1984 it is below 2^-60 and the result rounds to 1. In between, n fits in 32 bits.
  if (ey + eH >= 2057) return ((y < 0) == (H < 0) ? kBig * kBig : kTiny * kTiny) * sign;
  if (ey + eH <= 1984) return sign * (1.0 + kTiny);

  const double W = w + c;
  const double Lo = (((A - H) + w) + c) + ((kPowA1[i][1] + kPowA2[j][1]) + kPowA3[l][1]);
  const double q = (((W * -0.08325619496470027 + 0.16015105075870564) * W + -0.3465736568077919) * W +
                    9.597935033233503e-08) *
                   W;
  // S2 + s carries the logarithm in two doubles; s keeps what the two additions rounded off.
  const double S1 = H + q;
  const double S2 = S1 + Lo;
  const double s = ((H - S1) + q) + ((S1 - S2) + Lo);

  double S2h, S2l, yh, yl;
  Split(S2, &S2h, &S2l);
  Split(y, &yh, &yl);
  const double Zh = yh * S2h;
  const double N = Zh + kNRound;
  const int32_t n = int32_t(uint32_t(Bits(N)));
  const double t = (((s * y + yl * S2l) + S2l * yh) + S2h * yl) + (Zh - (N - kNRound));

  // n / 128 splits into a whole power e2 and a table row jj, also for negative n: -64 gives e2 =
  // -1, jj = 64, that is -0.5.
  const int jj = n & 127;
  const int e2 = n >> 7;
  const double p = (((((0.0013333558146428443 * t + 0.0096181291076284769) * t + 0.055504108664821583) * t +
                      0.24022650695910072) *
                         t +
                     0.6931471805599453) *
                    t) *
                       kPowGenericExp[jj][0] +
                   kPowGenericExp[jj][1];
  const double Rr = kPowGenericExp[jj][0] + p;
  const int E = e2 + BiasedExponent(Rr) - 1023;
  const uint64_t fraction = Bits(Rr) & 0x800FFFFFFFFFFFFFull;
  if (E >= 1024) return kBig * kBig * sign;
  if (E >= -1022) return Double(fraction | (uint64_t(E + 1023) << 52)) * sign;
  // Below the normal range the value is built 2^200 too large, then scaled down, so it is rounded
  // once.
  if (E >= -1084) return Double(fraction | (uint64_t(E + 1023 + 200) << 52)) * 0x1p-200 * sign;
  return kTiny * kTiny * sign;
}

float PowElement(float xf, float yf, VecStatus* status) {
  const uint32_t xb = Bits(xf), yb = Bits(yf);
  const double x = xf, y = yf;
  uint32_t special;
  bool error;
  if (PowSpecial(xb, yb, &special, &error)) {
    if ((xb & 0x7FFFFFFFu) > kPosInf || (yb & 0x7FFFFFFFu) > kPosInf) {
      // These two cases must come before the sum, which would return a NaN.
      if ((yb & 0x7FFFFFFFu) == 0 || xb == 0x3F800000u) return 1.0f; // 1 whatever the NaN
      return float(x + y);
    }
    if (error) {
      *status = VmStsDomain;
      VmSignalErrorGeneric(VmStsDomain);
      if ((xb & 0x7FFFFFFFu) == 0 && yb != kNegInf) {
        // A pole: sign divided by x squared.
        volatile double x2 = x * x;
        // Only x = -0 with an odd negative y gives -inf: the power -3 does, -2 gives +inf.
        const double sign = special == kNegInf ? -1.0 : 1.0;
        return float(sign / x2);
      }
      if (special == kDefaultNan) return float(DefaultNan());
    }
    return Float(special);
  }
  // x = -1 with an integer y is ordinary here: |x| = 1 gives exactly 1.
  const int cls = IntegerClass(yb);
  // PowSpecial has already taken negative x with a non-integer y, so only parity matters: (-2)^3
  // is computed as 2^3, then negated.
  const double sign = (xb >> 31) && cls == 2 ? -1.0 : 1.0;
  return float(PowOrdinary(std::fabs(x), y, sign));
}

} // namespace

VecStatus VmSqrtGeneric(const float* src, float* dst, int32_t length) {
  if (length <= 0) return VecStsBadLength;
  if (!src || !dst) return VecStsNullPointer;
  // Opened after the argument checks, so a rejected call leaves the floating-point state alone.
  GenericScope scope;
  VecStatus status = VecStsOk;
  for (int32_t i = 0; i < length; ++i) VecStoreF(dst + i, SqrtElement(VecLoadF(src + i), &status));
  return status;
}

VecStatus VmLog10Generic(const float* src, float* dst, int32_t length) {
  if (length <= 0) return VecStsBadLength;
  if (!src || !dst) return VecStsNullPointer;
  GenericScope scope;
  VecStatus status = VecStsOk;
  for (int32_t i = 0; i < length; ++i) VecStoreF(dst + i, Log10Element(VecLoadF(src + i), &status));
  return status;
}

VecStatus VmPowGeneric(const float* x, const float* y, float* dst, int32_t length) {
  if (length <= 0) return VecStsBadLength;
  if (!x || !y || !dst) return VecStsNullPointer;
  GenericScope scope;
  VecStatus status = VecStsOk;
  // Both operands are loaded before the store, which lets dst be x or y.
  for (int32_t i = 0; i < length; ++i) VecStoreF(dst + i, PowElement(VecLoadF(x + i), VecLoadF(y + i), &status));
  return status;
}

VecStatus VmSinCosGeneric(const float* src, float* sinDst, float* cosDst, int32_t length) {
  if (length <= 0) return VecStsBadLength;
  if (!src || !sinDst || !cosDst) return VecStsNullPointer;
  GenericScope scope;
  VecStatus status = VecStsOk;
  for (int32_t i = 0; i < length; ++i) {
    // Read once before either store, since either output may overwrite src.
    const float xf = VecLoadF(src + i);
    const uint32_t u = Bits(xf);
    float s, c;
    if ((u & 0x7F800000u) == 0x7F800000u) {
      if (u & 0x7FFFFFu) {
        s = c = float(double(xf) * double(xf));
      } else {
        volatile double zero = 0.0;
        // Infinity times zero raises invalid and gives the default NaN; a NaN input above sets no
        // status.
        s = c = float(double(xf) * zero);
        status = VmStsDomain;
        VmSignalErrorGeneric(VmStsDomain);
      }
    } else if ((u & 0x7FFFFFFFu) == 0) {
      s = xf, c = 1.0f;
    } else {
      double sd, cd;
      sincos::SinCosDouble(xf, &sd, &cd);
      s = float(sd), c = float(cd);
    }
    VecStoreF(sinDst + i, s);
    VecStoreF(cosDst + i, c);
  }
  return status;
}

int32_t VmSinCosReduceLargeGeneric(double x, double* remainder) {
  // Sets its own state because the row exposes this function directly.
  GenericScope scope;
  return sincos::ReduceLarge(x, remainder);
}

// Positional: keep the field order of VmRow.
extern const VmRow VmRowGeneric = {VmSqrtGeneric,        VmLog10Generic,  VmPowGeneric,
                                   VmSignalErrorGeneric, VmSinCosGeneric, VmSinCosReduceLargeGeneric};
