/*
 * Builds the setup pages on which the user picks a setup type, the components and the folders, and
 * hands the results on through the window's fields and attributes of the shared definition. The
 * setup type sets configurationId, componentChoice, x64 and adminRights; the component page reads
 * the first two and writes "enabled"; the directory page reads "enabled" and x64 and writes
 * "path". The pages therefore depend on being passed in that order. Each page keeps raw pointers
 * into the definition, which has to outlive them.
 */
#include "installer/gui/ZuSetupChoicePages.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "dialogs/ZuDirectoryTreeControl.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/lists/ZuListBoxT.inl"
#include "gui/widgets/ZuContentMeasure.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "installer/ZuSetupDefinition.h"
#include "installer/ZuSetupSystemPaths.h"
#include "io/xml/ZuXMLItem.h"

// Pairs with the extern template declaration in the header: the members are generated here, where
// the .inl is included, and other users of the header link against them.
template class ZuListBoxT<ZuComponentListBoxItem>;

namespace {

bool Is(const ZuXMLItem& e, const char* name) { return e.Name().EqualsNoCase(ZuString(name)); }
bool Flag(const ZuXMLItem& e, const char* name, bool byDefault) {
    return ZuSetupDefinition::Flag(e, ZuString(name), byDefault);
}
ZuString TitleAndText(const ZuString& title, const ZuString& text) {
    return ZuFormat(ZuString("<b>{0}</b><justify>{1}"), title, text);
}
// Tries every start position, ignoring case. A part longer than the text never enters the loop and
// gives false.
bool ContainsNoCase(const ZuString& text, const ZuString& part) {
    for (int32_t i = 0; i + part.Length() <= text.Length(); ++i)
        if (ZuString::CompareNoCase(text, i, part, 0, part.Length()) == 0) return true;
    return false;
}
// The text after the last '/' (all of it without one).
ZuString LastComponent(const ZuString& path) {
    const int32_t slash = path.FindLast('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

// One hook shared by all directory pages, built on the first call. While it is empty, OnBrowse
// shows the real dialog.
ZuDirectorySetupPage::BrowseHook& Browse() {
    static ZuDirectorySetupPage::BrowseHook hook;
    return hook;
}

} // namespace

bool IsWindows64() { return true; }

// ---- setup types

ZuConfigurationSetupPage::ZuConfigurationSetupPage(ZuSetupWindow* window, const ZuString& name)
    : ZuSetupPage(window, name) {
    auto* header = new ZuStaticHeader(this, ZuString("header"),
                                      ZuTranslate(ZuString("Click the type of setup you prefer, then click Next.")));
    (new ZuLayoutTop(this))->Add(header);
    new ZuLayoutBottom(this);
    auto* column = new ZuLayoutClient(this, ZuLayoutClient::Vertical);
    ZuXMLItem* root = window->definition;
    for (int32_t i = 0; i < root->GetChildCount(); ++i) {
        ZuXMLItem* configuration = root->GetChild(i);
        // An element without "windows" counts as offered. One that is switched off gets no box and
        // is not counted, so it also has no say in whether the page is skipped.
        if (!Is(*configuration, "configuration") || !Flag(*configuration, "windows", true)) continue;
        const ZuString title = configuration->GetRequiredAttribute("name");
        const ZuString id = configuration->GetRequiredAttribute("id");
        auto* box = new ZuCheckBox(this, id, FromStml(TitleAndText(title, configuration->Text())));
        box->BindCheckValue(ZuValueBinding<int8_t>::Own(1));
        box->changeEvent.Connect(static_cast<ZuSetupPage*>(this), &ZuSetupPage::OnChoiceClicked);
        box->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
        box->aspectFactor = kZuSetupTextAspect;
        box->minimalClientWidth = 400;
        box->minimalClientHeight = 0;
        box->layoutRatioY = 100;
        group.Add(box);
        column->Add(box);
        // Boxes and configurations grow together, so one index serves both; OnNext relies on this
        // to get from the ticked box to its element.
        boxes.push_back(box);
        configurations.push_back(configuration);
        ++count;
    }
}

// With a single setup type there is nothing to choose, so the page is left out in both directions.
bool ZuConfigurationSetupPage::IsSkipped(int32_t) { return count < 2; }

bool ZuConfigurationSetupPage::CanGoNext() { return group.GetCurrent() != nullptr; }

// Copies the ticked setup type into the window. Without a ticked box it returns true and leaves
// the window's fields as they were.
bool ZuConfigurationSetupPage::OnNext() {
    ZuCheckBox* current = group.GetCurrent();
    if (!current) return true;
    ZuXMLItem* configuration = nullptr;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i] == current) configuration = configurations[i];
    if (!configuration) return true;
    ZuSetupWindow* w = Window();
    const bool admin = Flag(*configuration, "adminrights", true);
    // A setup for all users writes the machine's folders: who may not, is told so.
    if (admin && !ZuSetupSystemPaths::CanWriteMachineFolders()) {
        ZuMessageDialogWindow::ShowError(
            ZuTranslate(ZuString("This configuration can only be installed with administrator rights.")), this, ZuString());
        // The user has already seen the message, so the exception carries no text; throwing it
        // keeps the code below from applying the choice.
        throw ZuException(ZuString(), ZuString(), 0);
    }
    w->configurationId = configuration->GetRequiredAttribute("id");
    w->componentChoice = Flag(*configuration, "setup", true) ? 1 : 0;
    w->x64 = Flag(*configuration, "x64", false) ? 1 : 0;
    w->adminRights = admin ? 1 : 0;
    if (w->x64 == 0 || IsWindows64()) {
        // Runs after x64 and adminRights are set, so that the macros are made with the new choice
        // in place.
        w->CreatePathMacros();
        return true;
    }
    ZuMessageDialogWindow::ShowError(ZuTranslate(ZuString("This configuration does not support 32-bit operating system.")),
                                     this, ZuString());
    throw ZuException(ZuString(), ZuString(), 0);
}

