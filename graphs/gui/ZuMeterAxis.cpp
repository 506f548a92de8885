/*
 * Builds the column that stands beside the meters from three stacked children: a strip docked at
 * the top, a strip docked at the bottom and a scale that takes the space between. The base
 * constructor makes the two strips, then the derived constructor calls AddAxis with the address of
 * its own renderer member. The scale borrows that renderer, so the derived destructors detach it.
 */
#include "graphs/gui/ZuMeterAxis.h"

#include "graphics/fonts/ZuTextLayout.h"
#include "graphs/gui/ZuStaticAxis.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/layouts/ZuLayoutSide.h"

namespace {

constexpr uint32_t kCentredBottomLine = ZuTextLayout::CenterH | ZuTextLayout::Bottom | ZuTextLayout::SingleLine;

} // namespace

ZuPeakMeterAxisBase::ZuPeakMeterAxisBase(ZuControl* parent, bool compact) : ZuContainer(parent, ZuString()) {
    SetFlag(ZuControlFlag::UseParentHelp, true);
    layoutRatioX = 0;
    top = new ZuStatic(this, ZuString("name"), ZuContent::FromString(ZuString(), kCentredBottomLine), false);
    top->SetFlag(ZuControlFlag::UseParentHelp, true);
    // The logarithmic axis passes !withUnit as compact, so a scale without its unit may be as
    // narrow as 21.
    top->minimalClientWidth = compact ? 21 : 32;
    (new ZuLayoutTop(this))->Add(top);
    bottom = new ZuStatic(this, ZuString("Content"), ZuContent::FromString(ZuString(" "), kCentredBottomLine), false);
    bottom->SetFont(3);
    bottom->layoutRatioX = bottom->layoutRatioY = 0;
    // The same height as the value button made in ZuPeakMeterItem::SetUp; changing one alone would
    // shift the scale against the bars.
    bottom->minimalClientHeight = 16;
    bottom->SetFlag(ZuControlFlag::UseParentHelp, true);
    (new ZuLayoutBottom(this))->Add(bottom);
}

void ZuPeakMeterAxisBase::AddAxis(ZuAxisRenderer* renderer, bool farSide, bool ticks) {
    axis = new ZuStaticAxis(this, ZuString("dB"), renderer);
    axis->settings.farSide = farSide;
    axis->settings.ticks = ticks;
    axis->SetFlag(ZuControlFlag::UseParentHelp, true);
    SetClientControl(axis);
}

ZuPeakMeterAxisdB::ZuPeakMeterAxisdB(ZuControl* parent, bool farSide, bool ticks)
    : ZuPeakMeterAxisBase(parent, false) {
    // The renderer is a member and does not exist while the base constructor runs, hence this
    // separate call.
    AddAxis(&renderer, farSide, ticks);
}

// The scale outlives the member renderer until the base deletes the children.
ZuPeakMeterAxisdB::~ZuPeakMeterAxisdB() {
    if (axis) axis->renderer = nullptr;
}

ZuPeakMeterAxisdBLogarithmic::ZuPeakMeterAxisdBLogarithmic(ZuControl* parent, bool farSide, bool ticks,
                                                           double minimum, double maximum, int32_t step,
                                                           bool withUnit)
    : ZuPeakMeterAxisBase(parent, !withUnit), renderer(minimum, maximum, step, withUnit) {
    AddAxis(&renderer, farSide, ticks);
}

ZuPeakMeterAxisdBLogarithmic::~ZuPeakMeterAxisdBLogarithmic() {
    if (axis) axis->renderer = nullptr;
}
