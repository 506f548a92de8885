#include "dialogs/ZuFileListBox.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "dialogs/ZuEditTextDialog.h"
#include "dialogs/ZuFileTypeList.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/lists/ZuFileListOrder.h"
#include "gui/lists/ZuListBoxT.inl"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/ZuCharFilters.h"

#include <mutex>

template class ZuListBoxT<ZuFileListBoxItem>;

namespace {

constexpr uint32_t kRowText = 24;
constexpr int32_t kIconRowHeight = 18;
constexpr int32_t kButtonType = 6;
constexpr int32_t kFlatButtonType = 1;

int32_t Order(const ZuFileListBoxItem* a, const ZuFileListBoxItem* b) noexcept {
    return ZuString::CompareNoCase(a->displayText, b->displayText);
}

ZuString Formatted(const char* format, const ZuString& argument) {
    ZuStringFormatter f(ZuTranslate(ZuString(format)));
    f.AddString(argument);
    return f.GetText();
}

} // namespace

ZuContent ZuFileListBoxItem::GetContent(ZuControl*, uint8_t) const {
    ZuContent content = ZuContent::FromString(displayText, kRowText);
    if (!icon.IsEmpty()) content.MakePrivate().SetBitmap(const_cast<ZuBitmap*>(&icon));
    content.MakePrivate().textOptions |= 0x10;
    return content;
}

ZuFileListBox::ZuFileListBox(ZuControl* parent, const ZuString& name, bool showIcons)
    : ZuListBoxT<ZuFileListBoxItem>(parent, name), showIcons_(showIcons) {
    EnsureItemList();
    if (showIcons_) SetItemHeight(std::max(itemHeight, kIconRowHeight));
}

ZuFileListBox::~ZuFileListBox() = default;

void ZuFileListBox::ClearItems(bool keep) {
    if (!items) return;
    if (!keep)
        for (ZuFileListBoxItem* item : *items) delete item;
    items->RemoveAll();
}

void ZuFileListBox::SetDirectory(const ZuString& directory, const ZuFileTypeList* fileTypes) {
    try {
        ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
        directory_ = directory;
        fileTypes_ = fileTypes;
        ClearItems(false);
        EnsureItemList();
        ZuFileSystem::DirectoryIterator list(directory, false, true);
        ZuFileSystem::Entry entry;
        while (list.Next(entry)) {
            if (entry.directory) continue;
            if (fileTypes && !fileTypes->Accepts(entry.name)) continue;
            auto* item = new ZuFileListBoxItem();
            item->flags = ZuListItemFlag::Default;
            item->name = entry.name;
            item->displayText = GetDisplayText(entry.name);
            try {
                items->Append(item);
            } catch (...) {
                delete item;
                throw;
            }
        }
        SortItems();
    } catch (...) {
        // The rows listed so far stay, and the scroll range follows them.
        Update();
        throw;
    }
    Update();
}

void ZuFileListBox::SortItems() {
    // Only files are listed: the rows' texts alone decide.
    if (items) ZuFileListOrder::Sort(*items, Order);
}

ZuFileListBoxItem* ZuFileListBox::GetCurrentItem() {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    return IsValidIndexLocked(current) ? GetItem(current) : nullptr;
}

ZuString ZuFileListBox::GetSelectedFileName() {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    ZuFileListBoxItem* item = GetCurrentItem();
    return item ? item->name : ZuString();
}

ZuString ZuFileListBox::GetSelectedPath() {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    const ZuString name = GetSelectedFileName();
    return name.IsEmpty() ? ZuString() : ZuPath::Join(directory_, name);
}

ZuString ZuFileListBox::GetDisplayText(const ZuString& fileName) const {
    if (fileTypes_ && fileTypes_->GetExtensionCount() == 1) return ZuPath::GetFileTitle(fileName);
    return fileName;
}

ZuString ZuFileListBox::GetCurrentDisplayText() {
    ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
    ZuFileListBoxItem* item = GetCurrentItem();
    return item ? item->displayText : ZuString();
}

int32_t ZuFileListBox::FindFile(const ZuString& fileName) { return FindItemByText(fileName); }

