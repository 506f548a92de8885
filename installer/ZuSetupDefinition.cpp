#include "installer/ZuSetupDefinition.h"

#include "core/ZuException.h"

namespace ZuSetupDefinition {

namespace {
bool Is(const ZuXMLItem& element, const char* name) { return element.Name().EqualsNoCase(name); }

// A child's attribute without caching on a const element.
ZuString Attribute(const ZuXMLItem& element, const ZuString& name, bool* present) {
    const int32_t i = ZuAttributes::Find(element.GetAttributes(), name);
    if (present) *present = i >= 0;
    return i < 0 ? ZuString() : element.GetAttributes()[i]->value;
}

ZuXMLItem* Group(const ZuXMLItem& element) {
    ZuXMLItem* at = const_cast<ZuXMLItem*>(&element);
    while (at && !Is(*at, "files")) at = at->GetParent();
    return at;
}
} // namespace

bool Flag(const ZuXMLItem& element, const ZuString& name, bool byDefault) {
    return Number(element, name, byDefault ? 1 : 0) != 0;
}

int64_t Number(const ZuXMLItem& element, const ZuString& name, int64_t byDefault) {
    bool present = false;
    ZuString value = Attribute(element, name, &present);
    return present ? value.ToInteger(10) : byDefault;
}

ZuString ProductName(const ZuXMLItem& root) { return root.GetRequiredAttribute("name"); }

ZuString InstallationName(const ZuXMLItem& root) {
    bool present = false;
    ZuString value = Attribute(root, "installationname", &present);
    return present ? value : ProductName(root);
}

ZuString WindowTitle(const ZuXMLItem& root) { return ProductName(root).Concat(ZuString(" installer")); }

ZuString ExitConfirmation(const ZuXMLItem& root) {
    bool present = false;
    ZuString value = Attribute(root, "exitconfirm", &present);
    return present ? value : ZuTranslate("Are you sure you want to exit the installation.");
}

bool OffersUpdateSearch(const ZuXMLItem& root) {
    bool present = false;
    Attribute(root, "updateaddress", &present);
    return present;
}

std::vector<ZuXMLItem*> PageProgram(const ZuXMLItem& root, const ZuString& name) {
    std::vector<ZuXMLItem*> steps;
    ZuXMLItem* program = root.FindSubItem(name);
    if (!program) return steps;
    for (int32_t i = 0; i < program->GetChildCount(); ++i) {
        ZuXMLItem* child = program->GetChild(i);
        if (Is(*child, "info") || Is(*child, "execute")) steps.push_back(child);
    }
    return steps;
}

ZuString AgreeText(const ZuXMLItem& licence) {
    bool present = false;
    ZuString value = Attribute(licence, "agreetext", &present);
    return present ? value : ZuTranslate("I agree to the licence terms.");
}

InfoType GetInfoType(const ZuXMLItem& info) {
    const ZuString type = info.GetAttributeOrEmpty("type");
    if (type.EqualsNoCase("introduction")) return InfoType::Introduction;
    if (type.EqualsNoCase("success")) return InfoType::Success;
    if (type.EqualsNoCase("error")) return InfoType::Error;
    if (type.EqualsNoCase("abort")) return InfoType::Abort;
    return InfoType::Custom;
}

ExecuteStep ReadExecute(const ZuXMLItem& execute) {
    ExecuteStep step;
    step.destination = execute.GetRequiredAttribute("destination");
    step.wait = Flag(execute, "wait", false);
    step.enabled = Flag(execute, "enabled", true);
    step.caption = execute.Text();
    return step;
}

Configuration ReadConfiguration(const ZuXMLItem& configuration) {
    Configuration c;
    c.id = configuration.GetRequiredAttribute("id");
    c.name = configuration.GetRequiredAttribute("name");
    c.windows = Flag(configuration, "windows", true);
    c.setup = Flag(configuration, "setup", true);
    c.x64 = Flag(configuration, "x64", false);
    c.description = configuration.Text();
    return c;
}

ZuString ComponentName(const ZuXMLItem& group) {
    bool present = false;
    ZuString value = Attribute(group, "name", &present);
    if (present || !group.GetParent()) return value;
    return group.GetParent()->GetAttributeOrEmpty("name");
}

bool InConfiguration(const ZuXMLItem& group, const ZuString& configurationId) {
    bool present = false;
    ZuString list = Attribute(group, "configurations", &present);
    if (!present) return true;
    int32_t from = 0;
    while (from <= list.Length()) {
        int32_t comma = list.Find(',', from);
        if (comma < 0) comma = list.Length();
        ZuString id = list.Mid(from, comma - from);
        id.Trim();
        if (!id.IsEmpty() && id.EqualsNoCase(configurationId)) return true;
        from = comma + 1;
    }
    return false;
}

bool IsRewritable(const ZuXMLItem& element) {
    const ZuXMLItem* at = &element;
    if (Is(*at, "copy")) at = at->GetParent();
    for (; at; at = at->GetParent()) {
        if (!Flag(*at, "rewritable", true)) return false;
        if (Is(*at, "files")) break;
    }
    return true;
}

ZuString EntryName(const ZuXMLItem& entry) {
    ZuString name = entry.GetRequiredAttribute("name");
    if (!name.IsEmpty()) return name;
    ZuXMLItem* group = Group(entry);
    if (!group) return name;
    ZuString path = group->GetAttributeOrEmpty("path");
    path.ReplaceChar('\\', ZuString("/"));
    while (path.Length() && path.At(path.Length() - 1) == '/') path = path.Left(path.Length() - 1);
    int32_t slash = path.FindLast('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

FileOperation GetOperation(const ZuXMLItem& entry) {
    const ZuString op = entry.GetRequiredAttribute("op");
    if (op.EqualsNoCase("create")) return FileOperation::Create;
    if (op.EqualsNoCase("update")) return FileOperation::Update;
    if (op.EqualsNoCase("delete")) return FileOperation::Delete;
    if (op.EqualsNoCase("leave")) return FileOperation::Leave;
    return FileOperation::Unknown;
}

std::vector<Component> CollectComponents(const ZuXMLItem& root) {
    std::vector<Component> components;
    auto add = [&](ZuXMLItem* element) {
        const ZuString name = ComponentName(*element);
        for (Component& c : components)
            if (c.name.EqualsNoCase(name)) {
                c.elements.push_back(element);
                c.required = c.required || Flag(*element, "required", false);
                return;
            }
        components.push_back(Component{name, {element}, Flag(*element, "required", false)});
    };
    for (int32_t i = 0; i < root.GetChildCount(); ++i) {
        ZuXMLItem* files = root.GetChild(i);
        if (!Is(*files, "files") || !Flag(*files, "windows", true)) continue;
        add(files);
        for (int32_t j = 0; j < files->GetChildCount(); ++j)
            if (Is(*files->GetChild(j), "copy")) add(files->GetChild(j));
    }
    return components;
}

Directory ReadDirectory(const ZuXMLItem& directory) {
    Directory d;
    d.id = directory.GetRequiredAttribute("id");
    d.name = directory.GetRequiredAttribute("name");
    d.windows = Flag(directory, "windows", true);
    d.storeSystemDefaults = Flag(directory, "StoreSystemDefaults", false);
    d.hint = directory.Text();
    return d;
}

ShortcutPreset GetShortcutPreset(const ZuXMLItem& shortcut) {
    const ZuString preset = shortcut.GetAttributeOrEmpty("preset");
    if (preset.EqualsNoCase("uninstall")) return ShortcutPreset::Uninstall;
    if (preset.EqualsNoCase("update")) return ShortcutPreset::Update;
    return ShortcutPreset::None;
}

} // namespace ZuSetupDefinition
