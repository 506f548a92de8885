// Arbitrary bytes as a preset file: loaded, its presets collected, packed and unpacked again.
// Only the framework's own errors may come out; every preset the packer packed must unpack to
// an element of its name with the attributes it had, and packing again packs nothing.
#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "presets/ZuPresetManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
struct Before {
    ZuXMLItem* preset;
    int32_t attributes;
    bool packed;
    bool unique; // no attribute name twice (the loader keeps repeated ones, in either order)
    bool writable; // its name survives being written as UTF-8 (a decoded lone surrogate does not)
};

bool SurvivesUTF8(const ZuString& text) {
    const ZuSharedBuffer utf8 = text.ToUTF8(false);
    return ZuString::FromUTF8(reinterpret_cast<const char*>(utf8.Data()), utf8.Size()) == text;
}

bool UniqueNames(const ZuXMLItem& item) {
    const ZuAttributeList& list = item.GetAttributes();
    for (int32_t i = 1; i < list.Count(); ++i)
        if (ZuAttributes::CompareNames(list[i - 1]->name, list[i]->name) == 0) return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    ZuMemoryStream source;
    source.AttachBuffer(data, static_cast<int32_t>(size));
    ZuXMLItem root;
    try {
        if (!root.LoadFromStream(source)) return 0;
    } catch (const ZuException&) {
        return 0;
    }
    ZuList<ZuXMLItem*> presets;
    ZuPresetManagerBase::CollectPresets(&root, presets);
    // Every collected preset's settings, packed or not; bad packed texts raise.
    for (int32_t i = 0; i < presets.Count(); ++i) {
        ZuXMLItem settings;
        try {
            ZuPresetManagerBase::GetPresetData(*presets[i], settings);
        } catch (const ZuException&) {
        }
    }
    std::vector<Before> before;
    for (int32_t i = 0; i < presets.Count(); ++i)
        before.push_back({presets[i], presets[i]->GetAttributes().Count(), presets[i]->HasAttribute("compressed"),
                          UniqueNames(*presets[i]), SurvivesUTF8(presets[i]->GetAttributeOrEmpty("name"))});
    bool complete = true;
    int32_t packed;
    try {
        packed = ZuPresetManagerBase::PackPresets(root, &complete);
    } catch (const ZuException&) {
        return 0; // a name the writer refuses (an empty element name cannot be loaded)
    }
    if (!complete) {
        if (packed != 0) __builtin_trap();
        return 0;
    }
    // The collected presets are still the document's (packing empties, never removes, them).
    for (const Before& b : before) {
        if (b.packed || !b.preset->HasAttribute("compressed")) continue;
        ZuXMLItem settings;
        try {
            ZuPresetManagerBase::GetPresetData(*b.preset, settings);
        } catch (const ZuException&) {
            __builtin_trap(); // what we packed must unpack
        }
        if (settings.Name().CompareNoCase(b.preset->Name()) != 0) __builtin_trap();
        if (settings.GetAttributes().Count() != b.attributes) __builtin_trap();
        if (b.unique && b.writable && settings.GetAttributeOrEmpty("name") != b.preset->GetAttributeOrEmpty("name")) __builtin_trap();
    }
    if (ZuPresetManagerBase::PackPresets(root, &complete) != 0 || !complete) __builtin_trap();
    return 0;
}
