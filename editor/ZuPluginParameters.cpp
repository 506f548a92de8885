/*
 * Builds a panel of controls from a plug-in's parameter records and keeps controls, records and
 * host in step. SetPlugin detaches the old host, lets BuildControls create the controls, then
 * opens the report slot and hooks the host's handlers. A user's change travels from control to
 * record, to the host, to ParameterUpdated and out as an event. A change reported by the effect
 * goes the other way: it is only marked on the reporting thread, and the panel's timer turns marks
 * into events that refresh controls. DetachPlugin undoes all this in an order that keeps late
 * reports away from deleted controls.
 */
#include "editor/ZuPluginParameters.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "editor/ZuParameterControlFactory.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/layouts/ZuLayoutSwitch.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/scroll/ZuScroller.h"
#include "gui/windows/ZuWindows.h"
#include "plugin/automation/ZuParameterAdapters.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t kTextContent = 0x18;
constexpr int32_t kEnableIcon = 31;

// The lock belongs to the root, so controls under one root share it. Null when there is no control
// or it has no root yet.
ZuSynchronizationObject* LockOf(const ZuControl* control) noexcept {
    return control && control->root ? control->root->lock : nullptr;
}

// Numbered("Group", 3) gives "Group3". BuildControls passes the position in display order, not the
// record's index, so a name can change when records are reordered.
ZuString Numbered(const char* prefix, int32_t i) {
    ZuString s(prefix);
    s += ZuString::FromInt(i);
    return s;
}

using P = ZuPluginParameter;

// Variant 1 reads the second entry and any other value the first, so an unexpected variant cannot
// index past the pair.
int32_t ColumnsOf(const P& r, int32_t variant) noexcept { return variant == 1 ? r.columns[1] : r.columns[0]; }
// A positive shift moves the record towards the end of the display order, a negative one towards
// the start, and 0 leaves it in place.
int32_t ShiftOf(const P& r, int32_t variant) noexcept { return variant == 1 ? r.panelHints[1] : r.panelHints[0]; }

// Asks the GUI side to process events soon; without a ZuWindows object it does nothing, and the
// marks wait for the timer.
void RaiseForce() noexcept {
    if (ZuWindows* windows = ZuWindows::Get()) windows->RequestEventProcessing();
}

} // namespace

// -------------------------------------------------------------------------------------------
// Reports from the effect: one atomic mark per parameter and three flags, set by the host's
// handlers on whatever thread the effect reports from; the GUI thread turns them into events.

