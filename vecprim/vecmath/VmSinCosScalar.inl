// The table method of the sine and cosine and the reduction of large arguments, in scalar
// double precision, each operation rounded to double in the order written. Included after
// VmTables.inc inside a level file's anonymous namespace: the generic level and the element
// routine of every SIMD level run this code.

namespace sincos {

using vm::Bits;
using vm::Double;

// x = (4m + q) pi/2 + head + tail for finite |x| >= 2^17; returns the quadrant q.
inline int32_t ReduceLarge(double x, double* remainder) {
  const uint64_t xb = Bits(x);
  const int s = int(xb >> 63);
  const double sigma = s ? -1.0 : 1.0;
  const double a = Double(xb & 0x7FFFFFFFFFFFFFFFull);
  const int E = int(xb >> 52) & 0x7FF;
  double head, tail;
  int32_t q;
  if (E < 1053) {
    const int64_t n = int64_t(a * 1.2732395447351628);
    const double j = double(n + (n & 1));
    q = int32_t(uint32_t(1 - 2 * s) * uint32_t((n + 1) / 2)) & 3;
    double hi, lo;
    if (E < 1046) {
      const double A1 = 0.78539816290140152, A2 = 4.9604679044912281e-10, A3 = -6.088525906594782e-19,
                   A4 = 1.7607799325916001e-27;
      const double t1 = a - j * A1;
      const double t2 = t1 - j * A2;
      const double e1 = (t1 - t2) - j * A2;
      const double t3 = t2 - j * A3;
      const double e2 = (t2 - t3) - j * A3;
      hi = t3;
      lo = (e1 + e2) - j * A4;
    } else {
      const double B1 = 0.78539752960205078, B2 = 6.3379548009834252e-07, B3 = -8.2569910110630307e-14,
                   B4 = -6.675151087907452e-20, B5 = 8.2231284681621288e-27;
      const double t1 = a - j * B1;
      const double t2 = t1 - j * B2;
      const double e1 = (t1 - t2) - j * B2;
      const double t3 = t2 - j * B3;
      const double e2 = (t2 - t3) - j * B3;
      const double e12 = e1 + e2;
      const double t4 = t3 + e12;
      const double e3 = (t3 - t4) + e12;
      const double t5 = t4 - j * B4;
      const double e4 = (t4 - t5) - j * B4;
      hi = t5;
      lo = (e3 + e4) - j * B5;
    }
    const double h = hi * sigma, l = lo * sigma;
    head = h + l;
    tail = (h - head) + l;
  } else {
    // 4/pi in 25-bit pieces: only the products that matter modulo a period are formed.
    const double y = Double(Bits(a) - (uint64_t(200) << 52));
    const double yh = Double(Bits(y) & ~((uint64_t(1) << 27) - 1));
    const double yl = y - yh;
    const int c = (E - 1053) / 25;
    const int d = E - 1052 - 25 * c;
    const double* T = kFourOverPiTable + c;
    double Y[9], Z[8];
    for (int k = 1; k <= 8; ++k) Y[k] = yh * T[k];
    for (int k = 0; k <= 7; ++k) Z[k] = yl * T[k];
    double g = Z[0] + Y[1];
    double eps = Y[1] + (Z[0] - g);
    auto add = [&](double t) {
      const double g1 = g + t;
      eps = (t + (g - g1)) + eps;
      g = g1;
    };
    const double v = Double(Bits(g + eps) & ~((uint64_t(1) << (38 - d)) - 1));
    g = g - v;
    add(Z[1]);
    add(Y[2]);
    const double w = ((g + eps) + Z[2]) + Y[3];
    const int64_t n = int64_t(w); // w is positive: truncation is the floor
    q = int32_t(uint32_t(1 - 2 * s) * uint32_t((n + 1) / 2)) & 3;
    g = g - double(n);
    {
      const double g1 = g + eps;
      eps = (g - g1) + eps;
      g = g1;
    }
    if (n & 1) g = g - 1.0;
    add(Z[2]);
    add(Y[3]);
    add(Z[3]);
    add(Y[4]);
    add(Z[4]);
    add(Y[5]);
    add(Z[5] + Y[6]);
    add(Z[6] + Y[7]);
    const double u = Z[7] + Y[8];
    const double f = g + u;
    const double G = (f + f * 100663296.0) - f * 100663296.0;
    const double L = (u + (g - G)) + eps;
    const double PH = 0.78539812564849854, PL = 3.7748949774459412e-08;
    const double P = G * PH;
    const double Q = PH * L + (G + L) * PL;
    head = P + Q;
    tail = (P - head) + Q;
    head = head * sigma;
    tail = tail * sigma;
  }
  remainder[0] = head;
  remainder[1] = tail;
  return q;
}

// One result of the reconstruction from table entry e = {CL, S, SL, CH}.
inline double Reconstruct(const double* e, double r, double rr, double ps, double pc) {
  const double CL = e[0], S = e[1], SL = e[2], CH = e[3];
  const double C = CL + CH;
  const double t1 = S + CH * r;
  const double H = t1 + CL * r;
  const double e1 = (S - t1) + CH * r;
  const double e2 = (t1 - H) + CL * r;
  return H + ((((C * ps + S * pc) + ((C - S * r) * rr + SL)) + e1) + e2);
}

// The table method for a double x (infinities never come here).
inline void SinCosDouble(double x, double* sine, double* cosine) {
  if (x != x) {
    *sine = *cosine = x * x;
    return;
  }
  if (x == 0.0) {
    *sine = x, *cosine = 1.0;
    return;
  }
  double tail = 0.0;
  int32_t offset = 0;
  if (((Bits(x) >> 52) & 0x7FF) >= 1040) {
    double remainder[2];
    offset = 16 * ReduceLarge(x, remainder);
    x = remainder[0], tail = remainder[1];
  }
  const double t = x * 10.185916357881302 + 6755399441055744.0;
  const int32_t k = int32_t(uint32_t(Bits(t)));
  const double kd = t - 6755399441055744.0;
  const int js = (k + offset) & 63, jc = (k + offset + 16) & 63;
  const double C1 = 0.098174770420882851, C2 = 3.7981878164399787e-12, C3 = 1.2639164054974691e-22;
  const double u = x - kd * C1;
  const double r = u - kd * C2;
  const double rr = (((u - r) - kd * C2) - kd * C3) + tail;
  const double r2 = r * r;
  const double ps =
      ((((1.0 / 362880 * r2 + -1.0 / 5040) * r2 + 1.0 / 120) * r2 + -1.0 / 6) * r2) * r;
  const double pc = (((1.0 / 40320 * r2 + -1.0 / 720) * r2 + 1.0 / 24) * r2 + -0.5) * r2;
  *sine = Reconstruct(kSinCosTable[js], r, rr, ps, pc);
  *cosine = Reconstruct(kSinCosTable[jc], r, rr, ps, pc);
}

} // namespace sincos
