// Folder trees built from arbitrary preset files: a file that loads builds its tree or fails
// with the missing-name message, and no item is ever kept without its element.
#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "presets/gui/ZuPresetTree.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

bool IsDirectory(const ZuXMLItem* element) { return element->Name().CompareNoCase(ZuString("Directory")) == 0; }

// Every item stands for a folder element of its parent's element, named by its "Name".
void Check(const ZuPresetFolderItem* item) {
    if (!item->element) __builtin_trap();
    for (const ZuPresetFolderItem* child : item->children) {
        if (child->parent != item || child->level != item->level + 1 || !child->element) __builtin_trap();
        if (child->element->GetParent() != item->element || !IsDirectory(child->element)) __builtin_trap();
        if (!(child->name == const_cast<ZuXMLItem*>(child->element)->GetAttributeOrEmpty("Name"))) __builtin_trap();
        Check(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZuMemoryStream stream;
    stream.Write(data, static_cast<int32_t>(size));
    stream.Seek(0, 0);
    ZuXMLItem document;
    try {
        if (!document.LoadAutoCompressed(stream)) return 0;
    } catch (const ZuException&) {
        return 0;
    }
    ZuPresetFolderItem root;
    try {
        ZuPresetFolderItem::BuildFolderTree(&root, &document);
    } catch (const ZuException& e) {
        if (!(e.Message() == ZuString("Could not find required attribute (Name)."))) __builtin_trap();
    }
    Check(&root);
    for (const ZuPresetFolderItem* child : root.children)
        if (ZuPresetFolderItem::FindByElement(&root, child->element) != child) __builtin_trap();
    return 0;
}