struct ZuPluginParameters::Reports {
    // At least one mark is allocated, so a plug-in without parameters still gets a valid array,
    // while count stays as given and bounds the loops. The marks are zeroed by hand because a
    // default-constructed atomic has no defined value before C++20.
    explicit Reports(int32_t n) : count(n), marks(new std::atomic<uint8_t>[static_cast<size_t>(n > 0 ? n : 1)]) {
        for (int32_t i = 0; i < (n > 0 ? n : 1); ++i) marks[static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
    }
    // A negative index means all values; an index at or past count is dropped without waking
    // anyone. The store to any comes last and with release order, so that a reader who sees it
    // through an acquire also sees the mark behind it.
    void MarkValue(intptr_t index) noexcept {
        if (index < 0) all.store(true, std::memory_order_relaxed);
        else if (index < count) marks[static_cast<size_t>(index)].store(1, std::memory_order_relaxed);
        else return;
        any.store(true, std::memory_order_release);
    }
    // Same order as in MarkValue: the detail first, then the gate that publishes it.
    void MarkAttributes() noexcept {
        attributes.store(true, std::memory_order_relaxed);
        any.store(true, std::memory_order_release);
    }

    const int32_t count;
    std::unique_ptr<std::atomic<uint8_t>[]> marks;
    // The gate: ProcessReports looks at nothing else until this is set, so an idle timer tick
    // costs one exchange instead of a walk over the marks.
    std::atomic<bool> any{false};
    std::atomic<bool> all{false};
    std::atomic<bool> attributes{false};
};

namespace {

// Which host's reports go where. A handler enters a slot (users), finds the reports and
// leaves; closing takes the reports out and waits until nobody is inside, so a panel that is
// gone is never reached. No lock and no heap call on the reporting side.
struct ReportSlot {
    // Null means the slot is free. Claiming sets it first, closing clears it last.
    std::atomic<ZuPluginHost*> host{nullptr};
    std::atomic<ZuPluginParameters::Reports*> reports{nullptr};
    // Handlers currently inside the slot; closing waits for zero before the reports are freed.
    std::atomic<int32_t> users{0};
};
// Shared by the whole process: each panel with open reports occupies one slot, and OpenReports
// raises an error when none is left.
constexpr int32_t kReportSlots = 256;
ReportSlot gReportSlots[kReportSlots];

// Looks for the host's slot and runs f on its reports, stopping at the first match. f must not
// throw, since the function is noexcept, and must stay short, since CloseReports spins while it
// runs.
template <typename F>
void WithReports(ZuPluginHost& host, F&& f) noexcept {
    for (ReportSlot& slot : gReportSlots) {
        if (slot.host.load() != &host) continue;
        slot.users.fetch_add(1);
        // The host is checked again after entering, because the slot may have been freed and
        // claimed for another host between the first look and the increment. The default
        // sequentially consistent order matters here: either the closing side sees this user, or
        // this load sees the reports already taken out.
        if (slot.host.load() == &host)
            if (ZuPluginParameters::Reports* r = slot.reports.load()) f(*r);
        slot.users.fetch_sub(1);
        return;
    }
}

} // namespace

// host_ must be set before the call, since it is what claims the slot. Reports left open from an
// earlier host are closed first, so a panel holds at most one slot.
void ZuPluginParameters::OpenReports(int32_t count) {
    CloseReports();
    reports_ = std::make_unique<Reports>(count);
    for (ReportSlot& slot : gReportSlots) {
        // Reset on each round, because a failed compare_exchange writes the slot's current host
        // into it.
        ZuPluginHost* expected = nullptr;
        if (!slot.host.compare_exchange_strong(expected, host_)) continue;
        slot.reports.store(reports_.get());
        // Started only once the slot is complete; each tick reaches ProcessReports through
        // OnTimer.
        SetTimer(kReportPeriod);
        return;
    }
    // Dropped before the error is raised, so a later CloseReports does not search for a slot that
    // was not claimed.
    reports_.reset();
    ZuRaiseFixed(0, "Too many parameter panels.");
}

// Can be called repeatedly: without open reports it returns at once.
void ZuPluginParameters::CloseReports() {
    if (!reports_) return;
    for (ReportSlot& slot : gReportSlots) {
        if (slot.reports.load() != reports_.get()) continue;
        // From here a new handler finds no reports, but one already inside may still hold the raw
        // pointer, hence the wait that follows. The wait is short, as the handlers' callbacks only
        // store flags.
        slot.reports.store(nullptr);
        while (slot.users.load() != 0) std::this_thread::yield();
        // Released last: a null host offers the slot to other panels, which could claim it
        // immediately.
        slot.host.store(nullptr);
        break;
    }
    KillTimer();
    reports_.reset();
}

// Runs on the reporting thread and touches no control. The index is ignored because ProcessReports
// posts one event for the whole panel.
void ZuPluginParameters::OnAttributesChangedNotification(ZuPluginHost& host, intptr_t) {
    WithReports(host, [](Reports& r) { r.MarkAttributes(); });
    RaiseForce();
}

// Three reports for index 5 between two ticks set the same mark and end as one event, so a fast
// automation does not flood the queue. The value itself is not passed along; the control is simply
// asked to update.
void ZuPluginParameters::OnValueChangedNotification(ZuPluginHost& host, intptr_t index) {
    WithReports(host, [index](Reports& r) { r.MarkValue(index); });
    RaiseForce();
}

// The gate is cleared before the marks are read. A report arriving during the walk sets it again
// and is picked up by the next tick at the latest; clearing it afterwards could lose that report.
// At worst a tick finds the gate set and no marks left.
void ZuPluginParameters::ProcessReports() {
    Reports* r = reports_.get();
    if (!r || !r->any.exchange(false, std::memory_order_acquire)) return;
    ZuEventProcessor* processor = &ZuEventProcessor::Global();
    ZuObject* self = static_cast<ZuControl*>(this);
    if (r->attributes.exchange(false)) attributesChangedEvent.Post(processor, self);
    // Item -1 makes RefreshParameter lay out the whole parameter container instead of updating one
    // control.
    if (r->all.exchange(false)) valueChangedEvent.Post(processor, self, -1);
    for (int32_t i = 0; i < r->count; ++i)
        if (r->marks[static_cast<size_t>(i)].exchange(0, std::memory_order_relaxed))
            valueChangedEvent.Post(processor, self, i);
}

void ZuPluginParameters::OnTimer() { ProcessReports(); }

// -------------------------------------------------------------------------------------------

ZuPluginParameters::ZuPluginParameters(ZuControl* parent, const ZuString& name, bool scrollable)
    : ZuPanel(parent, name, false), scrollable_(scrollable) {
    // Without scrollable there is no scroller, and UsesFillContainer then answers true for
    // whatever plug-in is set.
    if (scrollable) scroller_ = new ZuScroller(this, ZuString("container"), ZuScroller::VerticalBar, 0);
    fillContainer_ = new ZuContainer(this, ZuString("fillcontainer"));
    // Both areas exist side by side for the panel's life; SetPlugin shows the one TargetArea picks
    // for the current plug-in.
    switchLayout_ = new ZuLayoutSwitch(this);
    if (scroller_) switchLayout_->Add(scroller_);
    switchLayout_->Add(fillContainer_);
    // The panel listens to its own events: ProcessReports posts them, and the controls are touched
    // only when they are delivered.
    valueChangedEvent.Connect(this, &ZuPluginParameters::RefreshParameter);
    attributesChangedEvent.Connect(this, &ZuPluginParameters::UpdateAllControls);
}

ZuPluginParameters::~ZuPluginParameters() {
    ZuGuardedVoid("ZuPluginParameters::~ZuPluginParameters", [&] { DetachPlugin(); });
    // Does nothing if DetachPlugin got that far. It must stay, because a slot still pointing at
    // the reports would outlive the panel.
    CloseReports();
}

int32_t ZuPluginParameters::GetLayoutVariant() { return variant_; }
// Hook for derived panels, called after a user's change and after a refresh reported by the
// effect, in both cases outside the lock blocks of this class.
void ZuPluginParameters::ParameterUpdated(int32_t) {}

// The answer depends on host_ and its description, so it can differ before and after host_
// changes.
bool ZuPluginParameters::UsesFillContainer() const noexcept {
    if (!scroller_) return true;
    const ZuPluginDescription* d = host_ ? host_->GetDescription() : nullptr;
    return d && d->HasFlag(ZuPluginDescription::FlagFillContainer);
}

// A missing scroller makes UsesFillContainer true, so the second test dereferences scroller_ only
// when it exists. A scroller without a container falls back to the fill container too.
ZuControl* ZuPluginParameters::TargetArea() const noexcept {
    if (UsesFillContainer() || !scroller_->container) return fillContainer_;
    return scroller_->container;
}

// Both tables hold plain pointers to controls, so they have to be emptied before those controls
// are deleted.
void ZuPluginParameters::ClearLookup() {
    for (auto& bucket : buckets_) bucket.RemoveAll();
    bucketTotal_ = 0;
    enableList_.RemoveAll();
}

// The low three bits choose the bucket: 5, 13 and 21 all land in bucket 5. Records arrive in
// display order, so the insertion sorts them: 21, 5, 13 is stored as 5, 13, 21, which the binary
// search in FindControl relies on.
void ZuPluginParameters::AddToBucket(int32_t index, ZuControl* control) {
    ZuList<Pair, 2>& bucket = buckets_[index & 7];
    int32_t at = bucket.Count();
    while (at > 0 && bucket[at - 1].index > index) --at;
    bucket.InsertAt(at, Pair{index, control});
    ++bucketTotal_;
}

// Finds the first entry not below index. In a bucket 5, 13, 21 a search for 13 narrows 0..3 to
// 0..1, then to position 1, and matches. Null for hidden records, action buttons and
// caption-button bools, which BuildControls does not enter.
ZuControl* ZuPluginParameters::FindControl(int32_t index) const noexcept {
    const ZuList<Pair, 2>& bucket = buckets_[index & 7];
    int32_t lo = 0, hi = bucket.Count();
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (bucket[mid].index < index) lo = mid + 1;
        else hi = mid;
    }
    return lo < bucket.Count() && bucket[lo].index == index ? bucket[lo].control : nullptr;
}

