/*
 * Keeps an envelope, its ownership, its lock and its change notifications, and leaves the
 * interactive work to an installed view. Painting, mouse, cursor and preset preview calls go to
 * that view and fall back to a neutral result without one. Storage and range queries run here
 * under the graph's lock, with a null envelope tested before the lock is taken. The curvature
 * handle and the preview curve are also computed here, from an evaluator built from the envelope's
 * points.
 */
#include "graphs/ZuEnvelopeGraph.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "graphics/draw/ZuDrawer.h"
#include "io/xml/ZuXMLItem.h"

#include <atomic>
#include <cmath>

namespace {

std::atomic<ZuEnvelopeGraphView*> gView{nullptr};
std::atomic<ZuEnvelopeGraph::MenuRunner> gMenuRunner{nullptr};

constexpr double kEqual = 1e-50;

} // namespace

// DefaultFlags already contains the ownership bit while envelope_ is still null, so the first
// SetEnvelope deletes a null pointer, which does nothing. The evaluator is built at once so that
// it matches the empty envelope before the first paint.
ZuEnvelopeGraph::ZuEnvelopeGraph() {
    flags = DefaultFlags;
    CreateOwnEnvelope();
    evaluator.Build(*envelope_);
}

ZuEnvelopeGraph::~ZuEnvelopeGraph() = default;

// Runs after the members of the derived graph, the evaluator among them, have been destroyed. An
// envelope set as not owned is left to its owner.
ZuEnvelopeGraphBase::~ZuEnvelopeGraphBase() {
    if (OwnsEnvelope()) delete envelope_;
}

// The release store pairs with the acquire load in GetView: a thread that sees the pointer also
// sees the view as it was set up before the call.
void ZuEnvelopeGraph::SetView(ZuEnvelopeGraphView* view) noexcept { gView.store(view, std::memory_order_release); }
ZuEnvelopeGraphView* ZuEnvelopeGraph::GetView() noexcept { return gView.load(std::memory_order_acquire); }

void ZuEnvelopeGraph::SetMenuRunner(MenuRunner runner) noexcept { gMenuRunner.store(runner); }

void ZuEnvelopeGraph::ShowMenu(ZuGraphEditor& editor, int32_t x, int32_t y, std::vector<ZuEnvelope::Point*>& points,
                               bool allowInsert) {
    // The runner is loaded once into a local, so resetting it to null between the test and the
    // call cannot lead to a call through null. A runner takes precedence over the view.
    if (MenuRunner run = gMenuRunner.load()) run(*this, editor, x, y, points, allowInsert);
    else if (ZuEnvelopeGraphView* view = GetView()) view->ShowMenu(*this, editor, x, y, points, allowInsert);
}

int32_t ZuEnvelopeGraph::OnMouse(ZuGraphEditor& editor, ZuSystemEvent& event) {
    ZuEnvelopeGraphView* view = GetView();
    return view && envelope_ ? view->OnMouse(*this, editor, event) : 0;
}

int32_t ZuEnvelopeGraph::GetCursor(ZuGraphEditor& editor, int32_t x, int32_t y, uint8_t inputState) {
    ZuEnvelopeGraphView* view = GetView();
    return view && envelope_ ? view->GetCursor(*this, editor, x, y, inputState) : -1;
}

void ZuEnvelopeGraph::PostChangeEvents() {
    ZuEventProcessor* processor = &ZuEventProcessor::Global();
    // The class has two base branches, and casting by way of ZuGraph fixes the event data to the
    // ZuObject on the graph side. Handlers that cast back must take the same path.
    changeEvent.Post(processor, static_cast<ZuObject*>(static_cast<ZuGraph*>(this)));
    secondChangeEvent.Post(processor, static_cast<ZuObject*>(static_cast<ZuGraph*>(this)));
}

// Compares addresses and never reads through the argument, so a pointer kept from before an edit
// can be passed even when its point has since been deleted.
int32_t ZuEnvelopeGraph::FindPoint(const ZuEnvelope::Point* point) const {
    if (!envelope_ || !point) return -1;
    for (int32_t i = 0; i < envelope_->Points.Count(); ++i)
        if (envelope_->Points[i] == point) return i;
    return -1;
}

void ZuEnvelopeGraph::GetSelectionOrAll(std::vector<ZuEnvelope::Point*>& list) {
    if (!envelope_) return;
    // The list is appended to, not cleared, so "nothing selected" is judged by growth. With 2
    // entries already in the list and 3 unselected points, the result has 5 entries.
    const size_t start = list.size();
    for (int32_t i = 0; i < envelope_->Points.Count(); ++i)
        if (envelope_->Points[i]->Flags & ZuEnvelope::Selected) list.push_back(envelope_->Points[i]);
    if (list.size() == start)
        for (int32_t i = 0; i < envelope_->Points.Count(); ++i) list.push_back(envelope_->Points[i]);
}

void ZuEnvelopeGraphBase::CreateOwnEnvelope() {
    SetEnvelope(new ZuEnvelope(), true);
}

