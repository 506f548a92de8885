#include "plugin/host/ZuAudioPlugin.h"
#include "plugin/ZuPluginParameter.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "module/ZuWindows.h"

#include <cmath>
#include <cstring>

ZuString ZuJoinNames(const ZuString& first, const ZuString& second) {
    if (first.IsEmpty()) return second;
    if (second.IsEmpty()) return first;
    ZuString joined = first;
    joined += " - ";
    joined += second;
    return joined;
}

// ---------------------------------------------------------------------------------------------
// Routing host indices

ZuAudioPlugin::AutomationAdapter* ZuAudioPlugin::FindAutomationAdapter(int32_t index, int32_t* local) {
    const int32_t n = adapters_.Count();
    if (n == 0) return nullptr;
    // The last adapter whose first host index is not above index (adapters without
    // parameters share their first index with the next one).
    int32_t found = lastFound_.load(std::memory_order_relaxed);
    if (found >= 0 && found < n && adapters_[found]->firstHostIndex <= index &&
        (found + 1 == n || adapters_[found + 1]->firstHostIndex > index)) {
        AutomationAdapter* a = adapters_[found];
        if (local) *local = index - a->firstHostIndex;
        return a;
    }
    int32_t lo = 0, hi = n - 1;
    found = 0;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        if (adapters_[mid]->firstHostIndex <= index) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    lastFound_.store(found, std::memory_order_relaxed);
    AutomationAdapter* a = adapters_[found];
    if (local) *local = index - a->firstHostIndex;
    return a;
}

namespace {

// An index outside the numbered parameters gets the operation's default before any lookup.
template <typename R, typename Body>
R Route(ZuAudioPlugin& plugin, const char* place, int32_t index, R failure, Body&& body) {
    return ZuGuarded(place, failure, [&]() -> R {
        if (index < 0 || index >= plugin.GetAllParameterCount()) return failure;
        int32_t local = 0;
        ZuAudioPlugin::AutomationAdapter* a = plugin.FindAutomationAdapter(index, &local);
        if (!a) return failure;
        return body(*a, local);
    });
}

} // namespace

int32_t ZuAudioPlugin::GetParameterCount() { return hostParameters_; }

void ZuAudioPlugin::UpdateAllParameters() {}

void ZuAudioPlugin::SetParameter(int32_t index, double value, bool quiet) {
    Route(*this, "ZuAudioPlugin::SetParameter", index, 0, [&](AutomationAdapter& a, int32_t l) {
        a.SetParameter(l, value, quiet);
        return 0;
    });
}

void ZuAudioPlugin::SetParameterIfChanged(int32_t index, double value, bool quiet) {
    Route(*this, "ZuAudioPlugin::SetParameterIfChanged", index, 0, [&](AutomationAdapter& a, int32_t l) {
        if (std::fabs(a.GetParameter(l) - value) > 1e-7) a.SetParameter(l, value, quiet);
        return 0;
    });
}

double ZuAudioPlugin::GetParameter(int32_t index) {
    // Whatever an adapter derives its value from, the host reads a finite value in 0 ... 1.
    return Route(*this, "ZuAudioPlugin::GetParameter", index, 0.0, [&](AutomationAdapter& a, int32_t l) {
        const double v = a.GetParameter(l);
        return v >= 0.0 ? (v <= 1.0 ? v : 1.0) : 0.0;
    });
}

ZuString ZuAudioPlugin::GetParameterName(int32_t index) {
    return Route(*this, "ZuAudioPlugin::GetParameterName", index, ZuString(), [&](AutomationAdapter& a, int32_t l) {
        ZuString prefix = ZuJoinNames(a.prefix, a.GetParameterSection(l));
        if (prefix.IsEmpty()) return a.GetParameterName(l);
        prefix += " ";
        prefix += a.GetParameterName(l);
        return prefix;
    });
}

