/*
 * Puts a power curve between a control's position and the position of a wrapped value. Positions
 * going in are raised to the power, and the position coming out takes the matching root, so the
 * two directions cancel out. Everything else is forwarded, including items and Step, which
 * therefore work on the wrapped value's own scale.
 */
#include "values/scale/ZuValueScale.h"

#include <cmath>

namespace {

// Repeated multiplication keeps the ends exact: 0 stays 0 and 1 stays 1.
double Power(double x, int p) {
    double r = 1;
    for (int i = 0; i < p; ++i) r *= x;
    return r;
}

} // namespace

ZuValueScaleSqr::ZuValueScaleSqr(ZuValue* wrapped, bool ownsWrapped) : wrapped_(wrapped), ownsWrapped_(ownsWrapped) {}

ZuValueScaleSqr::~ZuValueScaleSqr() {
    // Without ownership the wrapped value is left to its owner and must outlive the calls made
    // here, since the forwarding methods dereference it unchecked.
    if (ownsWrapped_ && wrapped_) delete wrapped_;
    wrapped_ = nullptr;
}

ZuString ZuValueScaleSqr::GetText() { return wrapped_->GetText(); }
void ZuValueScaleSqr::SetText(const ZuString& text) { wrapped_->SetText(text); }
bool ZuValueScaleSqr::SetDefault() { return wrapped_->SetDefault(); }
bool ZuValueScaleSqr::Store(ZuXMLItem& item) { return wrapped_->Store(item); }
void ZuValueScaleSqr::Load(ZuXMLItem& item) { wrapped_->Load(item); }
void ZuValueScaleSqr::LoadDefinition(ZuXMLItem& item) { wrapped_->LoadDefinition(item); }
ZuString ZuValueScaleSqr::GetValueText() { return wrapped_->GetValueText(); }
ZuString ZuValueScaleSqr::FormatValue() { return wrapped_->GetValueText(); }
// Applies the same curve as SetNormalized, so the previewed text belongs to the value that
// position would set.
ZuContent ZuValueScaleSqr::FormatNormalized(double x) { return wrapped_->FormatNormalized(x * x); }
bool ZuValueScaleSqr::SetValueText(const ZuString& text) { return wrapped_->SetValueText(text); }
bool ZuValueScaleSqr::ParseValue(const ZuString& text) { return wrapped_->SetValueText(text); }
void ZuValueScaleSqr::Clamp() { wrapped_->Clamp(); }
bool ZuValueScaleSqr::Step(int32_t steps, int32_t acceleration) { return wrapped_->Step(steps, acceleration); }

// Uses the virtual position methods, so ZuValueScalePower inherits it with its own curve. On a
// floating 0 to 100 range at 25, the position is 0.5; one step gives 0.501, squared 0.251001, so
// about 25.1.
bool ZuValueScaleSqr::Increment(int32_t steps) {
    double p = GetNormalized() + steps * 0.001;
    if (p < 0) p = 0;
    if (p > 1) p = 1;
    return SetNormalized(p);
}

double ZuValueScaleSqr::GetNormalized() { return std::sqrt(wrapped_->GetNormalized()); }
bool ZuValueScaleSqr::SetNormalized(double x) { return wrapped_->SetNormalized(x * x); }
int32_t ZuValueScaleSqr::GetItemCount() { return wrapped_->GetItemCount(); }
ZuContent ZuValueScaleSqr::FormatItem(int32_t index) { return wrapped_->FormatItem(index); }
bool ZuValueScaleSqr::SetItem(int32_t index) { return wrapped_->SetItem(index); }

template <int P>
ZuContent ZuValueScalePower<P>::FormatNormalized(double x) {
    return wrapped_->FormatNormalized(Power(x, P));
}

template <int P>
double ZuValueScalePower<P>::GetNormalized() {
    // The root undoes Power: a wrapped position of 0.0625 shows as 0.5 for P = 4. The 1.0 keeps
    // the division from being done in integers.
    return std::pow(wrapped_->GetNormalized(), 1.0 / P);
}

template <int P>
bool ZuValueScalePower<P>::SetNormalized(double x) {
    return wrapped_->SetNormalized(Power(x, P));
}

template class ZuValueScalePower<4>;