void ZuPluginParameters::UpdateParameterControl(int32_t index) {
    ZuScopedAccess access(LockOf(this), W);
    if (ZuControl* control = FindControl(index)) control->Update();
}

// Returns whether the focus was on a control that got deleted, so that SetPlugin can place it
// elsewhere. The lookup is cleared even without a host.
bool ZuPluginParameters::DetachPlugin() {
    ZuScopedAccess access(LockOf(this), W);
    ClearLookup();
    if (!host_) return false;
    ZuAudioEffectPluginHost* host = host_;
    // The handlers go first so that no new report starts, then CloseReports waits for those under
    // way, and only then are controls deleted.
    host->SetHandler(2, nullptr);
    host->SetHandler(3, nullptr);
    // Another panel may have put itself into the tag meanwhile; its entry is left alone. The cast
    // matches the pointer type SetPlugin stored.
    if (host->GetTags().Find(ZuEditorTag::EditorPanel) == static_cast<ZuControl*>(this))
        host->GetTags().Clear(ZuEditorTag::EditorPanel);
    // After this no report reaches the panel.
    CloseReports();
    // Must come before the area is cleared: the plug-in's own editor was opened on containers
    // inside it.
    host->CloseEditor(nullptr);
    // Has to be asked while host_ is still set, since the description's flag decides which area
    // holds the controls.
    ZuControl* area = TargetArea();
    const bool focusRemoved = area->ClearLayoutAndStyle(false);
    // The group records named the panels just deleted.
    if (ZuPluginDescription* d = host->GetDescription())
        for (int32_t i = 0; i < d->GetParameterCount(); ++i)
            if (ZuPluginParameter* r = d->GetParameter(i))
                if (r->type == P::TypeGroup) r->control = nullptr;
    parameterContainer_ = userContainer_ = rightContainer_ = nullptr;
    host_ = nullptr;
    return focusRemoved;
}

