#pragma once
// The logarithms of the follower's inputs and the exponentials of its release outputs, once
// per sample: the library's calls (and their error handling) are replaced by arithmetic the
// compiler keeps inline, in double precision. Arguments outside the ordinary range go to the
// library.

#include <cmath>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

namespace BriscaBlockMath {

// 2^(j/32), correctly rounded.
inline constexpr double kExp2Table[32] = {
    1.0,
    1.0218971486541166,
    1.0442737824274138,
    1.0671404006768237,
    1.0905077326652577,
    1.1143867425958924,
    1.1387886347566916,
    1.1637248587775775,
    1.189207115002721,
    1.215247359980469,
    1.241857812073484,
    1.2690509571917332,
    1.2968395546510096,
    1.3252366431597413,
    1.3542555469368927,
    1.383909881963832,
    1.4142135623730951,
    1.4451808069770467,
    1.4768261459394993,
    1.5091644275934228,
    1.5422108254079407,
    1.5759808451078865,
    1.6104903319492543,
    1.645755478153965,
    1.681792830507429,
    1.718619298122478,
    1.7562521603732995,
    1.7947090750031072,
    1.8340080864093424,
    1.8741676341103,
    1.9152065613971474,
    1.9571441241754002
};

// e^x = 2^m · 2^(j/32) · e^r, k = 32m + j the nearest integer to 32x / ln2, |r| <= ln2 / 64.
namespace ExpConstants {
inline constexpr double kScale = 46.16624130844683;       // 32 / ln2
inline constexpr double kStepHi = 0.021660849335603416;   // ln2 / 32, low 24 bits zero: k times it is exact
inline constexpr double kStepLo = 5.689487495325457e-11;  // the rest of ln2 / 32
inline constexpr double kShift = 6755399441055744.0;      // 1.5 · 2^52: adding it rounds to an integer
} // namespace ExpConstants

// 2^(j/32) · 2^m for k = 32m + j.
inline double ExpScale(int64_t k) noexcept {
    const int64_t j = k & 31;
    const uint64_t bits = static_cast<uint64_t>((k - j) / 32 + 1023) << 52;
    double scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return scale;
}

inline double Exp(double x) noexcept {
    using namespace ExpConstants;
    if (!(x > -700.0 && x < 700.0)) return std::exp(x);
    const double kd = (x * kScale + kShift) - kShift;
    const int64_t k = static_cast<int64_t>(kd);
    const double r = (x - kd * kStepHi) - kd * kStepLo;
    const double p = 1 + r * (1 + r * (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720))))));
    return kExp2Table[k & 31] * p * ExpScale(k);
}

struct LogEntry {
    double inverse; // 1 / c rounded, c = 1 + (j + 1/2) / 128
    double log;     // log of that rounded inverse
};

