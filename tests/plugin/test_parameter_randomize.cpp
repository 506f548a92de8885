/*
 * Checks the random move of parameter values against a second implementation written in Python.
 * The test describes the records as text, seeds the shared generator, moves the records and
 * compares the results as 17-digit strings. All records draw from one sequence, so the number and
 * order of draws matter as much as the arithmetic. Other tests pin single rules with draws worked
 * out in place, and the last one compares an automation adapter with the same model.
 */
#include "plugin/ZuAudioPluginAutomation.h"
#include "plugin/ZuPluginRandom.h"
#include "support/ZuTestEffect.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// An independent model of the generator and of the random move of one record and of an
// automation adapter. Input: "seed amount" then one record per line
// "type flags minimum maximum current scale count force"; "adapter count v0 v1 ..." lines
// model the adapter's move. Prints every resulting value with 17 digits.
const char* const kModel = R"(
import sys, math
M = 0xFFFFFFFF
lines = sys.stdin.read().split('\n')
seed, amount = lines[0].split()
seed = int(seed); amount = float(amount)
def step():
    global seed
    seed = (seed * 214013 + 2531011) & M
    return seed
def draw():
    return ((step() >> 16) & 0x7FFF) / 32767.0
def rhu(v):
    w = math.floor(v)
    return w + 1 if v - w >= 0.5 else w
def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v
full = abs(amount - 1) < 1e-50
strong = amount + 1e-50 >= 0.5
out = []
for line in lines[1:]:
    if not line.strip():
        continue
    f = line.split()
    if f[0] == 'adapter':
        vals = [float(x) for x in f[2:]]
        for v in vals:
            r = draw()
            out.append(clamp(v + (r - 0.5) * 2 * amount, 0.0, 1.0) if amount < 1 else r)
        continue
    t, flags = int(f[0]), int(f[1])
    lo, hi, cur = float(f[2]), float(f[3]), float(f[4])
    scale, count, force = int(f[5]), int(f[6]), int(f[7])
    if not force and not flags & 0x40:
        out.append(cur); continue
    if t == 1:
        r = draw(); rng = hi - lo
        if full:
            x = r
        else:
            x = (cur - lo) / rng if rng != 0 else 0.0
            if scale == 1: x = math.sqrt(x)
            elif scale == 2: x = math.sqrt(math.sqrt(x))
            x += r * 2 * amount - amount
            x = clamp(x, 0.0, 1.0)
        y = x if scale == 0 else x * x if scale == 1 else (x * x) * (x * x)
        cur = lo + y * rng
        if flags & 0x4000: cur = rhu(cur)
        cur = clamp(cur, lo, hi)
    elif t == 2:
        r = draw(); rng = hi - lo
        if full: cur = rhu(r * rng + lo)
        else:
            a = amount * rng
            cur = cur + rhu(r * 2 * a - a)
        cur = clamp(cur, lo, hi)
    elif t == 3:
        r = draw()
        if full: cur = math.trunc(r * count)
        else:
            a = amount * count
            cur = cur + rhu(r * 2 * a - a)
        cur = clamp(cur, 0, count - 1)
    elif t in (4, 5):
        if strong: cur = (step() >> 16) & 1
    out.append(float(cur))
print(' '.join('%.17g' % v for v in out))
)";