// Setting the current host again does nothing, and null only detaches. The panel needs a root by
// now, as its flags are read and written.
void ZuPluginParameters::SetPlugin(ZuAudioEffectPluginHost* host) {
    ZuScopedAccess access(LockOf(this), W);
    if (host == host_) return;
    const bool focusRemoved = DetachPlugin();
    const bool laidOut = root->GetFlag(ZuControlFlag::LaidOut);
    // Off while controls are created and deleted; the earlier value returns just before the single
    // Relayout at the end.
    root->SetFlag(ZuControlFlag::LaidOut, false);
    host_ = host;
    if (host) {
        ZuPluginDescription* d = host->GetDescription();
        if (!d) d = host->ReadDescription();
        ZuList<ZuPluginParameter*, 2> records;
        const int32_t count = d ? d->GetParameterCount() : 0;
        for (int32_t i = 0; i < count; ++i) records.Append(d->GetParameter(i));
        BuildControls(records, GetLayoutVariant());
        // Comes after the controls exist and before the handlers are hooked, so the first report
        // already finds its slot. The description's full count is used, as reports carry record
        // indices, hidden ones included.
        OpenReports(count);
        host->SetHandler(2, &ZuPluginParameters::OnAttributesChangedNotification);
        host->SetHandler(3, &ZuPluginParameters::OnValueChangedNotification);
        host->GetTags().Clear(ZuEditorTag::EditorPanel);
        host->GetTags().Set(ZuEditorTag::EditorPanel, ZuOwnedObject::NotOwned, static_cast<ZuControl*>(this));
        // The plug-in's editor gets the user container first and the right one second; the second
        // is null when the description does not split the area.
        editorParts_[0] = userContainer_;
        editorParts_[1] = rightContainer_;
        host->OpenEditor(editorParts_);
    }
    // Asked again because the new host's description may choose the other area.
    ZuControl* area = TargetArea();
    // The focused control is gone, so the focus moves to the tab stop before the area rather than
    // being lost.
    if (focusRemoved)
        if (ZuControl* previous = area->PreviousTabStop()) previous->SetFocus();
    if (area == fillContainer_) {
        switchLayout_->ShowOnly(fillContainer_, false);
        fillContainer_->InvalidateMinimalSize();
    } else {
        switchLayout_->ShowOnly(scroller_, false);
        scroller_->Update();
    }
    root->SetFlag(ZuControlFlag::LaidOut, laidOut);
    Relayout();
}