// ---- components

ZuComponentListBoxItem::ZuComponentListBoxItem(ZuXMLItem* element, const ZuString& componentName)
    : ZuSTMLListBoxItem(0x24), name(componentName) {
    // An item starts with one element and only gains more, which is why RefreshComponents may call
    // front() without a test.
    elements.push_back(element);
}

// Both parameters are ignored, so the same text serves the list and the check boxes that the page
// builds from it.
ZuString ZuComponentListBoxItem::CreateContent(ZuControl*, bool) { return TitleAndText(name, description); }

ZuComponentSetupPage::ZuComponentSetupPage(ZuSetupWindow* window, const ZuString& name) : ZuSetupPage(window, name) {
    auto* header = new ZuStaticHeader(this, ZuString("header"),
                                      ZuTranslate(ZuString("Select components you want to install, then click Next.")));
    (new ZuLayoutTop(this))->Add(header);
    list = new ZuListBoxT<ZuComponentListBoxItem>(this, ZuString("componentpanel"));
    list->SetListFlag(ZuListBoxFlag::ItemChecks, true);
    list->SetListFlag(ZuListBoxFlag::OwnsItems, true);
    ZuXMLItem* root = window->definition;
    // A "files" element comes before its "copy" children, so when both belong to one component the
    // "files" element is usually the one that opens the item and gives its description.
    for (int32_t i = 0; i < root->GetChildCount(); ++i) {
        ZuXMLItem* files = root->GetChild(i);
        if (!Is(*files, "files")) continue;
        AddComponent(files);
        for (int32_t j = 0; j < files->GetChildCount(); ++j)
            if (Is(*files->GetChild(j), "copy")) AddComponent(files->GetChild(j));
    }
    if (list->GetItemCount() > 0) list->SetSelected(0, false);
    auto* column = new ZuLayoutClient(this, ZuLayoutClient::Vertical);
    // Nine or more components stay in the list and boxes remains empty. State and
    // RefreshComponents take an empty boxes as the sign that the ticks live in the list items.
    if (list->GetItemCount() >= 9) {
        column->Add(list);
        return;
    }
    // The hidden list still owns the items and their elements; box i only shows item i. Adding or
    // reordering items after this point would break that pairing.
    list->SetVisible(false);
    for (int32_t i = 0; i < list->GetItemCount(); ++i) {
        ZuComponentListBoxItem* item = list->GetItem(i);
        auto* box = new ZuCheckBox(this, ZuString("CheckBox").Concat(ZuString::FromInt(i)),
                                   FromStml(item->CreateContent(list, false)));
        box->BindCheckValue(ZuValueBinding<int8_t>::Own(1));
        box->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
        box->aspectFactor = kZuSetupTextAspect;
        box->minimalClientWidth = 400;
        box->minimalClientHeight = 0;
        box->layoutRatioY = 100;
        column->Add(box);
        boxes.push_back(box);
    }
}

