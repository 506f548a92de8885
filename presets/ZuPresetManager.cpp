/*
 * Turns a preset file into usable settings and back, and does the manager's share of the window
 * work. Presets sit as elements in a tree of folders; reading flattens that tree into a list of
 * pointers into the loaded document, so the document must outlive the list. A preset is stored
 * either plain or as packed hex text, and one accessor hides the difference from the random mix.
 * Saving goes the other way: presets are packed in place, then the tree is written. Dialogs and
 * windows are reached through one shared table of function pointers, tested for null before use,
 * so the code also runs with no GUI installed.
 */
#include "presets/ZuPresetManager.h"

#include "core/ZuException.h"
#include "core/content/ZuContent.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "io/ZuHexaStream.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "io/ZuZLibStream.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Managers with the same prefix share one file; an empty prefix gives plain "presets.xml".
ZuString ZuPresetManagerBase::GetPresetsFileName() const { return ZuString(prefix).Concat(ZuString("presets.xml")); }

ZuString ZuPresetManagerBase::GetPresetsFilePath() const {
    return ZuPath::Join(ZuFileSystem::GetSystemPath(1), GetPresetsFileName());
}

// Two passes fix the order: a folder holding B, followed by a sibling preset A, gives A, B. Preset
// indexes count in this order, so changing it changes which preset a stored index means. The list
// is appended to, not cleared, and a null element adds nothing.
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
    // Only the presence of the attribute counts, not its value: "compressed" = "0" is still
    // decoded.
    if (!const_cast<ZuXMLItem&>(preset).HasAttribute("compressed")) {
        out.CopyFrom(preset);
        return;
    }
    DecodePackedText(preset.Text(), out);
}

// Runs the text through three stages: characters to UTF-8 bytes, pairs of hex digits to raw bytes,
// raw bytes to XML. "3C61" becomes the two bytes 3C 61, the text "<a". Whether the raw bytes are
// zlib or plain XML is left to LoadAutoCompressed.
void ZuPresetManagerBase::DecodePackedText(const ZuString& packed, ZuXMLItem& out) {
    ZuMemoryStream text;
    const ZuSharedBuffer bytes = packed.ToUTF8(false);
    text.Write(bytes.Data(), static_cast<int32_t>(bytes.Size()));
    // Writing left the position at the end; the hex reader has to start at the first digit.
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
    if (!out.LoadAutoCompressed(raw, ZuPresetLimits::PackedPreset)) ZuRaise(ZuException::Failure, "The XML does not contain any elements.");
}

bool ZuPresetManagerBase::ReadPresets(ZuXMLItem& document, ZuList<ZuXMLItem*>& presets) const {
    try {
        document.SetName(ZuString(prefix).Concat(ZuString("presets")));
        document.LoadFromFile(GetPresetsFilePath());
    } catch (const ZuException&) {
        return false;
    }
    CollectPresets(&document, presets);
    // A readable file without presets also answers false, so after true a caller may take a
    // remainder by the count.
    return presets.Count() > 0;
}

// In multi mode 10 presets give 5 parents and 40 give 8. Otherwise 30 presets give 3 (30^0.3333 is
// about 3.1), and 1000 give 5, cut from 9.
int32_t ZuPresetManagerBase::RandomMixParents(int32_t n, bool multi) noexcept {
    if (multi) return std::min(n / 2, 8);
    // 0.3333, not a third: eight presets give 1.9999 and one parent.
    return std::clamp(static_cast<int32_t>(std::pow(static_cast<double>(n), 0.3333)), 1, 5);
}

namespace {

// The first root "Directory" whose "Name" is name, case ignored.
ZuXMLItem* FindRootFolder(ZuXMLItem& root, const char* name) {
    const ZuString directory("Directory"), wanted(name);
    // Only direct children of the root are searched; a folder of that name further down is not
    // found.
    for (int32_t i = 0; i < root.GetChildCount(); ++i) {
        ZuXMLItem* child = root.GetChild(i);
        if (child->Name().CompareNoCase(directory) == 0 && child->GetAttributeOrEmpty("Name").EqualsNoCase(wanted))
            return child;
    }
    return nullptr;
}

} // namespace

// Decodes one random preset into out as the base, then blends randomly drawn others into it one
// after another. With 10 presets outside multi mode that is the base and 2 parents.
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
    // Falls back to the whole document, folders included, when neither special folder exists.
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
        // The multi folder may have been chosen and hold too few presets, so the flag is taken
        // back. Leaving here also keeps the remainder by n from dividing by zero.
        multi = false;
        return 0;
    }
    const int32_t parents = RandomMixParents(n, multi);
    const int32_t first = static_cast<int32_t>(ZuRandomSeed::Next() % static_cast<uint32_t>(n));
    GetPresetData(*presets[first], out);
    // Drawn presets leave the list, so none is used twice in one mix.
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
    // This is the count before the draws, not what is left in the list.
    return n;
}