// Turns the records into controls under TargetArea and fills the lookup. It deletes no earlier
// controls, which is DetachPlugin's work, and it leaves the caller's list empty.
void ZuPluginParameters::BuildControls(ZuList<ZuPluginParameter*, 2>& records, int32_t variant) {
    ZuScopedAccess access(LockOf(this), W);
    ZuControl* target = TargetArea();
    const ZuPluginDescription* d = host_ ? host_->GetDescription() : nullptr;
    const uint32_t options = d ? d->flags : 0;

    // 1. Containers.
    if (options & 0x08) {
        ZuContainer* standard;
        ZuContainer* user;
        ZuContainer* right;
        if (options & 0x20) {
            auto* left = new ZuContainer(target, ZuString("left"));
            right = new ZuContainer(target, ZuString("right"));
            auto* columns = new ZuLayoutHorizontal(target);
            columns->Add(left);
            columns->Add(right);
            if (options & 0x10) right->layoutRatioX = 0;
            else left->SetFlag(ZuControlFlag::RatioFromMinimalSize, true), right->SetFlag(ZuControlFlag::RatioFromMinimalSize, true);
            standard = new ZuContainer(left, ZuString("standard"));
            user = new ZuContainer(left, ZuString("user"));
            auto* stack = new ZuLayoutVertical(left);
            stack->Add(standard);
            stack->Add(user);
        } else {
            standard = new ZuContainer(target, ZuString("standard"));
            user = new ZuContainer(target, ZuString("user"));
            right = new ZuContainer(target, ZuString("right"));
            if (options & 0x10) {
                (new ZuLayoutRight(target))->Add(right);
                auto* stack = new ZuLayoutVertical(target);
                stack->Add(standard);
                stack->Add(user);
            } else {
                auto* left = new ZuLayoutLeft(target);
                left->Add(standard);
                left->Add(user);
                target->SetClientControl(right);
            }
        }
        standard->layoutRatioY = 0;
        parameterContainer_ = standard;
        userContainer_ = user;
        rightContainer_ = right;
    } else {
        parameterContainer_ = userContainer_ = target;
        rightContainer_ = nullptr;
    }

    // 2. Nothing more without records.
    const int32_t n = records.Count();
    // Cleared before the early return, so an empty build leaves no entries of an earlier one. Past
    // that return n is at least 1, which order[0] below needs.
    ClearLookup();
    if (n == 0) {
        records.RemoveAll();
        return;
    }

    // 3. Order: each record moves at most once by its shift.
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    std::vector<uint8_t> visited(static_cast<size_t>(n), 0);
    // With A, B, C, D and a shift of +2 on A, the order becomes B, C, A, D. Position 0 now holds
    // B, which has not been looked at, so i stays put after a forward move. With -2 on D the
    // result is A, D, B, C, and i advances because the records pushed back were already handled.
    // The visited mark keeps a moved record from moving again, so the loop ends.
    for (int32_t i = 0; i < n;) {
        const int32_t p = order[static_cast<size_t>(i)];
        const int32_t s = records[p] ? ShiftOf(*records[p], variant) : 0;
        if (!visited[static_cast<size_t>(p)] && s != 0) {
            visited[static_cast<size_t>(p)] = 1;
            const int32_t to = std::clamp(i + s, 0, n - 1);
            if (to > i) std::rotate(order.begin() + i, order.begin() + i + 1, order.begin() + to + 1);
            else if (to < i) std::rotate(order.begin() + to, order.begin() + i, order.begin() + i + 1);
            if (s > 0) continue;
        }
        ++i;
    }

    // 4. Records ahead of a first group that joins its predecessor land in a main container.
    ZuLayoutSide* topLayout = nullptr;
    ZuControl* current = parameterContainer_;
    // Only the first visible group counts. If it wants to sit beside its predecessor, the records
    // ahead of it need a container of their own to be that neighbour; otherwise they go straight
    // into the parameter container.
    for (int32_t p : order) {
        const P* r = records[p];
        if (!r || r->HasFlag(P::FlagHidden) || r->type != P::TypeGroup) continue;
        if (r->HasFlag(P::FlagBesidePrevious)) {
            auto* main = new ZuContainer(parameterContainer_, ZuString("MainContainer"));
            topLayout = new ZuLayoutTop(parameterContainer_);
            topLayout->Add(main);
            current = main;
        }
        break;
    }

    // 5. The first grid.
    const int32_t firstColumns = std::max(1, records[order[0]] ? ColumnsOf(*records[order[0]], variant) : 1);
    auto* grid = new ZuLayoutGrid(current, 2 * firstColumns, 0);
    grid->columnGroupCount = 2;
    // The latest framed group. It stays the target for caption-button bools even when an unframed
    // group follows.
    ZuControl* captionHolder = nullptr;

    // 7. One control per record.
    for (int32_t i = 0; i < n; ++i) {
        // i is the place on screen, p the index in the description. Tags, lookup and reports use
        // p, so reordering does not disturb them.
        const int32_t p = order[static_cast<size_t>(i)];
        P* r = records[p];
        if (!r) continue;
        if (r->HasFlag(P::FlagHidden)) {
            // A group hidden since the last build names no panel of it.
            if (r->type == P::TypeGroup) r->control = nullptr;
            continue;
        }
        const int32_t columns = ColumnsOf(*r, variant);
        if (r->type == P::TypeGroup) {
            // 8. A group.
            const bool join = r->HasFlag(P::FlagBesidePrevious);
            const bool framed = r->HasFlag(P::FlagFramed);
            ZuControl* previous = current;
            if (previous != parameterContainer_) previous->DetectMinimalSize();
            // A new row starts unless the group joins an existing one.
            if (!join || !topLayout) {
                if (previous != parameterContainer_ && !join) previous->SetFlag(ZuControlFlag::Collapsable, false);
                topLayout = new ZuLayoutTop(parameterContainer_);
            }
            auto* group = new ZuPanel(parameterContainer_, Numbered("Group", i), framed);
            current = group;
            if (framed) captionHolder = group;
            if (join && previous != parameterContainer_) {
                previous->SetFlag(ZuControlFlag::Collapsable, false);
                // One ring per row: a collapse reaches every group of it, and destroying one
                // unlinks it. previous may be in a ring already (a row of three or more, or a
                // hidden group between two rows): the new group goes in behind it, since
                // pointing the two at each other left the older members on a loop without them,
                // which the unlinking walk never leaves.
                group->collapseGroup = previous->collapseGroup ? previous->collapseGroup : previous;
                // Done after the new group has taken over the old link. With A and B linked to
                // each other, C joining behind B takes B's link to A, then B points to C: A, B, C
                // and back to A.
                previous->collapseGroup = group;
            }
            group->minimalClientWidth = 195;
            // As high as its rows: a panel's default height would leave a gap under a short group.
            group->SetFlag(ZuControlFlag::ExactMinimalSize, true);
            group->SetCaption(r->name, ZuCaptionType::Small);
            // The record keeps a plain pointer to the panel, which is why DetachPlugin and a
            // hidden group reset it.
            r->control = group;
            group->SetFlag(ZuControlFlag::Collapsable, r->HasFlag(P::FlagCollapsible));
            topLayout->Add(group);
            if (join && !framed) new ZuLayoutOccupyBorder(group, 8, 0, 0, 0);
            // A group without a column count of its own uses that of the first record.
            grid = new ZuLayoutGrid(group, 2 * (columns > 0 ? columns : firstColumns), 0);
            grid->columnGroupCount = 2;
            // The caption button works directly on the record's bool, so that bool has to outlive
            // the panel's controls. The enable list remembers the pair, because the value can also
            // change without a click.
            if (bool* sw = r->g.switchValue) {
                auto* button = new ZuCaptionButton();
                button->content = ZuContent::FromStdIcon(kEnableIcon, 0);
                button->flags |= 0x02;
                button->switchedValue = sw;
                ZuEditorTag::SetIndex(button->attachments, ZuEditorTag::ParameterIndex, p);
                button->attachments.Set(ZuEditorTag::Group, ZuOwnedObject::NotOwned, group);
                button->itemEvent.Connect(this, &ZuPluginParameters::OnGroupSwitch);
                group->SetFlag(ZuControlFlag::ChildrenEnabled, *sw);
                group->AddCaptionButton(button);
                enableList_.Append(Switch{group, sw});
            }
            if (!r->help.IsEmpty()) {
                group->SetHelp(r->help);
            } else {
                group->SetFlag(ZuControlFlag::HelpContainer, true);
                group->SetCaptionFlags(7);
            }
            ZuEditorTag::SetIndex(group->attachments, ZuEditorTag::ParameterIndex, p);
            group->SetEnabled(r->HasFlag(P::FlagEnabled));
            // Groups are in the lookup as well, so a report for the group's index and a change of
            // its enabled flag reach it.
            AddToBucket(p, group);
            continue;
        }
        // A column count on a later record starts a new grid in the same container; the first
        // record's count is already used above. This happens before the type is examined, so even
        // a TypeNone record can start one.
        if (i > 0 && columns > 0) {
            grid = new ZuLayoutGrid(current, 2 * columns, 0);
            grid->columnGroupCount = variant == 1 ? 2 : 0;
        }
        ZuControl* control = nullptr;
        bool label = false;
        bool fromFactory = false;
        switch (r->type) {
        case P::TypeNone: continue;
        case P::TypeBool:
            // Without a framed group so far there is no caption to hold the button, and the bool
            // becomes an ordinary control.
            if (r->HasFlag(P::FlagCaptionButton) && captionHolder) {
                // Flips the bool only: no tag, no change handler, no lookup entry.
                auto* button = new ZuCaptionButton();
                button->content = ZuContent::FromString(r->name, kTextContent);
                button->flags |= 0x02;
                button->switchedValue = reinterpret_cast<bool*>(&r->b.current);
                button->helpText = r->help;
                captionHolder->AddCaptionButton(button);
                continue;
            }
            [[fallthrough]];
        case P::TypeFloat:
        case P::TypeInteger:
        case P::TypeEnum:
        case P::TypeText:
            // The factory also decides through label whether a separate caption text is wanted. If
            // it returns null the record gets no control.
            control = CreateParameterControl(*r, current, nullptr, label, variant);
            fromFactory = control != nullptr;
            break;
        // An action button stays out of the lookup, so value reports and UpdateAllControls pass it
        // by.
        case P::TypePlaceholder: {
            auto* button = new ZuButton(current, Numbered("Button", i), ZuContent::FromString(r->name, kTextContent));
            button->clickEvent.Connect(this, &ZuPluginParameters::OnButtonClick);
            if (!r->help.IsEmpty()) button->SetHelp(r->help);
            control = button;
            break;
        }
        default: continue;
        }
        if (!control) continue;
        if (fromFactory) AddToBucket(p, control);
        // With a label, text and control fill one cell each; without one, the control covers both,
        // so later records stay aligned in pairs. The text is named after the identifier: "Gain"
        // gives "GainLabel".
        if (fromFactory && label) {
            ZuString labelName = r->identifier;
            labelName += "Label";
            auto* text = new ZuStatic(current, labelName, ZuContent::FromString(r->name, variant == 1 ? 0x19 : kTextContent),
                                      false);
            text->layoutBorderX = 2;
            if (r->HasFlag(P::FlagEmphasised)) text->SetFont(ZuStdFont::Bold);
            control->linkedControl = text;
            if (variant == 1) {
                text->layoutPlacement = 0;
                text->layoutRatioX = 0;
            }
            grid->Add(text);
            grid->Add(control);
        } else {
            // Adding resets the span: it is set after, and the cell it covers skipped.
            grid->Add(control);
            grid->SetSpan(control, 2, true);
        }
        // The handlers find the record again through this tag alone, not through the control's
        // name or position.
        ZuEditorTag::SetIndex(control->attachments, ZuEditorTag::ParameterIndex, p);
        control->changeEvent.Connect(this, &ZuPluginParameters::OnControlChange);
        control->SetEnabled(r->HasFlag(P::FlagEnabled));
    }
    records.RemoveAll();
}