// Sorts an element into one of three cases. A required one is enabled and gets no item, so OnNext
// never changes it; this is tested first and wins even over "windows" being off. One not meant for
// this system is disabled, also without an item. The rest join an item, and their "enabled" is
// provisional until OnNext writes the tick.
void ZuComponentSetupPage::AddComponent(ZuXMLItem* element) {
    if (Flag(*element, "required", false)) {
        element->SetAttribute("enabled", "1");
        return;
    }
    if (!Flag(*element, "windows", true)) {
        element->SetAttribute("enabled", "0");
        return;
    }
    ZuString name = element->GetAttributeOrEmpty("name");
    // Tests for presence, not for content: a "copy" without the attribute takes the name of its
    // "files" and so joins that component, while an empty name stays as it is.
    if (!element->HasAttribute("name")) name = element->GetParent()->GetRequiredAttribute("name");
    for (int32_t i = 0; i < list->GetItemCount(); ++i) {
        ZuComponentListBoxItem* item = list->GetItem(i);
        // Names are matched without regard to case. A later element adds neither its text nor its
        // "configurations": the first one speaks for the whole component.
        if (item->name.EqualsNoCase(name)) {
            item->elements.push_back(element);
            element->SetAttribute("enabled", "1");
            return;
        }
    }
    auto* item = new ZuComponentListBoxItem(element, name);
    item->description = element->Text();
    list->AddItem(item);
    element->SetAttribute("enabled", "1");
}

// Sets each tick from the setup type's id, replacing what the user ticked before. It needs
// configurationId, so it has to run after the setup type page has applied its choice.
void ZuComponentSetupPage::RefreshComponents() {
    const ZuString id = Window()->configurationId;
    for (int32_t i = 0; i < list->GetItemCount(); ++i) {
        ZuComponentListBoxItem* item = list->GetItem(i);
        int8_t state = 0;
        ZuXMLItem* first = item->elements.front();
        // A missing "configurations" means the component belongs to every setup type; one that is
        // present but empty belongs to none.
        if (!first->HasAttribute("configurations")) {
            state = 1;
        } else {
            ZuStringList pieces;
            const ZuString value = first->GetAttributeOrEmpty("configurations");
            if (!value.IsEmpty()) value.Split(',', pieces);
            // For "basic,full" and the id "Full", the second piece matches without regard to case
            // and state becomes 1.
            for (const ZuString& piece : pieces)
                if (piece.EqualsNoCase(id)) state = 1;
        }
        if (!boxes.empty()) {
            boxes[static_cast<size_t>(i)]->BindCheckValue(ZuValueBinding<int8_t>::Own(state));
        } else {
            // Clears the old check bits before putting in the new state, so the item's other flags
            // survive.
            item->SetFlags(static_cast<uint8_t>((item->GetFlags() & ~ZuListItemFlag::CheckMask) | state));
        }
    }
}

int32_t ZuComponentSetupPage::State(int32_t i) {
    if (!boxes.empty()) return boxes[static_cast<size_t>(i)]->GetState();
    return list->GetItem(i)->GetFlags() & ZuListItemFlag::CheckMask;
}

