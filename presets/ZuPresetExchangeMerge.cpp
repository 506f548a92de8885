// The preset exchange's document side: the reply's reading, the merge of received presets, the
// offer and the due rule. No network here: presets/exchange/ZuOnlineExchange.cpp talks to the
// server.

#include "presets/ZuPresetManager.h"

#include "core/ZuException.h"
#include "core/system/ZuDateTime.h"
#include "io/ZuHexaStream.h"
#include "io/ZuMemoryStream.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Turns a hex-coded reply into an XML tree, merges that tree into the local presets and builds the
// tree to send back. ParseExchangeReply fills the received tree, and MergeExchangeReply prunes it,
// works out the next index and hands both to MergeExchangePresets, which recurses folder by
// folder. The ExchangeIndex attribute ties the steps together: merging stamps it on each preset it
// adds, and BuildExchangeOffer leaves out presets that carry it. Element names are compared
// without case throughout.
bool Named(const ZuXMLItem& item, const char* name) { return item.Name().CompareNoCase(ZuString(name)) == 0; }

} // namespace

void ZuPresetManagerBase::ParseExchangeReply(ZuStream& body, ZuXMLItem& received) {
    ZuHexaStream hex(&body);
    ZuMemoryStream raw;
    uint8_t block[4096];
    for (;;) {
        const int32_t n = hex.Read(block, sizeof block);
        if (n <= 0) break;
        raw.Write(block, n);
    }
    // Writing left the position at the end, so the loader would find nothing to read without this
    // rewind.
    raw.Seek(0, ZuStream::FromStart);
    received.LoadAutoCompressed(raw, ZuPresetLimits::ExchangeReply);
}

namespace {

// The length test comes first, so a shorter name such as "Pre" never matches; "preset 12" does.
bool StartsWithPreset(const ZuString& name) {
    const ZuString prefix("Preset");
    return name.Length() >= prefix.Length() && ZuString::CompareNoCase(name, 0, prefix, 0, prefix.Length()) == 0;
}

// Sorted no-case names for the merge's look-ups.
struct NameSet {
    std::vector<ZuString> names;
    void Sort() {
        std::sort(names.begin(), names.end(), [](const ZuString& a, const ZuString& b) { return a.CompareNoCase(b) < 0; });
    }
    // Needs names in the no-case order that Sort makes, because it searches by halves. Returns the
    // position in that sorted order, the first one among equal names, or -1.
    int32_t Find(const ZuString& name) const {
        auto it = std::lower_bound(names.begin(), names.end(), name,
                                   [](const ZuString& a, const ZuString& b) { return a.CompareNoCase(b) < 0; });
        return it != names.end() && it->CompareNoCase(name) == 0 ? static_cast<int32_t>(it - names.begin()) : -1;
    }
};

} // namespace

// Stamps the presets of this folder and of all folders below it, and returns how many it stamped.
// Without force, a preset that already has an index keeps it and is not counted.
int32_t ZuPresetManagerBase::AssignExchangeIndex(ZuXMLItem& folder, bool force, const ZuString& index) {
    int32_t count = 0;
    for (int32_t i = 0; i < folder.GetChildCount(); ++i) {
        ZuXMLItem* child = folder.GetChild(i);
        if (!Named(*child, "preset")) continue;
        if (force || !child->HasAttribute("ExchangeIndex")) {
            child->SetAttribute("ExchangeIndex", index);
            ++count;
        }
    }
    for (int32_t i = 0; i < folder.GetChildCount(); ++i) {
        ZuXMLItem* child = folder.GetChild(i);
        if (Named(*child, "Directory")) count += AssignExchangeIndex(*child, force, index);
    }
    return count;
}

// Local presets win: with A in the local folder and A and B received, only B is copied and the
// result is 1. Names are matched within one folder, so the same name in another folder does not
// block a preset.
int32_t ZuPresetManagerBase::MergeExchangePresets(ZuXMLItem& local, const ZuXMLItem& received, const ZuString& newIndex) {
    // What the local folder had before: presets and folders added below are not matched again.
    const int32_t localCount = local.GetChildCount();
    NameSet presetNames;
    for (int32_t i = 0; i < localCount; ++i) {
        const ZuXMLItem* child = local.GetChild(i);
        if (Named(*child, "preset")) presetNames.names.push_back(child->GetRequiredAttribute("name"));
    }
    presetNames.Sort();
    int32_t count = 0;
    for (int32_t i = 0; i < received.GetChildCount(); ++i) {
        const ZuXMLItem* child = received.GetChild(i);
        if (!Named(*child, "preset")) continue;
        if (presetNames.Find(child->GetRequiredAttribute("name")) >= 0) continue;
        auto* copy = new ZuXMLItem(child->Name(), &local);
        copy->CopyFrom(*child);
        // Replaces whatever index the copy brought along.
        copy->SetAttribute("ExchangeIndex", newIndex);
        ++count;
    }
    NameSet folderNames;
    std::vector<ZuXMLItem*> folders;
    for (int32_t i = 0; i < localCount; ++i) {
        ZuXMLItem* child = local.GetChild(i);
        if (Named(*child, "Directory")) {
            folderNames.names.push_back(child->GetRequiredAttribute("Name"));
            folders.push_back(child);
        }
    }
    // The folders in the order of their sorted names.
    std::vector<int32_t> order(folders.size());
    // Positions are sorted instead of names, so that names and elements can be put in the same
    // order afterwards. For folders "Pads", "Bass" the order becomes 1, 0, and a find of "bass"
    // gives 0, which is the Bass element in sortedItems. The stable sort makes the first of
    // several equally named local folders receive the merge.
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return folderNames.names[a].CompareNoCase(folderNames.names[b]) < 0;
    });
    NameSet sortedFolders;
    std::vector<ZuXMLItem*> sortedItems;
    for (int32_t k : order) {
        sortedFolders.names.push_back(folderNames.names[k]);
        sortedItems.push_back(folders[k]);
    }
    for (int32_t i = 0; i < received.GetChildCount(); ++i) {
        const ZuXMLItem* child = received.GetChild(i);
        if (!Named(*child, "Directory")) continue;
        const int32_t found = sortedFolders.Find(child->GetRequiredAttribute("Name"));
        if (found >= 0) {
            count += MergeExchangePresets(*sortedItems[found], *child, newIndex);
        } else {
            auto* copy = new ZuXMLItem(child->Name(), &local);
            copy->CopyFrom(*child);
            // A folder unknown here is taken whole, so force overwrites the indices its presets
            // came with. Only presets count; a new folder without any adds 0.
            count += AssignExchangeIndex(*copy, true, newIndex);
        }
    }
    return count;
}