namespace {

// One deflater for all presets of a document: building a level-9 one per preset would cost
// more than the compression.
class Packer {
public:
    // Ends the stream that construction opened, so that the first Pack, like later ones, begins
    // with a restart. Pack empties packed_ before using it.
    Packer() : deflate_(&packed_, true, 100) { deflate_.FinishAndKeep(); }

    ZuString Pack(const ZuXMLItem& preset) {
        // The text whole first: deflate takes one long input faster than the writer's pieces.
        plain_.Empty();
        preset.SaveToStream(plain_, true, "utf-8");
        plain_.Seek(0, ZuStream::FromStart);
        packed_.Empty();
        deflate_.Restart(&packed_);
        deflate_.Write(plain_.GetData(), static_cast<int32_t>(plain_.GetSize()));
        // Deflate holds back output until it is finished; reading packed_ earlier would give a
        // cut-off stream.
        deflate_.FinishAndKeep();
        packed_.Seek(0, ZuStream::FromStart);
        const uint8_t* bytes = packed_.GetData();
        const int32_t n = static_cast<int32_t>(packed_.GetSize());
        static const char digits[] = "0123456789ABCDEF";
        ZuString text;
        text.ReserveExact(2 * static_cast<int64_t>(n) + 1);
        char16_t* out = text.WritableText();
        // The high half of a byte comes first: 0x78 becomes "7" then "8". 300 bytes fill 600
        // characters of the 601 reserved.
        for (int32_t i = 0; i < n; ++i) {
            out[2 * i] = static_cast<char16_t>(digits[bytes[i] >> 4]);
            out[2 * i + 1] = static_cast<char16_t>(digits[bytes[i] & 15]);
        }
        // The digits went straight into the buffer, so the string has to be told its length.
        text.SetLength(2 * n);
        return text;
    }

private:
    ZuMemoryStream plain_;
    ZuMemoryStream packed_;
    // Must stay declared after packed_: it is built with that stream's address, and members are
    // destroyed in reverse order, so it goes first.
    ZuZLibStream deflate_;
};

} // namespace

ZuString ZuPresetManagerBase::PackedText(const ZuXMLItem& preset) {
    Packer packer;
    return packer.Pack(preset);
}

// Changes root in place. A result of 0 can mean nothing was left to pack or a nameless preset
// stopped the walk; only complete tells them apart.
int32_t ZuPresetManagerBase::PackPresets(ZuXMLItem& root, bool* complete) {
    if (complete) *complete = true;
    const ZuString presetName("preset"), nameKey("name"), compressedKey("compressed");
    int32_t count = 0;
    std::unique_ptr<Packer> packer;
    ZuTreeItemIterator walk;
    walk.Start(&root);
    while (ZuXMLItem* item = walk.Next()) {
        if (item->Name().CompareNoCase(presetName) != 0) continue;
        // An empty "name" passes, a missing one stops the walk. The test comes before the
        // "compressed" one, so it holds for packed presets too.
        if (!item->HasAttribute(nameKey)) {
            if (complete) *complete = false;
            return 0;
        }
        // Makes a second run harmless: packed presets are not packed again.
        if (item->HasAttribute(compressedKey)) continue;
        const ZuString name = item->GetAttributeOrEmpty(nameKey);
        // Built on first need, so a tree that is already packed costs no deflater.
        if (!packer) packer = std::make_unique<Packer>();
        // Name and text must both be taken before the element is emptied. Its other attributes
        // live on inside the packed text, which covers the whole element.
        ZuString text = packer->Pack(*item);
        // Emptied before the walk steps into it, so nothing inside a preset is visited.
        item->RemoveContent();
        item->SetAttribute(nameKey, name);
        item->SetAttribute(compressedKey, "1");
        item->SetText(text);
        ++count;
    }
    return count;
}

void ZuPresetManagerBase::SavePresetsFile(const ZuXMLItem& root) const {
    const ZuString path = GetPresetsFilePath();
    ZuFileSystem::CreatePath(ZuPath::ExtractDirectory(path));
    root.SaveToFile(path, false, "utf-8");
}

bool ZuPresetManagerBase::PackAndSavePresetsFile(ZuXMLItem& root) const {
    bool complete = true;
    PackPresets(root, &complete);
    // The file is untouched here, but root may already hold some packed presets in memory.
    if (!complete) return false;
    SavePresetsFile(root);
    return true;
}

void ZuPresetManagerBase::CheckFolderNames(const ZuXMLItem& element) {
    const ZuString directory("Directory"), nameKey("Name");
    for (int32_t i = 0; i < element.GetChildCount(); ++i) {
        const ZuXMLItem* child = element.GetChild(i);
        if (child->Name().CompareNoCase(directory) != 0) continue;
        // Called only for the exception it raises; the value is not needed.
        child->GetRequiredAttribute(nameKey);
        CheckFolderNames(*child);
    }
}