bool ZuComponentSetupPage::IsSkipped(int32_t direction) {
    // Done only when moving forward, so coming back to the page keeps the user's ticks. It stands
    // before the skip test, so that the ticks fit the setup type even when the page is not shown.
    if (direction == Forward) RefreshComponents();
    return Window()->componentChoice == 0;
}

bool ZuComponentSetupPage::OnNext() {
    for (int32_t i = 0; i < list->GetItemCount(); ++i) {
        const int32_t state = State(i);
        // One tick goes to all elements of the component, because each "files" and "copy" is later
        // judged by its own "enabled".
        for (ZuXMLItem* element : list->GetItem(i)->elements) element->SetAttributeInt("enabled", state);
    }
    return true;
}

// ---- directories

void ZuDirectorySetupPage::SetBrowseHook(BrowseHook hook) { Browse() = std::move(hook); }

// Lies in the user's data folder, so the remembered folders are kept per user. LoadRows reads this
// file and OnNext updates it.
ZuString ZuDirectorySetupPage::GetDefaultPathsFile() {
    return ZuPath::Join(ZuSetupSystemPaths::Get(ZuFileSystem::PathUserData), ZuString("Quillstone/DefaultPaths.xml"));
}

ZuDirectorySetupPage::ZuDirectorySetupPage(ZuSetupWindow* window, const ZuString& name) : ZuSetupPage(window, name) {
    auto* header = new ZuStaticHeader(this, ZuString("header"),
                                      ZuTranslate(ZuString("Specify installation directories, then click Next.")));
    (new ZuLayoutTop(this))->Add(header);
    auto* grid = new ZuLayoutGrid(this, 3, 0);
    ZuXMLItem* root = window->definition;
    for (int32_t i = 0; i < root->GetChildCount(); ++i) {
        ZuXMLItem* directory = root->GetChild(i);
        if (!Is(*directory, "directory") || !Flag(*directory, "windows", true)) continue;
        const ZuString id = directory->GetRequiredAttribute("id");
        auto* label = new ZuStatic(this, ZuString("label").Concat(id),
                                   ZuContent::FromString(directory->GetRequiredAttribute("name"), 0), false);
        label->SetFont(1);
        auto* edit = new ZuEdit(this, id);
        edit->minimalClientWidth = 300;
        auto* browse = new ZuButton(this, ZuString("browse").Concat(id),
                                    ZuContent::FromString(ZuTranslate(ZuString("Browse")), 0), this,
                                    &ZuDirectorySetupPage::OnBrowse);
        // Browse keeps its own width; the edit takes what the row has left.
        browse->layoutRatioX = 0;
        auto* hint = new ZuStaticMultiLine(this, ZuString("info").Concat(id), ZuString(), 0);
        hint->SetContent(FromStml(ZuString("<i>").Concat(directory->Text())));
        // The value is dropped on purpose: the call makes a directory without "default" fail while
        // the page is built, not later in LoadRows.
        directory->GetRequiredAttribute("default");
        grid->Add(label);
        grid->Add(edit);
        grid->Add(browse);
        // Label, edit and Browse fill the three columns of one row. In the next row the first cell
        // stays empty and the hint covers the other two, so it begins below the edit.
        grid->SkipCells(1);
        // Adding a cell resets its span: the span follows, and skips the cell it covers.
        grid->Add(hint);
        grid->SetSpan(hint, 2, true);
        edits.push_back(edit);
        browseButtons.push_back(browse);
        directories.push_back(directory);
    }
}

// The id "app" gives "app" for a 32-bit setup and "app64" for a 64-bit one, so each remembers its
// own folder. It is used only in DefaultPaths.xml; the destination macros use the plain id.
ZuString ZuDirectorySetupPage::Key(const ZuXMLItem& directory) const {
    ZuString key = directory.GetRequiredAttribute("id");
    if (Window()->x64) key += "64";
    return key;
}