ZuString ZuAudioPlugin::GetParameterNameWithoutSection(int32_t index) {
    if (adapters_.IsEmpty()) return GetParameterName(index);
    return Route(*this, "ZuAudioPlugin::GetParameterNameWithoutSection", index, ZuString(),
                 [&](AutomationAdapter& a, int32_t l) { return a.GetParameterNameWithoutSection(l); });
}

ZuString ZuAudioPlugin::GetParameterSection(int32_t index) {
    return Route(*this, "ZuAudioPlugin::GetParameterSection", index, ZuString(),
                 [&](AutomationAdapter& a, int32_t l) { return ZuJoinNames(a.prefix, a.GetParameterSection(l)); });
}

ZuString ZuAudioPlugin::GetParameterID(int32_t index) {
    return Route(*this, "ZuAudioPlugin::GetParameterID", index, ZuString(), [&](AutomationAdapter& a, int32_t l) {
        if (a.prefix.IsEmpty()) return a.GetParameterID(l);
        ZuString id = a.prefix;
        id += " ";
        id += a.GetParameterID(l);
        return id;
    });
}

ZuString ZuAudioPlugin::GetParameterValueName(int32_t index) {
    return Route(*this, "ZuAudioPlugin::GetParameterValueName", index, ZuString(),
                 [&](AutomationAdapter& a, int32_t l) { return a.GetParameterValueName(l); });
}

ZuString ZuAudioPlugin::GetParameterValueNameFrom01(int32_t index, double value) {
    return Route(*this, "ZuAudioPlugin::GetParameterValueNameFrom01", index, ZuString(),
                 [&](AutomationAdapter& a, int32_t l) { return a.GetParameterValueNameFrom01(l, value); });
}

double ZuAudioPlugin::ParseParameterValueName(int32_t index, const ZuString& text) {
    return Route(*this, "ZuAudioPlugin::ParseParameterValueName", index, 0.0,
                 [&](AutomationAdapter& a, int32_t l) { return a.ParseParameterValueName(l, text); });
}

ZuString ZuAudioPlugin::GetParameterUnitsName(int32_t index) {
    return Route(*this, "ZuAudioPlugin::GetParameterUnitsName", index, ZuString(),
                 [&](AutomationAdapter& a, int32_t l) { return a.GetParameterUnitsName(l); });
}

int32_t ZuAudioPlugin::GetParameterType(int32_t index) {
    return Route(*this, "ZuAudioPlugin::GetParameterType", index, 1,
                 [&](AutomationAdapter& a, int32_t l) { return a.GetParameterType(l); });
}

double ZuAudioPlugin::GetParameterDefaultValue(int32_t index) {
    return Route(*this, "ZuAudioPlugin::GetParameterDefaultValue", index, 0.5,
                 [&](AutomationAdapter& a, int32_t l) { return a.GetParameterDefaultValue(l); });
}

void ZuAudioPlugin::SendAllParametersToHost() {
    if (!hostAdapter_) return;
    const int32_t n = GetParameterCount();
    for (int32_t i = 0; i < n; ++i) hostAdapter_->SendAutomation(i, GetParameter(i));
}

// ---------------------------------------------------------------------------------------------
// Adapters and numbering

void ZuAudioPlugin::AddAutomationAdapter(AutomationAdapter* adapter) {
    if (!adapter) return;
    ZuScopedLock update(updateLock_);
    adapters_.Append(adapter);
    idTableBuilt_ = false;
}