// Seventeen significant digits are enough to read back the same double, so the model starts from
// exactly the value the effect holds, and equal text means an equal value. The longest result has
// 24 characters, which fits the buffer.
std::string G17(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// Gives the value as a double whatever the record's type. For a group with a switch it asks the
// effect and not the record, and takes it to be the sidechain switch, so another switched group
// would need a case of its own. A type without a value answers 0.
double ValueOf(ZuTestEffect& e, const ZuPluginParameter& p) {
    switch (p.type) {
    case ZuPluginParameter::TypeFloat: return p.f.current;
    case ZuPluginParameter::TypeInteger: return p.i.current;
    case ZuPluginParameter::TypeEnum: return p.e.current;
    case ZuPluginParameter::TypeBool: return p.b.current;
    case ZuPluginParameter::TypeGroup: return p.g.switchValue ? (e.SidechainSwitch() ? 1 : 0) : 0;
    default: return 0;
    }
}

// Has to run before the record is moved, since it writes down the current value. Fields that the
// record's type does not have stay 0.
std::string Describe(ZuTestEffect& e, const ZuPluginParameter& p, bool force) {
    double lo = 0, hi = 0;
    int32_t count = 0;
    if (p.type == ZuPluginParameter::TypeFloat) lo = p.f.minimum, hi = p.f.maximum;
    if (p.type == ZuPluginParameter::TypeInteger) lo = p.i.minimum, hi = p.i.maximum;
    if (p.type == ZuPluginParameter::TypeEnum) count = p.e.count;
    int32_t type = p.type;
    // Type 0 matches no branch of the model, which then prints the value unchanged and takes no
    // number from the sequence.
    if (type == ZuPluginParameter::TypeGroup && !p.g.switchValue) type = 0; // nothing to draw
    return std::to_string(type) + " " + std::to_string(p.flags) + " " + G17(lo) + " " + G17(hi) + " " +
           G17(ValueOf(e, p)) + " " + std::to_string(p.scale) + " " + std::to_string(count) + " " +
           (force ? "1" : "0") + "\n";
}

// Randomises the effect's records and compares every value with the model.
void CompareWithModel(uint32_t seed, double amount, bool force) {
    ZuTestEffect e;
    e.Record(ZuTestEffect::Gain).f.current = 0.4;
    e.Record(ZuTestEffect::Drive).f.current = 12.5;
    e.Record(ZuTestEffect::Steps).i.current = 18;
    e.Record(ZuTestEffect::Mode).e.current = 1;
    e.Record(ZuTestEffect::Frozen).f.current = 3;
    std::string input = std::to_string(seed) + " " + G17(amount) + "\n";
    // The lines go in table order, which must also be the order in which the effect draws;
    // otherwise each record would get another record's number.
    for (int32_t k = 0; k < ZuTestEffect::Count; ++k) input += Describe(e, e.Record(k), force);

    ZuPluginRandom::SetSeed(seed);
    // The effect's own Randomize is given the amount alone, so the forced runs go through the
    // records one by one, in the same order.
    if (force)
        for (int32_t k = 0; k < ZuTestEffect::Count; ++k) e.Record(k).Randomize(true, amount);
    else
        EXPECT_EQ(e.Randomize(amount), 0);
    std::string ours;
    for (int32_t k = 0; k < ZuTestEffect::Count; ++k) {
        if (k == ZuTestEffect::Label || k == ZuTestEffect::Section) continue;
        ours += (ours.empty() ? "" : " ") + G17(ValueOf(e, e.Record(k)));
    }
    // Label and the switchless group print their unchanged 0 in the model.
    std::string model = ZuTest::RunPython(kModel, input);
    std::string filtered;
    {
        // Splits the model's single line into words, with k counting records so that the same two
        // are left out as above. Each search for the end of a word relies on finding a space or
        // the final newline that print adds.
        size_t at = 0;
        int32_t k = 0;
        while (at < model.size() && model[at] != '\n') {
            size_t end = model.find_first_of(" \n", at);
            if (k != ZuTestEffect::Label && k != ZuTestEffect::Section)
                filtered += (filtered.empty() ? "" : " ") + model.substr(at, end - at);
            ++k;
            at = end + (model[end] == ' ' ? 1 : 0);
            if (model[end] == '\n') break;
        }
    }
    EXPECT_EQ(ours, filtered) << "seed " << seed << " amount " << amount;
    // Randomised float records commit their new value.
    EXPECT_EQ(e.Record(ZuTestEffect::Gain).previous, e.Record(ZuTestEffect::Gain).f.current);
}

TEST(ParameterRandomize, MatchesAnIndependentModelBitForBit) {
    // Seeds with the top bit or all bits set would show signed or wider than 32-bit arithmetic.
    // Among the amounts, 0.5 is the border from which bools are redrawn, 1.0 replaces values
    // outright and 0.999 stays just short of that. Together with force this makes 6 * 5 * 2 = 60
    // runs, each with its own call of the model.
    for (uint32_t seed : {0u, 1u, 12345u, 0x80000000u, 0xFFFFFFFFu, 987654321u})
        for (double amount : {1.0, 0.3, 0.5, 0.05, 0.999})
            for (bool force : {false, true}) CompareWithModel(seed, amount, force);
}

TEST(ParameterRandomize, GeneratorSteps) {
    ZuPluginRandom::SetSeed(1);
    EXPECT_EQ(ZuPluginRandom::Next(), 1u * 214013u + 2531011u);
    ZuPluginRandom::SetSeed(0xFFFFFFFFu);
    // The product is taken in 64 bits and cut to 32, as the generator has to wrap. All bits set
    // acts like -1, so the result is 2531011 - 214013 = 2316998.
    EXPECT_EQ(ZuPluginRandom::Next(), static_cast<uint32_t>(0xFFFFFFFFu * 214013ull + 2531011ull));
    ZuPluginRandom::SetSeed(0);
    uint32_t next = 2531011u;
    // A draw uses bits 16 to 30 of the new state: 2531011 >> 16 is 38, so the answer is 38 /
    // 32767. Dividing by 32767 lets a draw reach 1 itself.
    EXPECT_EQ(ZuPluginRandom::Draw(), static_cast<double>((next >> 16) & 0x7FFF) / 32767.0);
}

TEST(ParameterRandomize, FullAmountRedrawsBoolsAndSmallAmountsKeepThem) {
    int32_t ons = 0;
    for (uint32_t seed = 0; seed < 64; ++seed) {
        ZuTestEffect e;
        ZuPluginParameter& active = e.Record(ZuTestEffect::Active);
        ZuPluginRandom::SetSeed(seed);
        active.Randomize(false, 1.0);
        // A bool takes bit 16 of the new state, the lowest of the bits a draw would use.
        EXPECT_EQ(active.b.current, ((seed * 214013u + 2531011u) >> 16) & 1u) << seed;
        ons += active.b.current;

        ZuTestEffect f;
        ZuPluginParameter& kept = f.Record(ZuTestEffect::Active);
        ZuPluginParameter& gain = f.Record(ZuTestEffect::Gain);
        gain.f.current = 0.2 + seed * 0.025;
        // The amount is a share of the range, so the positions are compared as fractions and not
        // as raw values.
        double before = (gain.f.current - gain.f.minimum) / (gain.f.maximum - gain.f.minimum);
        ZuPluginRandom::SetSeed(seed * 7919u);
        f.Randomize(0.3);
        // 0.3 is below the 0.5 from which bools are redrawn, so the value stays on for every seed.
        EXPECT_EQ(kept.b.current, 1);
        double after = (gain.f.current - gain.f.minimum) / (gain.f.maximum - gain.f.minimum);
        // A draw r moves the position by (2r - 1) * 0.3, at most 0.3 either way. Clamping can only
        // shorten the move, and 1e-12 leaves room for rounding.
        EXPECT_LE(std::fabs(after - before), 0.3 + 1e-12) << seed;
    }
    // An even bit would be on about 32 times in 64. The wide limits rule out a bit that hardly
    // changes, and with fixed seeds the count is the same in each run.
    EXPECT_GT(ons, 8);
    EXPECT_LT(ons, 56);
}

TEST(ParameterRandomize, UnflaggedRecordMovesOnlyWhenForced) {
    for (uint32_t seed : {3u, 77u, 1000u}) {
        ZuTestEffect e;
        ZuPluginParameter& frozen = e.Record(ZuTestEffect::Frozen);
        ZuPluginRandom::SetSeed(seed);
        frozen.Randomize(false, 1.0);
        EXPECT_EQ(frozen.f.current, 4);
        EXPECT_EQ(ZuPluginRandom::GetSeed(), seed); // no draw either
        frozen.Randomize(true, 1.0);
        // Works out the one draw the forced move takes. Seed 1000 gives 3304 / 32767, about
        // 0.1008; times the range of 10 that is 1.008, which rounds to 1.
        double r = static_cast<double>(((seed * 214013u + 2531011u) >> 16) & 0x7FFF) / 32767.0;
        EXPECT_EQ(frozen.f.current, ZuPluginParameter::RoundHalfUp(r * 10)); // whole numbers
    }
}

TEST(ParameterRandomize, FourthPowerScaleStartsFromTheFourthRoot) {
    ZuTestEffect e;
    ZuPluginParameter& drive = e.Record(ZuTestEffect::Drive); // 0..100, scale 2
    // 6.25 is 1/16 of the range, and the fourth root of 1/16 is 0.5.
    drive.f.current = 100.0 / 16;                              // x = 0.5
    const double amount = 0.3;
    ZuPluginRandom::SetSeed(4242);
    uint32_t s = 4242u * 214013u + 2531011u;
    double r = static_cast<double>((s >> 16) & 0x7FFF) / 32767.0;
    drive.Randomize(false, amount);
    // The move is made on the root and not on the value. From 0.5 it can reach 0.2 to 0.8, so the
    // expected value needs no clamping.
    double x = 0.5 + (r * 2 * amount - amount);
    // The comparison is exact, so the product has to be grouped like this; x * x * x * x or a
    // power function could differ in the last bit.
    EXPECT_EQ(drive.f.current, 100 * ((x * x) * (x * x)));
}

TEST(ParameterRandomize, EffectRandomizeCallsPrepareOnce) {
    ZuTestEffect e;
    ZuPluginRandom::SetSeed(9);
    e.Randomize(0.3);
    // Several records move in one call, but the prepare must follow once for all of them.
    EXPECT_EQ(e.prepareCount, 1);
}

// An adapter of three values kept in an array.
struct ArrayAdapter : ZuAudioPluginAutomationAdapter {
    // Has to match the length of values, since the index is used there without a check.
    ArrayAdapter() { parameterCount = 3; }
    double GetParameter(int32_t i) override { return values[i]; }
    void SetParameter(int32_t i, double v, bool quiet) override {
        values[i] = v;
        // One store that is not quiet turns this false for good, so a single check after the loop
        // of stores is enough.
        allQuiet = allQuiet && quiet;
        ++sets;
    }
    bool IsRandomizable() override { return randomizable; }
    double values[3] = {0.1, 0.5, 0.95};
    bool allQuiet = true;
    bool randomizable = true;
    int32_t sets = 0;
};

TEST(AutomationAdapterRandomize, MatchesTheModelAndStoresQuietly) {
    // 0.3 moves each value by up to 0.3 and keeps it within 0 to 1, so 0.95 may stop at 1. From
    // 1.0 on the draw itself replaces the value, so 1.0 and 2.0 give the same results from the
    // same seed.
    for (double amount : {0.3, 1.0, 2.0}) {
        ArrayAdapter a;
        std::string input = "31337 " + G17(amount) + "\nadapter 3 " + G17(a.values[0]) + " " + G17(a.values[1]) +
                            " " + G17(a.values[2]) + "\n";
        ZuPluginRandom::SetSeed(31337);
        a.Randomize(amount);
        std::string ours = G17(a.values[0]) + " " + G17(a.values[1]) + " " + G17(a.values[2]) + "\n";
        EXPECT_EQ(ours, ZuTest::RunPython(kModel, input)) << amount;
        EXPECT_TRUE(a.allQuiet);
    }
    ArrayAdapter fixed;
    fixed.randomizable = false;
    fixed.Randomize(1.0);
    // The count of stores shows that nothing was written at all, which unchanged values alone
    // would not prove.
    EXPECT_EQ(fixed.sets, 0);
}

} // namespace