// Fills each edit with the best path available: the remembered folder, else the first candidate
// that exists, else the first whose parent folder exists, else the default itself. Text already in
// the edits is overwritten on each call.
void ZuDirectorySetupPage::LoadRows() {
    ZuSetupWindow* w = Window();
    // The defaults are expanded further down, so the macros must first be brought in line with the
    // current setup type.
    w->CreatePathMacros();
    ZuXMLItem remembered("DefaultPaths");
    try {
        remembered.LoadFromFile(GetDefaultPathsFile());
    } catch (const ZuException&) {
        // An unreadable file, such as a missing one on a first run, counts as nothing remembered;
        // clearing the children also drops whatever a broken load had read.
        remembered.DeleteChildren();
    }
    auto absolute = [&](const ZuString& text) { return ZuPath::Normalize(ExpandPathMacros(text)); };
    for (size_t r = 0; r < directories.size(); ++r) {
        ZuXMLItem& d = *directories[r];
        ZuString path;
        bool found = false;
        if (Flag(d, "StoreSystemDefaults", false)) {
            ZuXMLItem* item = remembered.FindSubItemByAttribute(ZuString("Path"), ZuString("id"), Key(d));
            // A remembered folder that has since been deleted is ignored, and the row falls back
            // to its defaults.
            if (item && !item->Text().IsEmpty() && ZuFileSystem::IsDirectory(item->Text())) {
                path = item->Text();
                found = true;
            }
        }
        if (!found) {
            const ZuString def = absolute(d.GetRequiredAttribute("default"));
            std::vector<ZuString> fallbacks;
            for (int32_t i = 0; i < d.GetChildCount(); ++i)
                if (Is(*d.GetChild(i), "default")) fallbacks.push_back(absolute(d.GetChild(i)->Text()));
            // Tests the "default" attribute first, then the "default" children in document order.
            // An empty string means that no candidate passed.
            auto first = [&](const std::function<bool(const ZuString&)>& test) {
                if (test(def)) return def;
                for (const ZuString& f : fallbacks)
                    if (test(f)) return f;
                return ZuString();
            };
            path = first([](const ZuString& p) { return ZuFileSystem::Exists(p); });
            // The second round accepts a folder that could be created directly in an existing one.
            // If neither /opt/Acme nor /srv/App exists but /srv does, the default /opt/Acme/App
            // loses to the fallback /srv/App.
            if (path.IsEmpty())
                path = first([](const ZuString& p) { return ZuFileSystem::Exists(ZuPath::ExtractDirectory(p)); });
            if (path.IsEmpty()) path = def;
        }
        edits[r]->SetText(path);
    }
}

// The id "app" is looked for as "{app}", so "{App}/bin" matches, while "app/bin" without braces
// does not.
bool ZuDirectorySetupPage::IsUsed(const ZuXMLItem& root, const ZuString& id) {
    const ZuString macro = ZuString("{").Concat(id).Concat(ZuString("}"));
    for (int32_t i = 0; i < root.GetChildCount(); ++i) {
        const ZuXMLItem& files = *root.GetChild(i);
        if (!Is(files, "files")) continue;
        // A missing "enabled" counts as off here. "destination" is asked for only on enabled
        // elements, so a disabled one may lack it.
        if (Flag(files, "enabled", false) && ContainsNoCase(files.GetRequiredAttribute("destination"), macro))
            return true;
        // The copies are examined even when their "files" is disabled, since each has a tick of
        // its own.
        for (int32_t j = 0; j < files.GetChildCount(); ++j) {
            const ZuXMLItem& copy = *files.GetChild(j);
            if (Is(copy, "copy") && Flag(copy, "enabled", false) &&
                ContainsNoCase(copy.GetRequiredAttribute("destination"), macro))
                return true;
        }
    }
    return false;
}

bool ZuDirectorySetupPage::NoRowUsed() {
    bool any = false;
    // Does not stop at the first used row, because each edit and button has to be switched on or
    // off.
    for (size_t r = 0; r < directories.size(); ++r) {
        const bool used = IsUsed(*Window()->definition, directories[r]->GetRequiredAttribute("id"));
        edits[r]->SetEnabled(used);
        browseButtons[r]->SetEnabled(used);
        any = any || used;
    }
    return !any;
}