// -------------------------------------------------------------------------------------------
// Change roads

namespace {
// Null for a missing host or description and for an index outside the table, so callers need only
// this one check.
ZuPluginParameter* RecordOf(ZuAudioEffectPluginHost* host, intptr_t index) noexcept {
    ZuPluginDescription* d = host ? host->GetDescription() : nullptr;
    if (!d || index < 0 || index >= d->GetParameterCount()) return nullptr;
    return d->GetParameter(static_cast<int32_t>(index));
}
} // namespace

// The lock covers the record and the host's notification; p is copied out so that ParameterUpdated
// and the event run after it is released.
void ZuPluginParameters::OnControlChange(ZuOnNotifyParams* params) {
    auto* control = dynamic_cast<ZuControl*>(params->sender);
    if (!control) return;
    int32_t p;
    {
        ZuScopedAccess access(LockOf(this), R);
        const intptr_t index = ZuEditorTag::GetIndex(control->attachments, ZuEditorTag::ParameterIndex);
        ZuPluginParameter* r = RecordOf(host_, index);
        if (!r) return;
        p = static_cast<int32_t>(index);
        // The record's text is updated before the host is told, so whoever reads the record on
        // that notification gets the new string.
        if (r->type == P::TypeText)
            if (auto* edit = dynamic_cast<ZuEdit*>(control)) r->text = edit->GetText();
        host_->NotifyParameterChanged(p);
    }
    ParameterUpdated(p);
    parameterChangeEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuControl*>(this),
                              ZuPluginParameterChange{control, p});
    RaiseForce();
}