inline constexpr LogEntry kLogTable[128] = {
    {0.9961089494163424, -0.003898640415657309},
    {0.9884169884169884, -0.01165061721997525},
    {0.9808429118773946, -0.019342962843130987},
    {0.973384030418251, -0.026976587698202083},
    {0.9660377358490566, -0.03455238150665973},
    {0.9588014981273408, -0.042071213920687044},
    {0.9516728624535316, -0.049533935122276676},
    {0.9446494464944649, -0.05694137640013845},
    {0.9377289377289377, -0.06429435070539725},
    {0.9309090909090909, -0.07159365318700882},
    {0.924187725631769, -0.078840061707776},
    {0.9175627240143369, -0.08603433734180316},
    {0.9110320284697508, -0.09317722485418334},
    {0.9045936395759717, -0.10026945316367517},
    {0.8982456140350877, -0.10731173578908804},
    {0.89198606271777, -0.11430477128005863},
    {0.8858131487889274, -0.12124924363286965},
    {0.8797250859106529, -0.12814582269193006},
    {0.8737201365187713, -0.13499516453750482},
    {0.8677966101694915, -0.1417979118602574},
    {0.8619528619528619, -0.1485546943231372},
    {0.8561872909698997, -0.15526612891112396},
    {0.8504983388704319, -0.16193282026931324},
    {0.8448844884488449, -0.16855536102980664},
    {0.839344262295082, -0.17513433212784915},
    {0.8338762214983714, -0.18167030310763463},
    {0.8284789644012945, -0.18816383241818294},
    {0.8231511254019293, -0.19461546769967167},
    {0.8178913738019169, -0.2010257460605908},
    {0.8126984126984127, -0.2073951943460706},
    {0.807570977917981, -0.21372432939771818},
    {0.8025078369905956, -0.22001365830528213},
    {0.7975077881619937, -0.2262636786504534},
    {0.7925696594427245, -0.232474878743094},
    {0.7876923076923077, -0.238647737850175},
    {0.7828746177370031, -0.24478272641769092},
    {0.7781155015197568, -0.25088030628580943},
    {0.7734138972809668, -0.2569409308975004},
    {0.7687687687687688, -0.26296504550088134},
    {0.764179104477612, -0.26895308734550394},
    {0.7596439169139466, -0.2749054858727992},
    {0.7551622418879056, -0.2808226629008878},
    {0.750733137829912, -0.2867050328039543},
    {0.7463556851311953, -0.29255300268637746},
    {0.7420289855072464, -0.2983669725517973},
    {0.7377521613832853, -0.3041473354672968},
    {0.7335243553008596, -0.3098944777228647},
    {0.7293447293447294, -0.3156087789863033},
    {0.7252124645892352, -0.32129061245373425},
    {0.7211267605633803, -0.3269403449958533},
    {0.7170868347338936, -0.3325583373000766},
    {0.713091922005571, -0.3381449440087164},
    {0.7091412742382271, -0.34370051385331846},
    {0.7052341597796143, -0.3492253897852883},
    {0.7013698630136986, -0.354719909102929},
    {0.6975476839237057, -0.3601844035750078},
    {0.6937669376693767, -0.3656191995609647},
    {0.6900269541778976, -0.37102461812787263},
    {0.6863270777479893, -0.376400975164253},
    {0.6826666666666666, -0.3817485814908484},
    {0.6790450928381963, -0.3870677429684483},
    {0.6754617414248021, -0.3923587606028639},
    {0.6719160104986877, -0.3976219306471385},
    {0.6684073107049608, -0.4028575447010835},
    {0.6649350649350649, -0.4080658898082217},
    {0.661498708010336, -0.41324724855021927},
    {0.6580976863753213, -0.41840189913888387},
    {0.6547314578005116, -0.4235301155058032},
    {0.6513994910941476, -0.42863216738969867},
    {0.6481012658227848, -0.4337083204215594},
    {0.6448362720403022, -0.43875883620762796},
    {0.6416040100250626, -0.44378397241030104},
    {0.6384039900249376, -0.4487839828270067},
    {0.6352357320099256, -0.4537591174671205},
    {0.6320987654320988, -0.4587096226269767},
    {0.628992628992629, -0.46363574096303256},
    {0.6259168704156479, -0.46853771156323926},
    {0.6228710462287105, -0.4734157700166721},
    {0.6198547215496368, -0.47827014848147026},
    {0.6168674698795181, -0.48310107575113576},
    {0.6139088729016786, -0.48790877731923904},
    {0.6109785202863962, -0.4926934754425752},
    {0.6080760095011877, -0.4974553892028189},
    {0.6052009456264775, -0.5021947345667155},
    {0.6023529411764705, -0.5069117244448544},
    {0.5995316159250585, -0.5116065687490621},
    {0.5967365967365967, -0.5162794744484545},
    {0.5939675174013921, -0.5209306456241853},
    {0.5912240184757506, -0.5255602835229274},
    {0.5885057471264368, -0.5301685866091216},
    {0.585812356979405, -0.5347557506160276},
    {0.5831435079726651, -0.5393219685956089},
    {0.5804988662131519, -0.5438674309672835},
    {0.5778781038374717, -0.5483923255655733},
    {0.5752808988764045, -0.5528968376866776},
    {0.5727069351230425, -0.5573811501340064},
    {0.5701559020044543, -0.5618454432626918},
    {0.5676274944567627, -0.5662898950231159},
    {0.565121412803532, -0.5707146810034716},
    {0.5626373626373626, -0.575119974471388},
    {0.5601750547045952, -0.5795059464146423},
    {0.5577342047930284, -0.5838727655809826},
    {0.5553145336225597, -0.588220598517086},
    {0.5529157667386609, -0.5925496096066716},
    {0.5505376344086022, -0.5968599611077938},
    {0.5481798715203426, -0.6011518131893347},
    {0.5458422174840085, -0.6054253239667169},
    {0.5435244161358811, -0.6096806495368553},
    {0.5412262156448203, -0.6139179440123704},
    {0.5389473684210526, -0.6181373595550788},
    {0.5366876310272537, -0.6223390464087787},
    {0.534446764091858, -0.6265231529313529},
    {0.5322245322245323, -0.6306898256261987},
    {0.5300207039337475, -0.6348392091730102},
    {0.5278350515463918, -0.6389714464579207},
    {0.5256673511293635, -0.6430866786030273},
    {0.523517382413088, -0.6471850449953095},
    {0.5213849287169042, -0.6512666833149582},
    {0.5192697768762677, -0.6553317295631277},
    {0.5171717171717172, -0.6593803180891278},
    {0.5150905432595574, -0.6634125816170662},
    {0.5130260521042084, -0.6674286512719563},
    {0.5109780439121756, -0.6714286566053024},
    {0.5089463220675944, -0.6754127256201768},
    {0.5069306930693069, -0.6793809847957973},
    {0.504930966469428, -0.6833335591116206},
    {0.5029469548133595, -0.6872705720709603},
    {0.5009784735812133, -0.691192145724142},
};

