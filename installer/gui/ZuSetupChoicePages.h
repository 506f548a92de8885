#pragma once

#include "gui/lists/ZuListBoxT.h"
#include "gui/lists/ZuSTMLListBoxItem.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/windows/ZuWindow.h"
#include "installer/gui/ZuSetupWindow.h"

#include <vector>

class ZuDirectoryTreeControl;
class ZuEdit;

// The setup types: one box per offered "configuration", the first ticked.
class ZuConfigurationSetupPage : public ZuSetupPage {
public:
    ZuConfigurationSetupPage(ZuSetupWindow* window, const ZuString& name);

    // Walked past (its choice still applied) with fewer than two setup types.
    bool IsSkipped(int32_t direction) override;
    bool CanGoNext() override;
    bool OnNext() override;

    ZuCheckBoxGroup group;
    std::vector<ZuCheckBox*> boxes;
    std::vector<ZuXMLItem*> configurations;
    int32_t count = 0;
};

// True on a 64-bit system: always here.
bool IsWindows64();

// One component: the "files" and "copy" elements of one name.
class ZuComponentListBoxItem : public ZuSTMLListBoxItem {
public:
    ZuComponentListBoxItem(ZuXMLItem* element, const ZuString& name);
    ZuString CreateContent(ZuControl* list, bool selected) override;

    std::vector<ZuXMLItem*> elements;
    ZuString name;
    ZuString description;
};
extern template class ZuListBoxT<ZuComponentListBoxItem>;

// The components: boxes "CheckBox0"… for fewer than nine, else a list with item checks. Its
// result is "enabled" on every "files" and "copy".
class ZuComponentSetupPage : public ZuSetupPage {
public:
    ZuComponentSetupPage(ZuSetupWindow* window, const ZuString& name);

    void AddComponent(ZuXMLItem* element);
    // The ticks the chosen setup type gives.
    void RefreshComponents();
    bool IsSkipped(int32_t direction) override;
    bool OnNext() override;
    // The tick of item i as shown.
    int32_t State(int32_t i);

    ZuListBoxT<ZuComponentListBoxItem>* list = nullptr;
    std::vector<ZuCheckBox*> boxes;
};

// The installation directories: a row of label, edit and Browse per "directory", remembered
// in DefaultPaths.xml where the directory asks for it.
class ZuDirectorySetupPage : public ZuSetupPage {
public:
    ZuDirectorySetupPage(ZuSetupWindow* window, const ZuString& name);

    bool IsSkipped(int32_t direction) override;
    bool OnNext() override;
    void LoadRows();
    // Enables the rows some chosen component installs into; true when none is.
    virtual bool NoRowUsed();
    // Some enabled "files" or "copy" of the definition has a destination naming the
    // directory's macro.
    static bool IsUsed(const ZuXMLItem& root, const ZuString& id);
    void OnBrowse(ZuOnClickParams* params);
    // Browse's rule: the chosen folder, with the old path's last folder added unless it
    // already ends in it.
    static ZuString BrowseResult(const ZuString& oldPath, const ZuString& chosen);
    static ZuString GetDefaultPathsFile();
    // Runs the folder dialog over current; true with the chosen folder. Tests answer it.
    using BrowseHook = std::function<bool(const ZuString& current, ZuString& chosen)>;
    static void SetBrowseHook(BrowseHook hook);

    std::vector<ZuEdit*> edits;
    std::vector<ZuButton*> browseButtons;
    std::vector<ZuXMLItem*> directories;

private:
    ZuString Key(const ZuXMLItem& directory) const;
};

// The modal folder chooser: a tree over the root with its folder buttons below it, the
// "custom" container, OK and Cancel.
class ZuDirectoryDialog : public ZuWindow {
public:
    ZuDirectoryDialog(const ZuString& name, const ZuString& title, const ZuString& root, bool withButtons);
    ZuString GetSelectedPath();

    ZuDirectoryTreeControl* tree = nullptr;
    ZuContainer* custom = nullptr;
};
