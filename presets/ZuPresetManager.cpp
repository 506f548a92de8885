#include "presets/ZuPresetManager.h"

#include "core/ZuException.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "io/ZuHexaStream.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"

#include <algorithm>
#include <cmath>
#include <memory>

ZuString ZuPresetManagerBase::GetPresetsFileName() const { return ZuString(prefix).Concat(ZuString("presets.xml")); }

ZuString ZuPresetManagerBase::GetPresetsFilePath() const {
    return ZuPath::Join(ZuFileSystem::GetSystemPath(1), GetPresetsFileName());
}

void ZuPresetManagerBase::CollectPresets(const ZuXMLItem* element, ZuList<ZuXMLItem*>& list) {
    if (!element) return;
    const ZuString preset("preset"), directory("Directory");
    for (int32_t i = 0; i < element->GetChildCount(); ++i) {
        ZuXMLItem* child = element->GetChild(i);
        if (child->Name().CompareNoCase(preset) == 0) list.Append(child);
    }
    for (int32_t i = 0; i < element->GetChildCount(); ++i) {
        ZuXMLItem* child = element->GetChild(i);
        if (child->Name().CompareNoCase(directory) == 0) CollectPresets(child, list);
    }
}

void ZuPresetManagerBase::GetPresetData(const ZuXMLItem& preset, ZuXMLItem& out) {
    if (!const_cast<ZuXMLItem&>(preset).HasAttribute("compressed")) {
        out.CopyFrom(preset);
        return;
    }
    DecodePackedText(preset.Text(), out);
}

void ZuPresetManagerBase::DecodePackedText(const ZuString& packed, ZuXMLItem& out) {
    ZuMemoryStream text;
    const ZuSharedBuffer bytes = packed.ToUTF8(false);
    text.Write(bytes.Data(), static_cast<int32_t>(bytes.Size()));
    text.Seek(0, 0);
    ZuHexaStream hex(&text);
    ZuMemoryStream raw;
    uint8_t buffer[4096];
    for (;;) {
        const int32_t n = hex.Read(buffer, sizeof buffer);
        if (n <= 0) break;
        raw.Write(buffer, n);
    }
    raw.Seek(0, 0);
    // No markup at all would load as an empty settings document and reset everything.
    if (!out.LoadAutoCompressed(raw)) ZuRaise(ZuException::Failure, "The XML does not contain any elements.");
}

bool ZuPresetManagerBase::ReadPresets(ZuXMLItem& document, ZuList<ZuXMLItem*>& presets) const {
    try {
        document.SetName(ZuString(prefix).Concat(ZuString("presets")));
        document.LoadFromFile(GetPresetsFilePath());
    } catch (const ZuException&) {
        return false;
    }
    CollectPresets(&document, presets);
    return presets.Count() > 0;
}

int32_t ZuPresetManagerBase::RandomMixParents(int32_t n, bool multi) noexcept {
    if (multi) return std::min(n / 2, 8);
    // 0.3333, not a third: eight presets give 1.9999 and one parent.
    return std::clamp(static_cast<int32_t>(std::pow(static_cast<double>(n), 0.3333)), 1, 5);
}

namespace {

// The first root "Directory" whose "Name" is name, case ignored.
ZuXMLItem* FindRootFolder(ZuXMLItem& root, const char* name) {
    const ZuString directory("Directory"), wanted(name);
    for (int32_t i = 0; i < root.GetChildCount(); ++i) {
        ZuXMLItem* child = root.GetChild(i);
        if (child->Name().CompareNoCase(directory) == 0 && child->GetAttributeOrEmpty("Name").EqualsNoCase(wanted))
            return child;
    }
    return nullptr;
}

} // namespace

int32_t ZuPresetManagerBase::BuildRandomMix(ZuXMLItem& out, bool& multi) const {
    multi = false;
    ZuXMLItem document;
    try {
        document.SetName(ZuString(prefix).Concat(ZuString("presets")));
        document.LoadFromFile(GetPresetsFilePath());
    } catch (const ZuException&) {
        return 0;
    }
    ZuXMLItem* randomizer = FindRootFolder(document, "Randomizer");
    ZuXMLItem* source = randomizer ? randomizer : &document;
    // Without "Randomizer" the multi folder is always looked for, else on a random bit.
    if (!randomizer || (ZuRandomSeed::Next() & 1) != 0) {
        if (ZuXMLItem* many = FindRootFolder(document, "Randomizer Multi")) {
            source = many;
            multi = true;
        }
    }
    ZuList<ZuXMLItem*> presets;
    CollectPresets(source, presets);
    const int32_t n = presets.Count();
    if (n <= 1) {
        multi = false;
        return 0;
    }
    const int32_t parents = RandomMixParents(n, multi);
    const int32_t first = static_cast<int32_t>(ZuRandomSeed::Next() % static_cast<uint32_t>(n));
    GetPresetData(*presets[first], out);
    presets.RemoveAt(first);
    for (int32_t k = 0; k < parents && presets.Count() > 0; ++k) {
        const int32_t j = static_cast<int32_t>(ZuRandomSeed::Next() % static_cast<uint32_t>(presets.Count()));
        ZuXMLItem other;
        GetPresetData(*presets[j], other);
        presets.RemoveAt(j);
        out.Randomize(other, true);
    }
    // Loaded settings from a mix show the full editor, not the active-preset selector.
    out.GetOrAddSubItem("ActivePreset")->SetAttribute("Edit", "1");
    return n;
}

void ZuLoadHostPresetList(const ZuString& path, ZuXMLItem& document, ZuList<ZuXMLItem*>& list) {
    ZuGuardedVoid("ZuAudioPlugin::LoadHostPresetList", [&] {
        if (!ZuFileSystem::Exists(path)) return;
        // Parse aside: the list must never point into a half-replaced document.
        std::unique_ptr<ZuXMLItem> loaded(new ZuXMLItem());
        ZuStdFileStream file(path, ZuStdFileStream::ModeRead);
        // An empty file is no replacement for the embedded presets.
        if (!loaded->LoadFromStream(file)) return;
        document.CopyFrom(*loaded);
        list.RemoveAll();
        for (int32_t i = 0; i < document.GetChildCount(); ++i) {
            ZuXMLItem* child = document.GetChild(i);
            if (child->Name().CompareNoCase(ZuString("preset")) == 0) list.Append(child);
        }
    });
}
