// Arbitrary bytes as a folder file imported into a preset document, as the preset window does:
// a file that does not load, holds a nameless folder or a name the writer refuses changes
// nothing; one that is taken replaces the chosen folder's content, and the document is written
// and reads back into a folder tree (the window opens again on it).
#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "presets/ZuPresetManager.h"
#include "presets/gui/ZuPresetTree.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

const char kDocument[] =
    "<Fuzzpresets ExchangeIndex=\"4\"><preset name=\"a\" v=\"1\"/><Directory Name=\"B\"><preset name=\"b\"/>"
    "<Directory Name=\"B1\"><preset name=\"c\"><x/></preset></Directory></Directory><Directory Name=\"C\"/>"
    "</Fuzzpresets>";

void Load(ZuXMLItem& item, const void* data, size_t size) {
    ZuMemoryStream stream;
    stream.AttachBuffer(static_cast<const uint8_t*>(data), static_cast<int32_t>(size));
    item.LoadFromStream(stream);
}

std::string Text(const ZuXMLItem& item) {
    ZuMemoryStream out;
    item.SaveToStream(out, true, "utf-8");
    out.Seek(0, ZuStream::FromStart);
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    ZuXMLItem document;
    Load(document, kDocument, sizeof kDocument - 1);
    const std::string before = Text(document);
    // The folder chosen: the root, B or B1 by the input's length.
    ZuXMLItem* folder = &document;
    for (size_t k = size % 3; k > 0; --k) {
        ZuXMLItem* next = folder->FindSubItem(ZuString("Directory"));
        if (!next) break;
        folder = next;
    }
    ZuXMLItem loaded;
    try {
        Load(loaded, data, size);
        ZuPresetManagerBase::CheckFolderFile(loaded);
    } catch (const ZuException&) {
        if (Text(document) != before) __builtin_trap();
        return 0;
    }
    const int32_t kept = folder->GetAttributes().Count();
    ZuPresetManagerBase::ReplaceFolderContent(*folder, loaded);
    if (folder->GetChildCount() != loaded.GetChildCount() || folder->GetAttributes().Count() != kept) __builtin_trap();
    // The tree the window rebuilds.
    try {
        std::unique_ptr<ZuPresetFolderItem> tree(ZuPresetFolderItem::BuildTree(&document));
    } catch (const ZuException&) {
        __builtin_trap();
    }
    // Packed and written as the window saves: a file that passed the checks can be written.
    ZuMemoryStream file;
    try {
        ZuPresetManagerBase::PackPresets(document);
        document.SaveToStream(file, false, "utf-8");
    } catch (const ZuException&) {
        __builtin_trap();
    }
    ZuXMLItem reopened;
    try {
        file.Seek(0, ZuStream::FromStart);
        if (!reopened.LoadFromStream(file)) __builtin_trap();
        std::unique_ptr<ZuPresetFolderItem> tree(ZuPresetFolderItem::BuildTree(&reopened));
    } catch (const ZuException&) {
        // What the window wrote must open it again.
        __builtin_trap();
    }
    return 0;
}