void ZuAudioPlugin::BuildInterpolationTable() {
    ZuScopedLock processing(processingLock_);
    if (sortAdapters_) {
        ZuScopedLock update(updateLock_);
        // Insertion sort: stable, and the list is short.
        for (int32_t i = 1; i < adapters_.Count(); ++i) {
            int32_t j = i;
            while (j > 0 && adapters_[j - 1]->tag > adapters_[j]->tag) {
                adapters_.Swap(j - 1, j);
                --j;
            }
        }
    }
    int32_t all = 0, host = 0;
    bool anySmoothed = false;
    for (AutomationAdapter* a : adapters_) {
        for (int32_t l = 0; l < a->parameterCount && !anySmoothed; ++l)
            if (a->IsParameterSmoothed(l)) anySmoothed = true;
        a->firstHostIndex = all;
        all += a->parameterCount;
        if (!a->hidden) host += a->parameterCount;
    }
    allParameters_ = all;
    hostParameters_ = host;
    interpolation_.RemoveAll();
    smoothed_.RemoveAll();
    watch_.RemoveAll();
    unrecorded_.RemoveAll();
    unrecordedValues_.RemoveAll();
    scanSettled_ = false;
    movingCount_ = 0;
    idTableBuilt_ = false;
    if (!anySmoothed) return;
    for (int32_t p = 0; p < adapters_.Count(); ++p) {
        AutomationAdapter* a = adapters_[p];
        for (int32_t l = 0; l < a->parameterCount; ++l) {
            InterpolationRecord r;
            r.adapter = p;
            r.local = l;
            r.smoothed = a->IsParameterSmoothed(l);
            if (r.smoothed) {
                smoothed_.Append(interpolation_.Count());
                SmoothedWatch w;
                w.record = a->GetFloatValueRecord(l);
                r.last = SmoothedValue(r, &w);
                if (!w.record) {
                    const int32_t position = watch_.Count();
                    UnrecordedRun* last = unrecorded_.Count() > 0 ? &unrecorded_[unrecorded_.Count() - 1] : nullptr;
                    const bool follows = last && last->position + last->count == position &&
                                         interpolation_[smoothed_[last->position]].adapter == p &&
                                         interpolation_[smoothed_[last->position]].local + last->count == l;
                    if (follows) ++last->count;
                    else unrecorded_.Append(UnrecordedRun{position, 1, a});
                    unrecordedValues_.Append(0.0);
                }
                watch_.Append(w);
            }
            interpolation_.Append(r);
        }
    }
    moving_.RemoveAll();
    moving_.AppendRepeated(smoothed_.Count(), 0);
    movingCount_ = 0;
}

void ZuAudioPlugin::DestroyTemporaryAutomationAdapters() {
    ZuGuardedVoid("ZuAudioPlugin::DestroyTemporaryAutomationAdapters", [&] {
        updateThread_.CancelPending();
        idTableBuilt_ = false;
        ZuScopedLock processing(processingLock_);
        ZuScopedLock update(updateLock_);
        LowerEditorMarks();
        // The records name adapters by position: none survive until the table is rebuilt.
        interpolation_.RemoveAll();
        smoothed_.RemoveAll();
        watch_.RemoveAll();
        unrecorded_.RemoveAll();
        unrecordedValues_.RemoveAll();
        scanSettled_ = false;
        movingCount_ = 0;
        for (int32_t i = adapters_.Count() - 1; i >= 0; --i) {
            AutomationAdapter* a = adapters_[i];
            if (!a->hidden) continue;
            adapters_.RemoveAt(i);
            if (a->owned) delete a;
        }
    });
}

void ZuAudioPlugin::ClearAutomationAdapters() {
    ZuGuardedVoid("ClearAutomationAdapters", [&] { updateThread_.StopAndWait(); });
    ZuScopedLock processing(processingLock_);
    ZuScopedLock update(updateLock_);
    LowerEditorMarks();
    interpolation_.RemoveAll();
    smoothed_.RemoveAll();
    watch_.RemoveAll();
    unrecorded_.RemoveAll();
    unrecordedValues_.RemoveAll();
    scanSettled_ = false;
    movingCount_ = 0;
    for (int32_t i = adapters_.Count() - 1; i >= 0; --i) {
        AutomationAdapter* a = adapters_[i];
        adapters_.RemoveAt(i);
        if (a->owned) delete a;
    }
    adapters_.RemoveAll();
    allParameters_ = 0;
    hostParameters_ = 0;
    idTableBuilt_ = false;
}