void ZuFileListBox::SelectOnly(int32_t index, bool post) {
    if (!GetListFlag(ZuListBoxFlag::MultiSelect)) {
        SetSelected(index, post);
        return;
    }
    if (!IsValidIndexLocked(index)) return;
    SelectAll(false, false);
    SetSelected(index, false);
    SetItemSelected(index, true, post);
}

void ZuFileListBox::AddFileButtons(ZuLayout* layout, bool flat) {
    if (!layout) layout = new ZuLayoutBottom(this);
    auto add = [&](const char* id, const char* caption, void (ZuFileListBox::*handler)(ZuOnClickParams*)) {
        auto* button = new ZuButton(this, ZuString(id), ZuContent::FromString(ZuTranslate(ZuString(caption)), kRowText),
                                    this, handler);
        button->SetControlType(flat ? kFlatButtonType : kButtonType);
        button->SetFlag(ZuControlFlag::TabStop, false);
        layout->Add(button);
    };
    add("rename", "Rename", &ZuFileListBox::OnRenameFile);
    add("delete", "Delete", &ZuFileListBox::OnDeleteFile);
}

bool ZuFileListBox::IsPlainName(const ZuString& name) {
    if (name.IsEmpty() || name == ZuString(".") || name == ZuString("..")) return false;
    for (int32_t i = 0; i < name.Length(); ++i)
        if (name[i] == u'/' || name[i] == 0) return false;
    return true;
}

void ZuFileListBox::OnRenameFile(ZuOnClickParams*) {
    const ZuString path = GetSelectedPath();
    // Nothing selected: there is nothing to rename.
    if (path.IsEmpty()) return;
    const ZuString shown = GetCurrentDisplayText();
    ZuString text = shown;
    const ZuContent prompt = ZuContent::FromString(Formatted("Rename file \"{0}\" to", shown), kRowText);
    if (!ZuEditTextDialog::Run(prompt, text, true, this, ZuString(), &ZuCharFilter::AllFilter::Instance(), false))
        return;
    text.Trim();
    try {
        // Only a name in the folder shown: a path would move the file elsewhere.
        if (!IsPlainName(text)) ZuRaise(2, "Invalid name \"{0}\".", text);
        ZuString newName = text;
        if (fileTypes_ && fileTypes_->GetExtensionCount() == 1)
            {
            newName += ZuString(".");
            newName += fileTypes_->GetFirstExtension();
        }
        ZuFileSystem::Rename(path, ZuPath::Join(ZuPath::ExtractDirectory(path), newName));
        {
            ZuScopedAccess access(WindowLock(), ZuListBoxDetail::W);
            ZuFileListBoxItem* item = GetCurrentItem();
            if (item) {
                item->name = newName;
                item->displayText = GetDisplayText(newName);
                // A stable exchange sort keeps equal rows in their order.
                for (int32_t i = 1; i < items->Count(); ++i)
                    for (int32_t j = i; j > 0 && Order((*items)[j], (*items)[j - 1]) < 0; --j)
                        std::swap((*items)[j], (*items)[j - 1]);
            }
        }
        const int32_t index = FindFile(newName);
        if (index >= 0) SelectOnly(index, false);
        Update();
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
}

void ZuFileListBox::OnDeleteFile(ZuOnClickParams*) {
    const ZuString path = GetSelectedPath();
    if (path.IsEmpty()) return;
    const ZuContent question = ZuContent::FromString(
        Formatted("Are you sure you want to delete file \"{0}\"?", GetCurrentDisplayText()), kRowText);
    if (!ZuMessageDialogWindow::AskQuestion(question, this, false)) return;
    try {
        ZuFileSystem::DeleteFile(path);
        int32_t index = -1;
        {
            ZuScopedAccess access(WindowLock(), ZuListBoxDetail::R);
            index = current;
        }
        RemoveItemAt(index);
    } catch (const ZuException& e) {
        ZuMessageDialogWindow::ShowError(e.Message(), this);
    }
    Update();
}

void ZuFileListBox::RegisterXmlCreator() {
    static std::once_flag once;
    std::call_once(once, [] {
        ZuControl::ZuXmlLoader::AddCreator(new ZuControl::ZuXmlLoader::Control<ZuFileListBox>("filelistbox"));
    });
}