// Follows the same road as OnControlChange, but the event carries a null control, since a caption
// button is not a control of the lookup.
void ZuPluginParameters::OnGroupSwitch(ZuOnItemParams<ZuCaptionButton*>* params) {
    ZuCaptionButton* button = params->item;
    if (!button) return;
    int32_t p;
    {
        ZuScopedAccess access(LockOf(this), R);
        const intptr_t index = ZuEditorTag::GetIndex(button->attachments, ZuEditorTag::ParameterIndex);
        auto* group = dynamic_cast<ZuControl*>(button->attachments.Find(ZuEditorTag::Group));
        if (!host_ || !group || !RecordOf(host_, index)) return;
        p = static_cast<int32_t>(index);
        // A button without a bound bool counts as switched on.
        group->SetFlag(ZuControlFlag::ChildrenEnabled, button->switchedValue ? *button->switchedValue : true);
        group->Invalidate();
        group->Relayout();
        host_->NotifyParameterChanged(p);
    }
    ParameterUpdated(p);
    parameterChangeEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuControl*>(this),
                              ZuPluginParameterChange{nullptr, p});
    RaiseForce();
}

void ZuPluginParameters::OnButtonClick(ZuOnClickParams* params) {
    auto* button = dynamic_cast<ZuControl*>(params->sender);
    if (!button) return;
    ZuScopedAccess access(LockOf(this), R);
    if (!host_) return;
    const intptr_t index = ZuEditorTag::GetIndex(button->attachments, ZuEditorTag::ParameterIndex);
    // Only a button record of the table: another index or kind calls nothing.
    ZuPluginParameter* r = RecordOf(host_, index);
    if (!r || r->type != P::TypePlaceholder || !r->action) return;
    // The action runs while the shared lock is still held and receives the record's index.
    r->action(static_cast<int32_t>(index));
}