bool ZuPresetManagerBase::IsExchangeDue(const ZuXMLItem& root, uint64_t nowSeconds) const {
    if (exchangeAddress.IsEmpty()) return false;
    const ZuString last = root.GetAttributeOrEmpty("LastOnlineExchange");
    if (last.IsEmpty()) return true;
    uint64_t then;
    try {
        then = ZuDateTime::Parse(last).ToSeconds();
    } catch (const ZuException&) {
        return true; // a date nobody can read is no reason to wait
    }
    // Signed, so a last exchange dated in the future gives a negative value and is not due; an
    // unsigned difference would wrap to a huge one.
    const int64_t elapsed = static_cast<int64_t>(nowSeconds) - static_cast<int64_t>(then);
    // Strictly more than the interval: with 7 days, 604800 seconds are not yet due and 604801 are.
    return elapsed > static_cast<int64_t>(exchangeInterval) * 86400;
}

bool ZuPresetManagerBase::IsExchangeDue() const {
    if (exchangeAddress.IsEmpty()) return false;
    ZuXMLItem root;
    try {
        root.LoadFromFile(GetPresetsFilePath());
    } catch (const ZuException&) {
        // A presets file that cannot be loaded holds no date to wait for, so the exchange counts
        // as due.
        return true;
    }
    return IsExchangeDue(root, ZuDateTime::Now().ToSeconds());
}

// On a preset without a name it sets named to false and returns 0, with the local tree and
// nextIndex untouched, though received may already be pruned. The new index goes out through
// nextIndex only; the local root's own attribute is not changed here.
int32_t ZuPresetManagerBase::MergeExchangeReply(ZuXMLItem& local, ZuXMLItem& received, ZuString& nextIndex,
                                                bool& named) {
    named = true;
    const int64_t known = local.GetAttribute("ExchangeIndex", "0").ToInteger(10);
    int64_t highest = 0;
    ZuTreeItemIterator walk;
    walk.Start(&received);
    while (ZuXMLItem* item = walk.Next()) {
        if (!Named(*item, "preset")) continue;
        if (!item->HasAttribute("name")) {
            named = false;
            return 0;
        }
        const int64_t index = item->GetAttribute("ExchangeIndex", "-1").ToInteger(10);
        // Taken before the removal, so dropped presets count too. With 5 known and 4, 5 and 7
        // received, 4 is dropped, 5 and 7 go to the merge, and the next index is 8.
        highest = std::max(highest, index);
        if (index < known) walk.RemoveCurrent();
    }
    // The next index saturates: a server's largest index must not wrap to a negative one.
    const int64_t next = highest == std::numeric_limits<int64_t>::max() ? highest : highest + 1;
    nextIndex = ZuString::FromInteger(next);
    return MergeExchangePresets(local, received, nextIndex);
}

int32_t ZuPresetManagerBase::BuildExchangeOffer(const ZuXMLItem& local, ZuXMLItem& outgoing) {
    // Pruning works on a copy, so the local tree keeps all its presets.
    outgoing.CopyFrom(local);
    int32_t offered = 0;
    ZuTreeItemIterator walk;
    walk.Start(&outgoing);
    while (ZuXMLItem* item = walk.Next()) {
        if (!Named(*item, "preset")) continue;
        if (item->HasAttribute("ExchangeIndex") || StartsWithPreset(item->GetRequiredAttribute("name")))
            walk.RemoveCurrent();
        else
            ++offered;
    }
    // A second walk, because a folder may have lost its last preset only in the first. A folder
    // that still has an attribute, such as its Name, stays even when empty.
    walk.Start(&outgoing);
    while (ZuXMLItem* item = walk.Next())
        if (Named(*item, "Directory") && item->GetAttributes().IsEmpty() && item->GetChildCount() == 0)
            walk.RemoveCurrent();
    return offered;
}