void ZuPresetManagerBase::CheckFolderFile(const ZuXMLItem& root) {
    CheckFolderNames(root);
    ZuMemoryStream trial;
    // The bytes are thrown away; what counts is whether the writer raises.
    root.SaveToStream(trial, true, "utf-8");
}

void ZuPresetManagerBase::ReplaceFolderContent(ZuXMLItem& folder, const ZuXMLItem& source) {
    // Copied aside first: source may lie inside folder, and a copy that runs out of memory
    // must leave the folder whole.
    ZuXMLItem copies;
    copies.CopyChildren(source, nullptr, 0);
    folder.DeleteChildren();
    ZuXMLItemList& moved = copies.GetChildren();
    for (ZuXMLItem* child : moved) folder.AppendChild(child);
    // The children now hang in folder, so copies has to let go of them before it is destroyed at
    // the end of the scope.
    moved.Clear(true);
}

bool ZuPresetManagerBase::AskNewPresetName(ZuXMLItem* preset, int32_t count, ZuControl* owner, bool replace) {
    if (replace) return true;
    const ZuPresetWindowServices& services = ZuGetPresetWindowServices();
    if (!preset || !services.askText) return false;
    // With a count of 4 the proposal is "Preset 5".
    ZuString text = ZuTranslate(ZuString("Preset ")).Concat(ZuString::FromInteger(static_cast<int64_t>(count) + 1));
    const ZuString prompt = ZuTranslate(ZuString("Enter name of the new preset"));
    // The same text variable goes into the next round, so after an empty answer the dialog is
    // handed the empty text, not the proposal. The preset is touched only after a confirmed,
    // non-empty answer.
    do {
        if (!services.askText(prompt, text, owner)) return false;
    } while (text.IsEmpty());
    preset->SetAttribute(ZuString("name"), text);
    return true;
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
        // The copy replaced the children the old pointers referred to. The list is refilled from
        // document and not from loaded, which dies with this scope.
        list.RemoveAll();
        // Unlike CollectPresets this does not enter folders.
        for (int32_t i = 0; i < document.GetChildCount(); ++i) {
            ZuXMLItem* child = document.GetChild(i);
            if (child->Name().CompareNoCase(ZuString("preset")) == 0) list.Append(child);
        }
    });
}

ZuPresetWindowServices& ZuGetPresetWindowServices() noexcept {
    // One table for the whole program, built on the first call. Callers get a reference, so
    // whatever is installed through it is seen by the managers at their next call.
    static ZuPresetWindowServices services;
    return services;
}

ZuPresetManagerWindowSide::~ZuPresetManagerWindowSide() {
    // A window that is not owned is only forgotten; its owner deletes it.
    if (ownsWindow) delete presetWindow;
    presetWindow = nullptr;
}

bool ZuPresetManagerWindowSide::CreatePresetNamePreview(ZuXMLItem* preset, ZuContent& content) {
    if (!preset || !preset->HasAttribute("name")) return false;
    ZuString name = preset->GetAttributeOrEmpty("name");
    // Changes only the local copy; the preset keeps its empty name.
    if (name.IsEmpty()) name = ZuTranslate(ZuString("Unnamed preset"));
    content = ZuContent::FromString(name, 0x18);
    return true;
}

void ZuPresetManagerWindowSide::OpenPresetWindow(ZuControl* parent) {
    const ZuPresetWindowServices& services = ZuGetPresetWindowServices();
    if (!services.create) return;
    // Created before the old window is deleted: if this throws, presetWindow still points to the
    // old, living window.
    ZuObject* window = services.create(*this, parent);
    if (ownsWindow) delete presetWindow;
    // Stored before it is shown, so the member never points to the deleted window while show runs.
    presetWindow = window;
    if (services.show) services.show(window, parent);
}

bool ZuPresetManagerWindowSide::ShowPresetsMenu(ZuControl* control) {
    const ZuPresetWindowServices& services = ZuGetPresetWindowServices();
    if (!services.menu) return false;
    if (!services.menu(*this, control, ZuTranslate(ZuString("Shows a preset editor providing additional features.")),
                       ZuTranslate(ZuString("Closes this menu."))))
        return false;
    OpenPresetWindow(control);
    return true;
}

// Runs after a preset or a random mix has been loaded successfully. It does nothing without a
// refresh control or an installed relayout function.
void ZuPresetManagerWindowSide::RefreshAfterLoad() {
    const ZuPresetWindowServices& services = ZuGetPresetWindowServices();
    if (refreshControl && services.relayout) services.relayout(refreshControl);
}