// log of 2^e · m, m in [1, 2) within the j-th 128th: e · ln2 − log(inverse_j) + log(1 + r),
// r = m · inverse_j − 1, |r| < 1/256.
inline double LogCore(int32_t e, uint32_t j, double m) noexcept {
    constexpr double kLn2Hi = 0.6931467056274414;     // low 32 bits zero: e times it is exact
    constexpr double kLn2Lo = 4.7493250390316726e-07; // the rest of ln2
    const LogEntry& t = kLogTable[j];
    const double r = m * t.inverse - 1;
    const double p = r * r * (-0.5 + r * (1.0 / 3 + r * (-0.25 + r * (0.2 - r * (1.0 / 6)))));
    const double ed = e;
    return (ed * kLn2Hi - t.log) + (r + (p + ed * kLn2Lo));
}

// log x of a float: x = 2^e · m. Within a few units in the last place of the result.
inline double LogOfFloat(float x) noexcept {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t biased = bits >> 23;
    // Positive normal numbers below infinity only.
    if (biased == 0 || biased >= 0xFF) return std::log(static_cast<double>(x));
    float mf;
    const uint32_t mantissa = (bits & 0x007FFFFFu) | 0x3F800000u;
    std::memcpy(&mf, &mantissa, sizeof mf);
    return LogCore(static_cast<int32_t>(biased) - 127, (bits >> 16) & 127, static_cast<double>(mf));
}