// Passing the current envelope again changes only the ownership bit, for example to take the
// envelope back from the graph without deleting it. Any other pointer, null included, first
// deletes an owned predecessor, so pointers to its points become invalid. No lock is taken here.
void ZuEnvelopeGraphBase::SetEnvelope(ZuEnvelope* envelope, bool owned) {
    if (envelope != envelope_ && OwnsEnvelope()) delete envelope_;
    envelope_ = envelope;
    flags = owned ? flags | FlagOwnsEnvelope : flags & ~static_cast<uint32_t>(FlagOwnsEnvelope);
}

// With FlagNotifyAtOnce, which DefaultFlags includes, the events go out even when changed is
// false. Without it, false also withdraws a mark left by an earlier change.
void ZuEnvelopeGraph::NotifyChanged(bool changed) {
    if (flags & FlagNotifyAtOnce) {
        ZuEventProcessor* processor = &ZuEventProcessor::Global();
        changeEvent.Post(processor, static_cast<ZuObject*>(static_cast<ZuGraph*>(this)));
        secondChangeEvent.Post(processor, static_cast<ZuObject*>(static_cast<ZuGraph*>(this)));
        return;
    }
    if (changed) flags |= FlagChangePending;
    else flags &= ~static_cast<uint32_t>(FlagChangePending);
}

void ZuEnvelopeGraph::GetRange(double& xFrom_, double& xTo_, double& yFrom_, double& yTo_) {
    if (!envelope_) return ZuGraph::GetRange(xFrom_, xTo_, yFrom_, yTo_);
    // One lock covers the four reads, so the limits belong together even if another thread holding
    // the same lock changes them.
    Guard guard(lock);
    xFrom_ = envelope_->MinX;
    xTo_ = envelope_->MaxX;
    yFrom_ = envelope_->MinY;
    yTo_ = envelope_->MaxY;
}

void ZuEnvelopeGraph::Paint(ZuGraphEditor& editor, ZuDrawer& drawer) {
    if (ZuEnvelopeGraphView* view = GetView()) view->Paint(*this, editor, drawer);
}

bool ZuEnvelopeGraph::CreatePresetPreview(ZuXMLItem* preset, ZuContent& content, ZuControl* presetWindow) {
    ZuEnvelopeGraphView* view = GetView();
    return view && view->CreatePresetPreview(*this, preset, content, presetWindow);
}

void ZuEnvelopeGraph::Prepare(ZuGraphEditor& editor) {
    if (ZuEnvelopeGraphView* view = GetView()) view->Prepare(*this, editor);
}

void ZuEnvelopeGraph::GetHelpText(ZuXMLItem* help) {
    if (!help) return;
    static const char* const kItems[] = {
        "<control>Left mouse button</control> can be used to select points. If there is a <i>point</i>, you can move "
        "it (or the entire selection) by dragging it. If there is a <i>curvature circle</i>, you can setup tension by "
        "dragging it. If there is a <i>line</i>, you can drag both edge points of it. If there is a <i>smoothing "
        "controller</i>, you can drag its size. Hold <control>Shift</control> to drag more accurately. Hold "
        "<control>Ctrl</control> to create a new point and remove any points above or below.",
        "<control>Left mouse button double click</control> can be used to create a new point. If there is a "
        "<i>point</i>, it will be removed instead. If there is a <i>curvature circle</i>, zero tension will be set. If "
        "there is a <i>smoothing controller</i>, zero size will be set.",
        "<control>Right mouse button</control> shows a context menu relevant to object under the cursor or the entire "
        "selection. Hold <control>Ctrl</control> to create or remove any points above or below.",
        "<control>Middle mouse button</control> drag creates a new point and removes any points above or below. It is "
        "equal to holding Ctrl and dragging using left mouse button.",
        "<control>Mouse wheel</control> over a point modifies its smoothing controller. If the point is selected, the "
        "entire selection is modified.",
        "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points.",
    };
    for (const char* text : kItems)
        help->AppendChild(new ZuXMLItem(ZuString("controlitem"), nullptr))->SetText(ZuTranslate(ZuString(text)));
}

bool ZuEnvelopeGraph::Save(ZuXMLItem& item) {
    // Having no envelope counts as success here, as there is nothing to write, whereas SavePreset
    // reports false for it.
    if (!envelope_) return true;
    Guard guard(lock);
    envelope_->Store(ZuStorageContext{true, &item});
    return true;
}

// Unlike LoadPreset, this posts no change event and sets no pending mark.
void ZuEnvelopeGraph::Load(ZuXMLItem& item) {
    if (!envelope_) return;
    Guard guard(lock);
    // The first field of the context selects the direction: true writes the envelope to the
    // element, false reads it back.
    envelope_->Store(ZuStorageContext{false, &item});
}