bool ZuDirectorySetupPage::IsSkipped(int32_t) {
    // Comes before the skip test so that the edits hold paths even when the page is passed over;
    // OnNext takes its values from them.
    LoadRows();
    return NoRowUsed();
}

// Writes "path" on each listed directory, including rows that are disabled. The file is read again
// first, so entries for other ids and for the other bitness are kept.
bool ZuDirectorySetupPage::OnNext() {
    ZuXMLItem remembered("DefaultPaths");
    try {
        remembered.LoadFromFile(GetDefaultPathsFile());
    } catch (const ZuException&) {
        remembered.DeleteChildren();
        // This item is saved again below, so after a failed load its root name is put back as
        // well.
        remembered.SetName(ZuString("DefaultPaths"));
    }
    for (size_t r = 0; r < directories.size(); ++r) {
        ZuXMLItem& d = *directories[r];
        const ZuString value = ZuPath::Normalize(edits[r]->GetText());
        d.SetAttribute("path", value);
        if (Flag(d, "StoreSystemDefaults", false))
            remembered.GetOrAddSubItemByAttribute(ZuString("Path"), ZuString("id"), Key(d))->SetText(value);
    }
    // By now each directory element already has its "path", so the installation does not depend on
    // what becomes of this file.
    ZuGuardedVoid("DefaultPaths save", [&] { remembered.SaveToFile(GetDefaultPathsFile(), true, ZuString("utf-8")); });
    return true;
}

// With the old path /opt/Foo, choosing /srv gives /srv/Foo, while choosing /srv/foo is kept as it
// is, since case is ignored. An old path that is empty or ends in '/' has no last folder to add,
// so the choice is returned unchanged.
ZuString ZuDirectorySetupPage::BrowseResult(const ZuString& oldPath, const ZuString& chosen) {
    const ZuString last = LastComponent(oldPath);
    if (last.IsEmpty() || LastComponent(chosen).EqualsNoCase(last)) return chosen;
    return ZuPath::Join(chosen, last);
}

// One handler serves all Browse buttons: the sender's index in browseButtons picks the edit of the
// same row. Null params or an unknown sender change nothing.
void ZuDirectorySetupPage::OnBrowse(ZuOnClickParams* params) {
    ZuEdit* edit = nullptr;
    for (size_t r = 0; r < browseButtons.size(); ++r)
        if (params && params->sender == static_cast<ZuObject*>(browseButtons[r])) edit = edits[r];
    if (!edit) return;
    const ZuString current = ZuPath::Normalize(edit->GetText());
    ZuString chosen;
    bool ok = false;
    if (Browse()) {
        ok = Browse()(current, chosen);
    } else {
        ZuDirectoryDialog dialog(ZuString(), ZuTranslate(ZuString("Select directory")), ZuString(), true);
        // Selected before the dialog is shown, so that it opens at the folder now in the edit.
        dialog.tree->SelectFullPath(current, false);
        ok = dialog.ShowModal() == ZuModalOk;
        if (ok) chosen = dialog.GetSelectedPath();
    }
    // Cancelling, or confirming without a folder, leaves the edit's text alone.
    if (ok && !chosen.IsEmpty()) edit->SetText(BrowseResult(current, chosen));
}

// ---- the folder chooser

ZuDirectoryDialog::ZuDirectoryDialog(const ZuString& name, const ZuString& title, const ZuString& root, bool withButtons)
    : ZuWindow(nullptr, name, title, false) {
    // Held until the constructor returns, so the window's lock covers the building of all its
    // children.
    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
    tree = new ZuDirectoryTreeControl(this, ZuString("tree"), root);
    tree->minimalClientWidth = tree->minimalClientHeight = 300;
    tree->AddDirectoryButtons(ZuDirectoryTreeControl::Buttons::DrivesWithPlaces);
    SetClientControl(tree);
    custom = new ZuContainer(this, ZuString("custom"));
    if (withButtons) AddOkCancelButtons(false);
    (new ZuLayoutBottom(this))->Add(custom);
}

ZuString ZuDirectoryDialog::GetSelectedPath() { return tree->GetSelectedPath(); }