// log x of a double, the same way: m · inverse_j is rounded once, so the result is within about
// one unit in the last place of max(|log x|, 1).
inline double Log(double x) noexcept {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint64_t biased = bits >> 52;
    if (biased == 0 || biased >= 0x7FF) return std::log(x);
    double m;
    const uint64_t mantissa = (bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull;
    std::memcpy(&m, &mantissa, sizeof m);
    return LogCore(static_cast<int32_t>(biased) - 1023, static_cast<uint32_t>(bits >> 45) & 127, m);
}


// Two lanes at a time: the arithmetic of the one-value forms lane by lane (IEEE operations on
// doubles, no contraction), so each result has their bits; the table reads and the integer
// steps stay per lane. A pair with an argument outside the ordinary range goes one by one.
using Pair = double __attribute__((vector_size(16)));

// out[i] = LogOfFloat(x[i]), four at a time: the exponents, mantissas and table rows are taken
// from the bits in vector registers (a row's inverse and logarithm are one 16-byte load), and
// the series runs on two pairs with the one-value form's operations in its order.
inline void LogOfFloats(const float* x, double* out, int32_t n) noexcept {
    const __m128d ln2Hi = _mm_set1_pd(0.6931467056274414), ln2Lo = _mm_set1_pd(4.7493250390316726e-07);
    const __m128d one = _mm_set1_pd(1.0), c2 = _mm_set1_pd(-0.5), c3 = _mm_set1_pd(1.0 / 3), c4 = _mm_set1_pd(-0.25),
                  c5 = _mm_set1_pd(0.2), c6 = _mm_set1_pd(1.0 / 6);
    const __m128i mantissaBits = _mm_set1_epi32(0x007FFFFF), oneBits = _mm_set1_epi32(0x3F800000);
    const __m128i bias = _mm_set1_epi32(127), top = _mm_set1_epi32(0xFF), rowBits = _mm_set1_epi32(127);
    auto pair = [&](__m128d m, __m128d ed, const LogEntry& t0, const LogEntry& t1) {
        const __m128d row0 = _mm_loadu_pd(&t0.inverse), row1 = _mm_loadu_pd(&t1.inverse);
        const __m128d inverse = _mm_unpacklo_pd(row0, row1), log = _mm_unpackhi_pd(row0, row1);
        const __m128d r = _mm_sub_pd(_mm_mul_pd(m, inverse), one);
        const __m128d s5 = _mm_sub_pd(c5, _mm_mul_pd(r, c6));
        const __m128d s4 = _mm_add_pd(c4, _mm_mul_pd(r, s5));
        const __m128d s3 = _mm_add_pd(c3, _mm_mul_pd(r, s4));
        const __m128d s2 = _mm_add_pd(c2, _mm_mul_pd(r, s3));
        const __m128d p = _mm_mul_pd(_mm_mul_pd(r, r), s2);
        return _mm_add_pd(_mm_sub_pd(_mm_mul_pd(ed, ln2Hi), log), _mm_add_pd(r, _mm_add_pd(p, _mm_mul_pd(ed, ln2Lo))));
    };
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        // Positive normal numbers below infinity only: biased exponents 1 ... 0xFE.
        const __m128i biased = _mm_srli_epi32(b, 23);
        const __m128i ordinary = _mm_and_si128(_mm_cmpgt_epi32(biased, _mm_setzero_si128()), _mm_cmplt_epi32(biased, top));
        if (_mm_movemask_epi8(ordinary) != 0xFFFF) {
            for (int32_t k = i; k < i + 4; ++k) out[k] = LogOfFloat(x[k]);
            continue;
        }
        const __m128 mf = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(b, mantissaBits), oneBits));
        const __m128i e = _mm_sub_epi32(biased, bias);
        alignas(16) int32_t row[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(row), _mm_and_si128(_mm_srli_epi32(b, 16), rowBits));
        const __m128d lo = pair(_mm_cvtps_pd(mf), _mm_cvtepi32_pd(e), kLogTable[row[0]], kLogTable[row[1]]);
        const __m128d hi = pair(_mm_cvtps_pd(_mm_movehl_ps(mf, mf)), _mm_cvtepi32_pd(_mm_shuffle_epi32(e, 0xEE)),
                                kLogTable[row[2]], kLogTable[row[3]]);
        _mm_storeu_pd(out + i, lo);
        _mm_storeu_pd(out + i + 2, hi);
    }
    for (; i < n; ++i) out[i] = LogOfFloat(x[i]);
}

// {Exp(x[0]), Exp(x[1])}.
__attribute__((always_inline)) inline Pair ExpPair(const double* x) noexcept {
    using namespace ExpConstants;
    if (!(x[0] > -700.0 && x[0] < 700.0 && x[1] > -700.0 && x[1] < 700.0)) return Pair{Exp(x[0]), Exp(x[1])};
    Pair v;
    std::memcpy(&v, x, sizeof v);
    const Pair kd = (v * kScale + kShift) - kShift;
    const int64_t k0 = static_cast<int64_t>(kd[0]), k1 = static_cast<int64_t>(kd[1]);
    const Pair r = (v - kd * kStepHi) - kd * kStepLo;
    const Pair p = 1.0 + r * (1.0 + r * (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720))))));
    const Pair table = {kExp2Table[k0 & 31], kExp2Table[k1 & 31]};
    const Pair scale = {ExpScale(k0), ExpScale(k1)};
    return table * p * scale;
}

