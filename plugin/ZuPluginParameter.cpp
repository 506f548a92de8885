/*
 * Keeps one parameter value in a union whose valid member is chosen by type, and sets up, copies,
 * clamps and randomly moves it. The type must therefore be right before a union member is used.
 * Value changes are announced through ZuRelaxedNoteChange, which Randomize reaches by ending in
 * Clamp and CopyForConverter by starting with CopyValue.
 */
#include "plugin/ZuPluginParameter.h"

#include "plugin/ZuPluginRandom.h"

#include <algorithm>
#include <cmath>

ZuPluginParameter::ZuPluginParameter() noexcept
    : flags(DefaultFlags),
      type(TypeNone),
      converterContext(nullptr),
      converter(nullptr),
      tag(0),
      f{},
      previous(0),
      scale(ScaleLinear),
      columns{0, 0},
      panelHints{0, 0},
      control(nullptr) {}

void ZuPluginParameter::InitFloat(const ZuString& name_, const ZuString& identifier_, const ZuString& help_,
                                  double minimum, double maximum, double defaultValue, const ZuString& format_,
                                  ZuParameterConverter converter_) {
    type = TypeFloat;
    name = name_;
    identifier = identifier_;
    help = help_;
    format = format_;
    converter = converter_;
    f.minimum = minimum;
    f.maximum = maximum;
    f.defaultValue = defaultValue;
    f.current = defaultValue;
    previous = defaultValue;
    ZuRelaxedNoteChange();
}

void ZuPluginParameter::CopyValue(const ZuPluginParameter& other) {
    type = other.type;
    name = other.name;
    identifier = other.identifier;
    converter = other.converter;
    format = other.format;
    // Range and default stay this record's own, so the copied value may lie outside them until
    // Clamp runs.
    switch (type) {
    case TypeFloat: f.current = other.f.current; break;
    case TypeInteger: i.current = other.i.current; break;
    case TypeEnum: e.current = other.e.current; break;
    case TypeBool: b.current = other.b.current; break;
    case TypeGroup:
        // The bool lives outside the record: its value is copied and the pointer stays, so both
        // groups need a switch.
        if (g.switchValue && other.g.switchValue) *g.switchValue = *other.g.switchValue;
        break;
    case TypeText: text = other.text; break;
    default: break;
    }
    ZuRelaxedNoteChange();
}

void ZuPluginParameter::CopyForConverter(const ZuPluginParameter& other) {
    CopyValue(other);
    flags = ZuRelaxedLoad(other.flags);
    scale = other.scale;
    converterContext = other.converterContext;
    // Replacing the whole member adds the range and default that CopyValue leaves alone.
    switch (other.type) {
    case TypeFloat: f = other.f; break;
    case TypeInteger: i = other.i; break;
    case TypeEnum: e = other.e; break;
    case TypeBool: b = other.b; break;
    default: break;
    }
}

ZuString ZuPluginParameter::GetShortName() const {
    if (shortPrefix.IsEmpty()) return shortSuffix;
    if (shortSuffix.IsEmpty()) return shortPrefix;
    ZuString s = shortPrefix;
    s += " - ";
    s += shortSuffix;
    return s;
}

void ZuPluginParameter::Clamp() {
    switch (type) {
    // std::clamp requires low <= high, so a maximum below the minimum counts as the minimum: the
    // range 5 to 2 yields 5.
    case TypeFloat: f.current = std::clamp(f.current, f.minimum, std::max(f.minimum, f.maximum)); break;
    case TypeInteger: i.current = std::clamp(i.current, i.minimum, std::max(i.minimum, i.maximum)); break;
    case TypeEnum: e.current = std::clamp(e.current, 0, std::max(0, e.count - 1)); break;
    default: break;
    }
    ZuRelaxedNoteChange();
}

double ZuPluginParameter::RoundHalfUp(double value) noexcept {
    double whole = std::floor(value);
    // -1.5 has floor -2 and fraction 0.5 and gives -1, where std::round would give -2.
    return value - whole >= 0.5 ? whole + 1 : whole;
}

namespace {
// An integer step of a random move, held in range before it meets the 32-bit value.
int32_t ToClampedInt(double value, double low, double high) noexcept {
    // The negated test also catches NaN, which becomes low; converting NaN to an integer would be
    // undefined.
    if (!(value >= low)) value = low;
    if (value > high) value = high;
    return static_cast<int32_t>(value);
}
} // namespace

void ZuPluginParameter::Randomize(bool force, double amount) {
    if (!force && !HasFlag(FlagRandomized)) return;
    bool full = std::fabs(amount - 1) < 1e-50;
    bool strong = amount + 1e-50 >= 0.5;
    switch (type) {
    case TypeFloat: {
        double r = ZuPluginRandom::Draw();
        double range = f.maximum - f.minimum;
        double x;
        if (full) {
            x = r;
        } else {
            // A record without range sits at its minimum.
            x = range != 0 ? (f.current - f.minimum) / range : 0;
            // The move is made on the uncurved position and the curve is put back below. With
            // ScaleSquare, range 0 to 100 and current 25, x is 0.25 and becomes 0.5; r = 0.75 with
            // amount 0.2 adds 0.1, and 0.6 squared gives 36.
            if (scale == ScaleSquare) x = std::sqrt(x);
            else if (scale == ScaleFourth) x = std::sqrt(std::sqrt(x));
            x += r * 2 * amount - amount;
            x = std::clamp(x, 0.0, 1.0);
        }
        double y = x;
        if (scale == ScaleSquare) y = x * x;
        else if (scale == ScaleFourth) y = (x * x) * (x * x);
        f.current = f.minimum + y * range;
        if (HasFlag(FlagWholeNumbers)) f.current = RoundHalfUp(f.current);
        break;
    }
    case TypeInteger: {
        double r = ZuPluginRandom::Draw();
        // Both ends are widened first, because their difference can overflow 32 bits.
        double range = static_cast<double>(i.maximum) - static_cast<double>(i.minimum);
        double low = std::min(i.minimum, i.maximum), high = std::max(i.minimum, i.maximum);
        if (full) {
            i.current = ToClampedInt(RoundHalfUp(r * range + i.minimum), low, high);
        } else {
            double a = amount * range;
            // For a range of 100 and amount 0.1, a is 10 and the step lies between -10 and 10.
            i.current = ToClampedInt(i.current + RoundHalfUp(r * 2 * a - a), low, high);
        }
        break;
    }
    case TypeEnum: {
        double r = ZuPluginRandom::Draw();
        double high = std::max(0, e.count - 1);
        if (full) {
            // Draw can return exactly 1: with count 4 that gives 4, which is held at index 3.
            e.current = ToClampedInt(std::trunc(r * e.count), 0, high);
        } else {
            double a = amount * e.count;
            e.current = ToClampedInt(e.current + RoundHalfUp(r * 2 * a - a), 0, high);
        }
        break;
    }
    case TypeBool:
        // A bool has no small move, so amounts below one half leave it alone.
        if (strong) b.current = ZuPluginRandom::DrawBit() ? 1 : 0;
        break;
    case TypeGroup:
        if (strong && g.switchValue) *g.switchValue = ZuPluginRandom::DrawBit();
        break;
    default: break;
    }
    // Whole-number rounding can leave the range: with maximum 2.5, a value of 2.5 rounds to 3 and
    // is brought back here.
    Clamp();
    if (type == TypeFloat) previous = f.current;
}