// Receives what ProcessReports posted. A negative index lays out the container and skips
// ParameterUpdated, as no single parameter is meant; otherwise the exclusive lock is released
// again before ParameterUpdated runs.
void ZuPluginParameters::RefreshParameter(ZuOnItemParams<int32_t>* params) {
    const int32_t index = params->item;
    if (index < 0) {
        ZuScopedAccess access(LockOf(this), W);
        if (parameterContainer_) parameterContainer_->Relayout();
        return;
    }
    UpdateParameterControl(index);
    ParameterUpdated(index);
}

// Reads switches and enabled flags afresh from the records, since the report does not say which of
// them changed. An event may still be delivered after the host was detached, hence the test of
// host_.
void ZuPluginParameters::UpdateAllControls(ZuOnNotifyParams*) {
    ZuScopedAccess access(LockOf(this), W);
    if (!host_) return;
    if (!UsesFillContainer() && scroller_) scroller_->Update();
    for (const Switch& s : enableList_) {
        s.group->SetFlag(ZuControlFlag::ChildrenEnabled, *s.value);
        s.group->Invalidate();
    }
    ZuPluginParameterTable* d = host_->GetDescription();
    const int32_t count = d ? d->GetParameterCount() : 0;
    for (int32_t i = 0; i < count; ++i)
        if (ZuControl* control = FindControl(i))
            if (ZuPluginParameter* r = d->GetParameter(i)) control->SetEnabled(r->HasFlag(P::FlagEnabled));
}

void ZuPluginParameters::UpdatePlacement() {
    ZuPanel::UpdatePlacement();
    // Reads the bools again at each placement, so a switch changed without its button still takes
    // effect.
    for (const Switch& s : enableList_) s.group->SetFlag(ZuControlFlag::ChildrenEnabled, *s.value);
}

// -------------------------------------------------------------------------------------------
// The adapter's panel

namespace {
// The pointer must have been converted from ZuAdapterEditorLink*. The panel has more than one base
// class, and the address of another base would be misread here.
void UpdatePanelControl(void* panel, int32_t index) {
    static_cast<ZuAdapterEditorLink*>(panel)->ParameterChanged(index);
}
} // namespace

// Sets one process-wide hook; repeating it stores the same function again.
void ZuInstallEditorHooks() noexcept { ZuParameterAdapters::ParameterBase::SetPanelUpdateHook(&UpdatePanelControl); }

// owner must not be null, as its index map is borrowed here. No plug-in is set yet: SetPlugin
// calls the virtual GetLayoutVariant, whose override is not in effect while the base class is
// being constructed.
ZuAdapterEditor::PluginParametersExt::PluginParametersExt(
    ZuControl* parent, const ZuString& name, bool scrollable, ZuAudioEffectPluginToAudioPluginAdapter* owner)
    : ZuPluginParameters(parent, name, scrollable), owner_(owner), automation_(&owner->GetParameterIndexMap()) {
    ZuInstallEditorHooks();
}

ZuAdapterEditor::PluginParametersExt::~PluginParametersExt() {
    // Unregisters only if the owner still names this panel, so a newer panel stays registered. The
    // base destructor detaches the host afterwards.
    if (owner_ && owner_->GetParameterPanel() == static_cast<ZuAdapterEditorLink*>(this))
        owner_->SetParameterPanel(nullptr);
}

// The panel is registered last, when controls and lookup are complete, so a parameter update from
// the owner does not meet a half-built panel.
void ZuAdapterEditor::PluginParametersExt::Attach() {
    SetPlugin(owner_->GetHost());
    effect_ = owner_->GetEffect();
    owner_->SetParameterPanel(this);
}

// Mode 1 selects the second set of columns and shifts in BuildControls.
int32_t ZuAdapterEditor::PluginParametersExt::GetLayoutVariant() {
    return owner_ ? owner_->GetEditorMode() : 0;
}

// Runs for the user's changes and for values the effect reports, so both send automation. A
// parameter without an adapter in the map is skipped.
void ZuAdapterEditor::PluginParametersExt::ParameterUpdated(int32_t index) {
    void* adapter = automation_ ? automation_->Find(index) : nullptr;
    if (adapter) static_cast<ZuParameterAdapters::ParameterBase*>(adapter)->SendAllAutomation();
}