// out[i] = Exp(x[i]) for a block: ExpPair's operations on pairs, its constants held in
// registers, the integer steps of both lanes in one register. A pair with an argument outside
// the ordinary range goes one by one.
inline void ExpOfDoubles(const double* x, double* out, int32_t n) noexcept {
    using namespace ExpConstants;
    const __m128d scale = _mm_set1_pd(kScale), shift = _mm_set1_pd(kShift), stepHi = _mm_set1_pd(kStepHi),
                  stepLo = _mm_set1_pd(kStepLo), low = _mm_set1_pd(-700.0), high = _mm_set1_pd(700.0);
    const __m128d one = _mm_set1_pd(1.0), c2 = _mm_set1_pd(0.5), c3 = _mm_set1_pd(1.0 / 6), c4 = _mm_set1_pd(1.0 / 24),
                  c5 = _mm_set1_pd(1.0 / 120), c6 = _mm_set1_pd(1.0 / 720);
    const __m128i exponentBias = _mm_set1_epi32(1023);
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128d v = _mm_loadu_pd(x + i);
        if (_mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(v, low), _mm_cmplt_pd(v, high))) != 3) {
            out[i] = Exp(x[i]);
            out[i + 1] = Exp(x[i + 1]);
            continue;
        }
        const __m128d kd = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(v, scale), shift), shift);
        // |kd| < 32400: the truncation to 32 bits is the integer kd holds.
        const __m128i k = _mm_cvttpd_epi32(kd);
        const __m128d r = _mm_sub_pd(_mm_sub_pd(v, _mm_mul_pd(kd, stepHi)), _mm_mul_pd(kd, stepLo));
        const __m128d s6 = _mm_add_pd(c5, _mm_mul_pd(r, c6));
        const __m128d s5 = _mm_add_pd(c4, _mm_mul_pd(r, s6));
        const __m128d s4 = _mm_add_pd(c3, _mm_mul_pd(r, s5));
        const __m128d s3 = _mm_add_pd(c2, _mm_mul_pd(r, s4));
        const __m128d s2 = _mm_add_pd(one, _mm_mul_pd(r, s3));
        const __m128d p = _mm_add_pd(one, _mm_mul_pd(r, s2));
        const int32_t j0 = _mm_cvtsi128_si32(k) & 31, j1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(k, 1)) & 31;
        const __m128d table = _mm_set_pd(kExp2Table[j1], kExp2Table[j0]);
        // 2^m as bits: (k >> 5) is (k - j) / 32; the biased exponent is positive, so it widens with zeros.
        const __m128i m = _mm_add_epi32(_mm_srai_epi32(k, 5), exponentBias);
        const __m128d power = _mm_castsi128_pd(_mm_slli_epi64(_mm_unpacklo_epi32(m, _mm_setzero_si128()), 52));
        _mm_storeu_pd(out + i, _mm_mul_pd(_mm_mul_pd(table, p), power));
    }
    for (; i < n; ++i) out[i] = Exp(x[i]);
}

// values[i] = numerators[i] / values[i], four lanes at a time (IEEE division: the bits of the
// one-by-one quotient).
inline void DivideInto(const float* numerators, float* values, int32_t n) noexcept {
    using Quad = float __attribute__((vector_size(16)));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Quad a, b;
        std::memcpy(&a, numerators + i, sizeof a);
        std::memcpy(&b, values + i, sizeof b);
        const Quad q = a / b;
        std::memcpy(values + i, &q, sizeof q);
    }
    for (; i < n; ++i) values[i] = numerators[i] / values[i];
}

} // namespace BriscaBlockMath