// ---------------------------------------------------------------------------------------------
// Identifiers

void ZuAudioPlugin::ClearIdTable() {
    for (ZuList<IdEntry>& bucket : idBuckets_) bucket.RemoveAll();
    idCount_ = 0;
}

void ZuAudioPlugin::BuildIdTable() {
    ClearIdTable();
    for (int32_t i = 0; i < allParameters_; ++i) {
        IdEntry e;
        e.id = GetParameterID(i);
        e.index = i;
        ZuList<IdEntry>& bucket = idBuckets_[static_cast<uint32_t>(e.id.Hash()) & (kIdBuckets - 1)];
        int32_t lo = 0, hi = bucket.Count();
        while (lo < hi) {
            const int32_t mid = (lo + hi) / 2;
            if (bucket[mid].id.CompareNoCase(e.id) <= 0) lo = mid + 1;
            else hi = mid;
        }
        bucket.InsertAt(lo, e);
        ++idCount_;
    }
    idTableBuilt_ = true;
}

int32_t ZuAudioPlugin::FindInBucket(const ZuString& id) const {
    const ZuList<IdEntry>& bucket = idBuckets_[static_cast<uint32_t>(id.Hash()) & (kIdBuckets - 1)];
    int32_t lo = 0, hi = bucket.Count() - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const int32_t c = bucket[mid].id.CompareNoCase(id);
        if (c == 0) return bucket[mid].index;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

int32_t ZuAudioPlugin::FindParameterByID(const ZuString& id) {
    return ZuGuarded("ZuAudioPlugin::FindParameterByID", -1, [&] {
        if (id.IsEmpty()) return 0;
        if (!idTableBuilt_) BuildIdTable();
        const int32_t found = FindInBucket(id);
        if (found >= 0) return found;
        return FindInBucket(ZuString("Band 1 ").Concat(id));
    });
}

int32_t ZuAudioPlugin::FindParameterBySimilarID(const ZuString& id) {
    const int32_t exact = FindParameterByID(id);
    if (exact >= 0) return exact;
    return ZuGuarded("ZuAudioPlugin::FindParameterBySimilarID", 0, [&] {
        int32_t best = 0, bestScore = 0;
        for (int32_t i = 1; i < allParameters_; ++i) {
            const int32_t score = id.MatchScore(GetParameterID(i));
            if (score > bestScore) {
                bestScore = score;
                best = i;
            }
        }
        return best;
    });
}

// ---------------------------------------------------------------------------------------------
// Smoothing

namespace {
inline bool SameBits(double a, double b) noexcept { return std::memcmp(&a, &b, sizeof a) == 0; }
// Whether v lies nearer to a than to b (an adapter's value may not give back a write bit for bit).
inline bool Nearer(double v, double a, double b) noexcept { return std::fabs(v - a) < std::fabs(v - b); }
} // namespace

namespace {
// A watch's record fields as they were at its read, bit for bit: -0 and 0, or two NaNs, are asked
// again. A template, as the watch type is the frame's private one.
template <typename Watch> inline bool SameFieldsOf(const Watch& w) noexcept {
    const ZuPluginParameter& p = *w.record;
    return w.seen && SameBits(ZuRelaxedLoad(p.f.current), w.current) && SameBits(p.f.minimum, w.minimum) &&
           SameBits(p.f.maximum, w.maximum) && p.scale == w.scale;
}
} // namespace

double ZuAudioPlugin::SmoothedValue(InterpolationRecord& r, SmoothedWatch* w, bool* unchanged) {
    const ZuPluginParameter* p = w ? w->record : nullptr;
    if (unchanged) *unchanged = false;
    if (!p) return adapters_[r.adapter]->GetParameter(r.local);
    if (SameFieldsOf(*w)) {
        if (unchanged) *unchanged = true;
        return w->value;
    }
    w->current = ZuRelaxedLoad(p->f.current);
    w->minimum = p->f.minimum;
    w->maximum = p->f.maximum;
    w->scale = p->scale;
    w->value = adapters_[r.adapter]->GetParameter(r.local);
    w->seen = true;
    return w->value;
}

void ZuAudioPlugin::NoteStamps(bool own) {
    for (UnrecordedRun& run : unrecorded_) {
        const uint64_t stamp = run.adapter->GetChangeStamp();
        if (stamp == 0) continue;
        if (!own && stamp != run.noted) run.outside = true;
        run.noted = stamp;
    }
}

bool ZuAudioPlugin::TakeOwnRun(UnrecordedRun& run, double* values) {
    AutomationAdapter* a = run.adapter;
    const uint64_t stamp = a->GetChangeStamp();
    if (stamp == 0 || run.outside || stamp != run.noted) return false;
    run.stamp = stamp;
    run.settled = true;
    // Records that neither ramp nor step want their values only when an outside change ramps
    // from them: an adapter that keeps them is asked then.
    if (run.quiet && a->KeepParameters(stamp)) {
        run.kept = stamp;
        return true;
    }
    run.kept = 0;
    const InterpolationRecord& first = interpolation_[smoothed_[run.position]];
    a->GetParameters(first.local, run.count, values);
    for (int32_t k = 0; k < run.count; ++k) {
        InterpolationRecord& r = interpolation_[smoothed_[run.position + k]];
        r.target = values[k];
        r.last = values[k];
        r.step = 0;
        r.interpolating = false;
        watch_[run.position + k].settled = false;
    }
    run.quiet = true;
    return true;
}

void ZuAudioPlugin::ReadKeptRun(UnrecordedRun& run, double* values) {
    run.quiet = false;
    if (run.kept == 0) return;
    const uint64_t stamp = run.kept;
    run.kept = 0;
    AutomationAdapter* a = run.adapter;
    const int32_t local = interpolation_[smoothed_[run.position]].local;
    // No longer kept (its object was replaced): the values as they stand, so nothing ramps.
    if (!a->GetKeptParameters(stamp, local, run.count, values)) a->GetParameters(local, run.count, values);
    for (int32_t k = 0; k < run.count; ++k) {
        InterpolationRecord& r = interpolation_[smoothed_[run.position + k]];
        r.target = values[k];
        r.last = values[k];
    }
}

bool ZuAudioPlugin::InterpolationPrepare(int32_t count) {
    return ZuGuarded("ZuAudioPlugin::InterpolationPrepare", false, [&] {
        const bool watched = watch_.Count() == smoothed_.Count();
        const int32_t records = smoothed_.Count();
        // Read before the records: a store that lands after this read moves the count past it.
        const uint64_t changes = ZuRelaxedChangeCount();
        if (interpolationReseed_) {
            interpolationReseed_ = false;
            scanSettled_ = false;
            for (int32_t i = 0; i < records; ++i) {
                InterpolationRecord& r = interpolation_[smoothed_[i]];
                SmoothedWatch* w = watched ? &watch_[i] : nullptr;
                r.last = SmoothedValue(r, w);
                if (w) w->settled = false;
            }
            for (UnrecordedRun& run : unrecorded_) {
                run.settled = false;
                run.kept = 0;
                run.quiet = false;
            }
            return false;
        }
        bool any = false;
        bool settled = watched;
        // The records a scan writes are listed: one it passes over is settled (its last value is its
        // target and it does not ramp), so the ramp's set-up below looks at the listed alone. The
        // settled look passes over all float records, of which one may not ramp and still be short
        // of its target: after such a scan the set-up looks at every record.
        bool listed = moving_.Count() >= records;
        int32_t touched = 0;
        bool leftShort = false;
        auto list = [&](int32_t position) {
            if (listed) moving_[touched++] = smoothed_[position];
        };
        // What a visit writes for a target: the record's own target, step and flag.
        auto take = [&](InterpolationRecord& r, double target) {
            r.target = target;
            r.step = r.target - r.last;
            r.interpolating = std::fabs(r.step) > 0.00001;
            any = any || r.interpolating;
        };
        auto visit = [&](int32_t i) {
            SmoothedWatch* w = watched ? &watch_[i] : nullptr;
            // A settled record whose fields are as they were: its target, step and flag already are
            // what the lines below would write.
            if (w && w->settled && SameFieldsOf(*w)) return;
            InterpolationRecord& r = interpolation_[smoothed_[i]];
            bool unchanged = false;
            const double target = SmoothedValue(r, w, &unchanged);
            if (unchanged && w->settled) return;
            list(i);
            r.target = target;
            r.step = r.target - r.last;
            r.interpolating = std::fabs(r.step) > 0.00001;
            any = any || r.interpolating;
            if (w) w->settled = w->record && !r.interpolating && SameBits(r.target, r.last) && SameBits(r.step, 0.0);
            // A record that does not ramp keeps its target while its fields stand, and its step
            // is read only while it ramps: the settled look may pass over it (its last value
            // may still differ from the target by less than a ramp's least step).
            if (w && w->record && r.interpolating) settled = false;
            if (w && w->record && !r.interpolating && !w->settled) leftShort = true;
        };
        if (changeSignal_ && scanSettled_ && changes == scannedChanges_ && watched) {
            // No record field moved since a scan that left every record settled: those records
            // would all be passed over; the adapters without a record are asked as always.
            // Each run read in one call, with the values its adapter's GetParameter gives.
            double* values = unrecordedValues_.Count() > 0 ? &unrecordedValues_[0] : nullptr;
            listed = listed && !scanLeftShort_;
            for (UnrecordedRun& run : unrecorded_) {
                AutomationAdapter* a = run.adapter;
                // Unchanged values of settled records: a visit would write what they hold.
                const uint64_t stamp = a->GetChangeStamp();
                if (stamp != 0 && stamp == run.stamp && run.settled) continue;
                const InterpolationRecord& first = interpolation_[smoothed_[run.position]];
                if (TakeOwnRun(run, values)) continue;
                run.outside = false;
                ReadKeptRun(run, values);
                a->GetParameters(first.local, run.count, values);
                bool calm = true;
                for (int32_t k = 0; k < run.count; ++k) {
                    InterpolationRecord& r = interpolation_[smoothed_[run.position + k]];
                    list(run.position + k);
                    take(r, values[k]);
                    watch_[run.position + k].settled = false;
                    calm = calm && !r.interpolating && SameBits(r.target, r.last);
                }
                run.stamp = stamp;
                run.settled = calm;
            }
        } else {
            constexpr int32_t kAhead = 16; // the records lie apart in memory: their fields are fetched ahead
            double* values = unrecordedValues_.Count() > 0 ? &unrecordedValues_[0] : nullptr;
            for (UnrecordedRun& run : unrecorded_) {
                run.settled = false;
                run.own = watched && TakeOwnRun(run, values);
                if (run.own) continue;
                if (watched) run.outside = false;
                ReadKeptRun(run, values);
            }
            // The runs lie in position order: the scan passes over those taken as the plug-in's own.
            int32_t next = 0;
            for (int32_t i = 0; i < records; ++i) {
                if (watched && i + kAhead < records)
                    if (const ZuPluginParameter* ahead = watch_[i + kAhead].record) __builtin_prefetch(&ahead->f);
                if (next < unrecorded_.Count() && unrecorded_[next].position == i) {
                    const UnrecordedRun& run = unrecorded_[next++];
                    if (run.own) {
                        i += run.count - 1;
                        continue;
                    }
                }
                visit(i);
            }
            scanSettled_ = settled;
            scanLeftShort_ = leftShort;
            scannedChanges_ = changes;
        }
        if (!any || count <= 1) return false;
        // The records that move stay listed (in place: a record's new place is never after its
        // old one), so the sub-blocks and the finish visit them alone.
        movingCount_ = 0;
        const bool fits = moving_.Count() >= records;
        const int32_t visited = listed ? touched : records;
        for (int32_t i = 0; i < visited; ++i) {
            const int32_t k = listed ? moving_[i] : smoothed_[i];
            InterpolationRecord& r = interpolation_[k];
            AutomationAdapter* a = adapters_[r.adapter];
            if (r.interpolating) {
                if (fits) moving_[movingCount_++] = k;
                r.step /= count;
                r.current = r.last;
                a->SetParameterAlternate(r.local, true);
                a->SetParameter(r.local, r.current, true);
                r.tookStep = Nearer(a->GetParameter(r.local), r.current, r.target);
            } else {
                r.last = r.target;
            }
        }
        UpdateAllParameters();
        // A record whose adapter showed the ramp's first step, but shows its target again once
        // the effect prepared, holds a value the effect derives itself (a shape it rebuilds from
        // other parameters): the steps never reach the signal, so it needs no sub-blocks. An
        // adapter that keeps the steps apart (an alternate value) shows the target throughout.
        bool still = false;
        int32_t kept = 0;
        const int32_t moving = fits ? movingCount_ : smoothed_.Count();
        for (int32_t i = 0; i < moving; ++i) {
            const int32_t k = fits ? moving_[i] : smoothed_[i];
            InterpolationRecord& r = interpolation_[k];
            if (!r.interpolating) continue;
            AutomationAdapter* a = adapters_[r.adapter];
            if (r.tookStep && Nearer(a->GetParameter(r.local), r.target, r.current)) {
                r.interpolating = false;
                r.last = r.target;
                a->SetParameterAlternate(r.local, false);
                continue;
            }
            still = true;
            if (fits) moving_[kept++] = k;
        }
        if (fits) movingCount_ = kept;
        return still;
    });
}

void ZuAudioPlugin::InterpolationProcess(int32_t length) {
    ZuGuardedVoid("ZuAudioPlugin::InterpolationProcess", [&] {
        const bool listed = moving_.Count() >= smoothed_.Count();
        const int32_t n = listed ? movingCount_ : smoothed_.Count();
        for (int32_t i = 0; i < n; ++i) {
            InterpolationRecord& r = interpolation_[listed ? moving_[i] : smoothed_[i]];
            if (!r.interpolating) continue;
            r.current += length * r.step;
            ZuGuardedVoid("ZuAudioPlugin::InterpolationProcess",
                          [&] { adapters_[r.adapter]->SetParameter(r.local, r.current, true); });
        }
        UpdateAllParameters();
    });
}

void ZuAudioPlugin::InterpolationFinish() {
    ZuGuardedVoid("ZuAudioPlugin::InterpolationFinish", [&] {
        // The records that did not move took their targets in InterpolationPrepare.
        const bool listed = moving_.Count() >= smoothed_.Count();
        const int32_t n = listed ? movingCount_ : smoothed_.Count();
        for (int32_t i = 0; i < n; ++i) {
            InterpolationRecord& r = interpolation_[listed ? moving_[i] : smoothed_[i]];
            r.last = r.target;
            if (!r.interpolating) continue;
            AutomationAdapter* a = adapters_[r.adapter];
            a->SetParameterAlternate(r.local, false);
            a->SetParameter(r.local, r.target, true);
        }
        UpdateAllParameters();
    });
}

// ---------------------------------------------------------------------------------------------
// Editor updates

// Automation on the audio thread lands here: a mark and a count, no lock and no list to grow.
void ZuAudioPlugin::NeedUpdateEditor(AutomationAdapter* adapter) {
    if (!adapter) return;
    if (!adapter->editorUpdatePending.exchange(true, std::memory_order_acq_rel))
        pendingCount_.fetch_add(1, std::memory_order_relaxed);
}

void ZuAudioPlugin::LowerEditorMarks() {
    for (AutomationAdapter* a : adapters_)
        if (a) a->editorUpdatePending.store(false, std::memory_order_relaxed);
    pendingCount_.store(0, std::memory_order_relaxed);
}

void ZuAudioPlugin::RunEditorUpdates() {
    // The count goes first: a mark raised during the scan counts again and is taken next time.
    // The adapter list changes only under the update lock, which no block takes.
    ZuList<AutomationAdapter*> taken;
    {
        ZuScopedLock update(updateLock_);
        if (pendingCount_.exchange(0, std::memory_order_acq_rel) == 0) return;
        for (AutomationAdapter* a : adapters_)
            if (a && a->editorUpdatePending.exchange(false, std::memory_order_acq_rel)) taken.Append(a);
    }
    for (AutomationAdapter* a : taken) a->UpdateEditor();
}

namespace {

bool DefaultGuiExists() { return ZuWindowsGlobal::Get() != nullptr; }
// The force-execute thread's flag comes with the GUI toolkit.
void DefaultRaiseForce() {}

std::atomic<ZuAudioPlugin::AutomationUpdateRequestThread::GuiExistsHook> gGuiExists{&DefaultGuiExists};
std::atomic<ZuAudioPlugin::AutomationUpdateRequestThread::RaiseForceHook> gRaiseForce{&DefaultRaiseForce};

} // namespace

ZuAudioPlugin::AutomationUpdateRequestThread::AutomationUpdateRequestThread() {
    event_.Connect(this, &AutomationUpdateRequestThread::OnUpdate);
}

ZuAudioPlugin::AutomationUpdateRequestThread::~AutomationUpdateRequestThread() {
    // The body posts the event: it ends before the event goes.
    StopAndWait();
}

void ZuAudioPlugin::AutomationUpdateRequestThread::SetGuiHooks(GuiExistsHook exists, RaiseForceHook raise) noexcept {
    gGuiExists.store(exists ? exists : &DefaultGuiExists);
    gRaiseForce.store(raise ? raise : &DefaultRaiseForce);
}

bool ZuAudioPlugin::AutomationUpdateRequestThread::GuiExists() { return gGuiExists.load()(); }
void ZuAudioPlugin::AutomationUpdateRequestThread::RaiseForce() { gRaiseForce.load()(); }

void ZuAudioPlugin::AutomationUpdateRequestThread::StartFor(ZuAudioPlugin* plugin) {
    if (HasSystemThread()) return;
    plugin_ = plugin;
    SetName("zuautomation");
    SetPriority(Lowest);
    // "Lowest" for this thread is the weakest niceness there is; a refusal keeps the above.
    SetNiceness(19);
    Start();
}

void ZuAudioPlugin::AutomationUpdateRequestThread::StopAndWait() {
    if (!HasSystemThread()) return;
    RequestStop();
    Wait(-1);
}

void ZuAudioPlugin::AutomationUpdateRequestThread::Pass() {
    if (!plugin_ || plugin_->GetPendingEditorUpdateCount() == 0 || !GuiExists()) return;
    // One notification at a time: the GUI thread takes the whole list when it runs.
    if (event_.PendingCount() == 0) event_.Post(&ZuEventProcessor::Global(), static_cast<ZuThread*>(this));
    RaiseForce();
}

int32_t ZuAudioPlugin::AutomationUpdateRequestThread::Thread() {
    while (!IsStopping()) {
        ZuGuardedVoid("ZuAudioPlugin::AutomationUpdateRequestThread", [&] { Pass(); });
        Sleep(100);
    }
    return 0;
}

void ZuAudioPlugin::AutomationUpdateRequestThread::OnUpdate(ZuOnNotifyParams*) {
    if (plugin_) plugin_->RunEditorUpdates();
}