bool ZuEnvelopeGraph::SavePreset(ZuXMLItem* preset) {
    if (!preset || !envelope_) return false;
    Guard guard(lock);
    preset->SetAttributeDouble(ZuString("minx"), envelope_->MinX);
    preset->SetAttributeDouble(ZuString("maxx"), envelope_->MaxX);
    preset->SetAttributeDouble(ZuString("miny"), envelope_->MinY);
    preset->SetAttributeDouble(ZuString("maxy"), envelope_->MaxY);
    envelope_->Store(ZuStorageContext{true, preset});
    return true;
}

bool ZuEnvelopeGraph::SavePreset(ZuXMLItem* preset, int32_t, ZuControl*, bool) { return SavePreset(preset); }

bool ZuEnvelopeGraph::LoadPreset(ZuXMLItem* preset, void*) {
    if (!preset || !envelope_) return false;
    {
        // The guard sits in an inner block so that the lock is released before NotifyChanged, and
        // a handler can take the same lock.
        Guard guard(lock);
        envelope_->Store(ZuStorageContext{false, preset});
    }
    NotifyChanged();
    return true;
}

void ZuEnvelopeGraph::DrawPreview(const ZuEnvelope& envelope, ZuDrawer& drawer, ZuColorOp op) {
    const int32_t w = drawer.GetWidth() - 2, h = drawer.GetHeight() - 2;
    if (w < 1 || h < 1) return;
    const double yRange = envelope.MaxY - envelope.MinY;
    // The negated comparison also rejects NaN, which would pass a plain "less than" test. An
    // infinite range passes it and is caught by isfinite.
    if (!(std::fabs(yRange) >= kEqual) || !std::isfinite(yRange)) return;
    ZuEnvelopeComputer computer(envelope);
    std::vector<double> values(static_cast<size_t>(w));
    // The step divides the range by w, not w - 1, so the last sample lies one step before MaxX:
    // for a range of 0..1 and a width of 48, w is 46 and the last x is 45/46.
    computer.Fill(values.data(), envelope.MinX, (envelope.MaxX - envelope.MinX) / w, w);
    ZuColor color;
    drawer.GetStateColor(color, 1);
    // Rows kept near the picture, so a wild value stays a steep line.
    auto row = [&](double v) {
        double r = h - (v - envelope.MinY) * h / yRange;
        // Written as a negation so that NaN also ends up at -h. With h = 46 and a range of 0..1,
        // the value 0.5 gives row 23, while 10 gives -414 and is held at -46.
        if (!(r >= -h)) r = -h;
        if (r > 2.0 * h) r = 2.0 * h;
        return r;
    };
    ZuVector2DT<double> p{1.0, row(values[0])};
    drawer.MoveToF(&p);
    for (int32_t k = 0; k < w; ++k) {
        p = ZuVector2DT<double>{static_cast<double>(k + 1), row(values[static_cast<size_t>(k)])};
        drawer.LineToF(&p, color, op);
    }
}

bool ZuEnvelopeGraph::HasCurvatureHandle(int32_t type) noexcept {
    return (ZuEnvelope::GetTypeFlags(type) & (ZuEnvelope::UsesCx | ZuEnvelope::UsesC)) != 0;
}

bool ZuEnvelopeGraph::HandleOnCurve(int32_t type) noexcept {
    return type == ZuEnvelope::TypeQuadratic || type == ZuEnvelope::TypeFourthOrder ||
           type == ZuEnvelope::TypeExponential || type == ZuEnvelope::TypeDouble ||
           type == ZuEnvelope::TypeSmooth1 || type == ZuEnvelope::TypeSmooth2;
}

// The segment's type, cx and c are read from its left point, so the last point of the list never
// yields a handle.
bool ZuEnvelopeGraph::GetCurvatureHandle(int32_t index, double& x, double& y) {
    if (!envelope_) return false;
    Guard guard(lock);
    const ZuEnvelope::PointList& points = envelope_->Points;
    if (index < 0 || index + 1 >= points.Count()) return false;
    const ZuEnvelope::Point& p = *points[index];
    const ZuEnvelope::Point& q = *points[index + 1];
    if (HandleOnCurve(p.Type)) {
        // On a nearly vertical segment the curve has no single y for this x, so the middle between
        // both ends is used.
        if (std::fabs(p.x - q.x) < 0.00001) {
            x = p.x;
            y = (p.y + q.y) / 2;
        } else {
            x = (p.x + q.x) / 2;
            // The evaluator is shared with painting and hit tests, so it is moved to x before the
            // lookup instead of relying on where the last user left it.
            evaluator.Rewind(x);
            y = evaluator.ValueAt(x);
        }
    } else {
        // cx and c slide the handle between the two points: -1 is the left point, 0 the middle and
        // 1 the right one. From (0, 0) to (1, 1), cx = 0.5 and c = -0.5 give (0.75, 0.25).
        x = ((1 - p.cx) * p.x + (1 + p.cx) * q.x) / 2;
        y = ((1 + p.c) * q.y + (1 - p.c) * p.y) / 2;
    }
    return true;
}
