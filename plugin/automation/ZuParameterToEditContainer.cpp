// The multi-parameters' container of targets, in a file of its own: an edition without
// multi-parameters links only the targets' range mapping, which the MIDI controllers share.

#include "plugin/automation/ZuParameterTargets.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <algorithm>
#include <cmath>

namespace {

// Every extra record spans 0..1 and shows as a percentage, so only its name and default differ.
void InitRecord(ZuPluginParameter& r, const ZuString& name, double defaultValue) {
    r.InitFloat(name, name, ZuString(), 0.0, 1.0, defaultValue, ZuString(), &ZuPluginParameter::ConvertPercent);
}

} // namespace

ZuParameterToEditContainer::ZuParameterToEditContainer() {
    for (int32_t n = 0; n < 3; ++n) {
        // The first target has no extra set, so n = 0 names "Parameter 2 Value" and n = 2 names
        // "Parameter 4 Value". The defaults below equal the initial lastSynchronised entries;
        // change both together, or the first SyncExtraTargets takes an untouched record for a
        // move.
        const ZuString base = ZuFormat(ZuString("Parameter {0} "), n + 2);
        InitRecord(extraValues[n], base.Concat(ZuString("Value")), 0.5);
        InitRecord(extraMaxValues[n], base.Concat(ZuString("MaxValue")), 0.5);
        InitRecord(extraRanges[n], base.Concat(ZuString("Range")), 1.0);
    }
}

ZuParameterToEditContainer& ZuParameterToEditContainer::operator=(const ZuParameterToEditContainer& other) {
    if (this == &other) return *this;
    ZuScopedLock hold(ZuGlobalParameterLock());
    // Targets that exist are assigned in place, so pointers to them stay valid. Going from two
    // targets to three assigns both and appends one copy.
    if (targets.Count() > 0) {
        ShrinkTo(other.targets.Count());
        for (int32_t i = 0; i < other.targets.Count(); ++i) {
            if (i < targets.Count()) *targets[i] = *other.targets[i];
            else targets.Append(new ZuParameterToEdit(*other.targets[i]));
        }
    } else {
        for (ZuParameterToEdit* t : other.targets) targets.Append(new ZuParameterToEdit(*t));
    }
    // Makes the texts resolve through this container, whatever context the copied records brought
    // along.
    BindTargetTexts();
    plugin = other.plugin;
    learning = other.learning;
    return *this;
}

void ZuParameterToEditContainer::SyncExtraTargets() {
    ZuScopedLock hold(ZuGlobalParameterLock());
    // With two targets only n = 0 runs. Target 0 is never written here.
    for (int32_t n = 0; n < 3 && n + 1 < targets.Count(); ++n) {
        ZuParameterToEdit& t = *targets[n + 1];
        ZuPluginParameter* records[3] = {&extraValues[n], &extraMaxValues[n], &extraRanges[n]};
        ZuPluginParameter* fields[3] = {&t.value, &t.maxValue, &t.range};
        for (int32_t k = 0; k < 3; ++k) {
            const ZuPluginParameter& r = *records[k];
            const double v = r.HasFlag(ZuPluginParameter::FlagAlternate) ? r.f.alternate : r.f.current;
            // Grouped by kind, then by target: the maximum of the third target (k = 1, n = 1) is
            // entry 4.
            double& last = lastSynchronised[k * 3 + n];
            // Compares with the record's last seen value, not with the target's field, so an edit
            // made directly on the target stays until its extra record moves.
            if (std::fabs(v - last) < 1e-50) continue;
            last = v;
            ZuRelaxedStore(fields[k]->f.current, v);
        }
    }
}

void ZuParameterToEditContainer::BindTargetTexts() {
    ZuScopedLock hold(ZuGlobalParameterLock());
    for (ZuParameterToEdit* t : targets) {
        for (ZuPluginParameter* r : {&t->value, &t->maxValue}) {
            r->converter = &ParameterTextCallback;
            r->converterContext = this;
        }
    }
}

// The list takes ownership. The texts are not bound here; call BindTargetTexts once the target is
// in.
ZuParameterToEdit* ZuParameterToEditContainer::Append(ZuParameterToEdit* target) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    targets.Append(target);
    return target;
}

void ZuParameterToEditContainer::RemoveAt(int32_t i, bool keep) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    if (i < 0 || i >= targets.Count()) ZuRaiseFixed(2, "Index out of range.");
    targets.RemoveAt(i, keep);
}

// Removes from the end, so the remaining targets keep their indices. A negative count empties the
// list.
void ZuParameterToEditContainer::ShrinkTo(int32_t count) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    while (targets.Count() > std::max(count, 0)) targets.RemoveAt(targets.Count() - 1);
}

void ZuParameterToEditContainer::Clear(bool keep) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    targets.RemoveAll(keep);
}

ZuString ZuParameterToEditContainer::ParameterTextCallback(ZuString& result, ZuPluginParameter& record,
                                                           const ZuString& input) {
    auto* owner = static_cast<ZuParameterToEditContainer*>(record.converterContext);
    ZuAudioPlugin* plugin = owner ? owner->plugin : nullptr;
    int32_t index = 0;
    {
        // Only the index is read under the global lock; the plug-in is called after its release.
        ZuScopedLock hold(ZuGlobalParameterLock());
        if (owner && owner->targets.Count() > 0) index = owner->targets[0]->index;
    }
    // Empty input asks for the text of the current value; other input is parsed into the record
    // and answers an empty text. Without a plug-in, parsing leaves the value alone.
    if (input.IsEmpty()) return result = plugin ? plugin->GetParameterValueNameFrom01(index, record.f.current) : ZuString();
    if (plugin) ZuRelaxedStore(record.f.current, plugin->ParseParameterValueName(index, input));
    return result = ZuString();
}
