// Mutations of a real state document loaded into the maker's plug-in: the input replaces the
// text of one attribute or names one child of a stored document (the first byte chooses which),
// so every key reader, the slot copies and the stored mappings and multi-parameter targets meet
// hostile values. A first byte of 255 makes the rest the clipboard's settings text, pasted as
// the editor's paste entry does. Loading must end, keep the slot index and the factors in
// range, and store again.
#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "core/system/ZuClipboard.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModuleEntry.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"
#include "tests/plugin/support/ZuTestEffect.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

ZuQuillstoneAudioEffectPlugin* NewPlugin() {
    auto* p = new ZuQuillstoneAudioEffectPlugin;
    p->Initialize("Product", "Maker", &ZuTestEffectEntry, 640, 480);
    p->SetSampleRate(48000);
    p->SetChannelCounts(2, 2);
    return p;
}

const ZuXMLItem& Seed() {
    static ZuXMLItem* doc = [] {
        ZuEnsureModule();
        ZuQuillstoneAudioEffectPlugin* p = NewPlugin();
        p->SetSelectedSlot(2);
        p->OnChangePreset();
        p->SetControllersEnabled(true);
        const int32_t gain = p->FindParameterByID("Input gain");
        ZuController& c = p->GetController(5);
        c.enabled.b.current = 1;
        c.channel = 3;
        c.controller = 20;
        c.index = gain;
        p->GetNoteController(2).enabled.b.current = 1;
        ZuMultiParameter& m = p->GetMultiParameter(0);
        m.enabled.b.current = 1;
        m.targets[0]->SetParameter(gain, *p);
        m.Append(new ZuParameterToEdit())->SetParameter(0, *p);
        auto* d = new ZuXMLItem("settings");
        ZuStoreContext context{true, d};
        p->Store(context);
        delete p;
        return d;
    }();
    return *doc;
}

const char* const kKeys[] = {"upsampling", "hqupsampling", "AGC", "PresetIndex", "Version", "ChannelMode",
                             "EnableSurroundProcessing", "MaxLFOBlockSize", "Bypass", "parametersteps",
                             "parametershapemodeEnum", "parametergain", "CurrentPresetIndex"};

// Keys of the stored mappings and targets.
const char* const kMappingKeys[] = {"Enabled", "ParameterName", "Value", "MaxValue", "Range", "FullRange",
                                    "Channel", "Controller", "Invert", "Mode", "Note", "ParameterEnabled",
                                    "UseFirstRange", "Shape"};

// The elements the record lists and arrays read: a mapping of each kind and the second target.
ZuXMLItem* MappingElement(ZuXMLItem& doc, int32_t which) {
    switch (which) {
    case 0: return doc.GetOrAddSubItem("Controllers")->GetOrAddSubItem("Controller5");
    case 1: return doc.GetOrAddSubItem("NoteControllers")->GetOrAddSubItem("NoteController2");
    default: {
        ZuXMLItem* m = doc.GetOrAddSubItem("MultiParameters")->GetOrAddSubItem("MultiParameter0");
        ZuXMLItemIterator targets(m, "Parameter");
        ZuXMLItem* last = nullptr;
        while (ZuXMLItem* t = targets.Next()) last = t;
        return last ? last : new ZuXMLItem("Parameter", m);
    }
    }
}

ZuXMLItem* ChildParent(ZuXMLItem& doc, int32_t which) {
    switch (which) {
    case 0: return &doc;
    case 1: return doc.GetOrAddSubItem("Controllers");
    case 2: return doc.GetOrAddSubItem("NoteControllers");
    default: return doc.GetOrAddSubItem("MultiParameters")->GetOrAddSubItem("MultiParameter0");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) return 0;
    const ZuXMLItem& seed = Seed();
    ZuXMLItem doc("settings");
    doc.CopyFrom(seed);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const ZuString value = ZuString::FromUTF8(text.data(), static_cast<int32_t>(text.size()));
    const uint8_t choice = data[0];
    const size_t keyCount = sizeof(kKeys) / sizeof(kKeys[0]);
    static ZuQuillstoneAudioEffectPlugin* plugin = NewPlugin();
    if (choice == 255) {
        ZuSharedBuffer bytes = ZuSharedBuffer::Allocate(static_cast<int32_t>(size - 1));
        if (size > 1) std::memcpy(bytes.Data(), data + 1, size - 1);
        ZuClipboard::SetData(ZuClipboard::RegisterFormat(ZuString(ZuAudioPluginSettingsFormat)), bytes);
        plugin->PasteSettings();
    } else if (choice < 128) {
        doc.SetAttribute(kKeys[choice % keyCount], value);
    } else if (choice < 176) {
        // The same key in a stored slot.
        if (ZuXMLItem* slot = doc.FindSubItem("Preset0")) slot->SetAttribute(kKeys[choice % keyCount], value);
    } else if (choice < 224) {
        const size_t mappingKeys = sizeof(kMappingKeys) / sizeof(kMappingKeys[0]);
        MappingElement(doc, choice % 3)->SetAttribute(kMappingKeys[(choice / 3) % mappingKeys], value);
    } else if (!value.IsEmpty()) {
        // A foreign or renamed child, at the top or among the mappings and targets.
        ZuXMLItem* child = ChildParent(doc, choice % 4)->GetOrAddSubItem(value);
        child->SetAttribute("PresetIndex", "7");
        child->SetAttribute("Enabled", "1");
    }
    if (choice != 255) {
        ZuStoreContext load{false, &doc};
        plugin->Store(load);
    }
    if (plugin->GetCurrentSlot() < 0 || plugin->GetCurrentSlot() > 7) __builtin_trap();
    const int32_t factor = plugin->GetOversamplingFactor();
    if (factor < 1 || factor > 16) __builtin_trap();
    if (plugin->GetMaxLFOBlockSize() < 1) __builtin_trap();
    if (plugin->GetSuspendCount() != 0) __builtin_trap();
    plugin->SetSelectedSlot((plugin->GetCurrentSlot() + 1) % 8);
    plugin->OnChangePreset();
    ZuXMLItem out("settings");
    ZuStoreContext store{true, &out};
    plugin->Store(store);
    return 0;
}
