#include "installer/ZuShellLink.h"

#include "core/ZuException.h"
#include "core/ZuSharedBuffer.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "core/system/ZuSystem.h"
#include "installer/ZuSetupDefinition.h"
#include "installer/ZuSetupSystemPaths.h"
#include "installer/update/ZuContainedNames.h"
#include "io/xml/ZuXMLItem.h"
#include "platform/ZuPlatformFileSystem.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

std::string U8(const ZuString& s) {
    const ZuSharedBuffer b = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Size()));
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// A string value: backslash escaped (line breaks never reach here).
std::string StringValue(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

// One argument of Exec: quoted when it holds a reserved character, with '"', '`', '$' and
// '\' escaped inside the quotes; '%' doubled, as it starts a field code.
std::string ExecArgument(const std::string& s) {
    static const char kReserved[] = " \t\"'\\><~|&;$*?#()`";
    std::string body;
    for (char c : s) {
        if (c == '%') body += "%%";
        else body += c;
    }
    if (!body.empty() && body.find_first_of(kReserved) == std::string::npos) return body;
    std::string quoted = "\"";
    for (char c : body) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

bool IsWebAddress(const ZuString& target) { return target.FindString(ZuString("://")) >= 0; }

} // namespace

bool ZuShellLink::IsSafeName(const ZuString& name) { return ZuContainedNames::IsContained(name); }

ZuString ZuShellLink::FileOf(const ZuString& link) { return link.Concat(ZuString(".desktop")); }

std::string ZuShellLink::EntryText(const ZuString& target, const ZuString& name, const ZuString& arguments,
                                   const ZuString& description) {
    const std::string t = U8(target), n = U8(name), a = U8(arguments);
    const std::string d = description.IsEmpty() ? t : U8(description);
    // A line break would start keys of its own; an empty target names nothing to start.
    if (HasLineBreak(t) || HasLineBreak(n) || HasLineBreak(a) || HasLineBreak(d) || t.empty()) return std::string();
    std::string text = "[Desktop Entry]\n";
    if (IsWebAddress(target)) {
        text += "Type=Link\nName=" + StringValue(n) + "\nURL=" + StringValue(t) + "\n";
        return text;
    }
    std::string exec = ExecArgument(t);
    if (!a.empty()) {
        // The arguments are a command line of their own: split at blanks, each one quoted.
        size_t at = 0;
        while (at < a.size()) {
            size_t start = a.find_first_not_of(' ', at);
            if (start == std::string::npos) break;
            size_t end = a.find(' ', start);
            if (end == std::string::npos) end = a.size();
            exec += " " + ExecArgument(a.substr(start, end - start));
            at = end;
        }
    }
    text += "Type=Application\nName=" + StringValue(n) + "\nExec=" + StringValue(exec) + "\n";
    const std::string folder = U8(ZuPath::ExtractDirectory(target));
    if (!folder.empty()) text += "Path=" + StringValue(folder) + "\n";
    text += "Comment=" + StringValue(d) + "\nTerminal=false\n";
    return text;
}

void ZuShellLink::Create(const ZuString& target, const ZuString& link, const ZuString& arguments,
                         const ZuString& description) {
    const ZuString file = FileOf(link);
    const std::string text = EntryText(target, ZuPath::GetFileName(link), arguments, description);
    int error = EINVAL;
    if (!text.empty()) {
        const std::string path = ZuSystem::ToPlatformPath(file);
        ZuPlatform::RemoveStaleTemporaries(path.c_str());
        if (!path.empty() && ZuPlatform::WriteFileReplacing(path.c_str(), text)) return;
        error = errno;
    }
    ZuSystem::RaiseError(error, "Could not create file link at \"{0}\" to \"{1}\".", file, target);
}

void ZuShellLink::Remove(const ZuString& link) { ZuFileSystem::DeleteFile(FileOf(link)); }

// ---- the definition's shortcuts

ZuString ZuShortcuts::ProgramsFolder(bool admin) {
    return ZuSetupSystemPaths::Get(admin ? ZuFileSystem::PathStartMenuPrograms : ZuFileSystem::PathUserStartMenuPrograms);
}
ZuString ZuShortcuts::DesktopFolder(bool admin) {
    return ZuSetupSystemPaths::Get(admin ? ZuFileSystem::PathDesktop : ZuFileSystem::PathUserDesktop);
}
ZuString ZuShortcuts::StartMenuFolder(bool admin) {
    return ZuSetupSystemPaths::Get(admin ? ZuFileSystem::PathStartMenu : ZuFileSystem::PathUserStartMenu);
}

namespace {
bool Is(const ZuXMLItem& e, const char* name) { return e.Name().EqualsNoCase(ZuString(name)); }

ZuString SafeName(const ZuXMLItem& e) {
    const ZuString name = e.GetRequiredAttribute("name");
    if (!ZuShellLink::IsSafeName(name))
        ZuRaise(ZuException::Failure, "The installer is corrupt, please download it again.");
    return name;
}
} // namespace

void ZuShortcuts::CreateAll(const Context& context, const ZuString& folder, const ZuXMLItem& element) {
    for (int32_t i = 0; i < element.GetChildCount(); ++i) {
        const ZuXMLItem& shortcut = *element.GetChild(i);
        if (!Is(shortcut, "shortcut")) continue;
        ZuString target, arguments;
        bool present = ZuAttributes::Find(shortcut.GetAttributes(), ZuString("preset")) >= 0;
        if (present) {
            if (ZuSetupDefinition::GetShortcutPreset(shortcut) != ZuSetupDefinition::ShortcutPreset::None) {
                target = ZuPath::Join(context.mainDirectory, ZuString("setup.exe"));
                arguments = shortcut.GetAttributeOrEmpty("preset");
            }
        } else {
            target = shortcut.GetRequiredAttribute("destination");
            if (context.expandPathMacros) target = context.expandPathMacros(target);
            arguments = shortcut.GetAttributeOrEmpty("arguments");
        }
        if (!IsWebAddress(target) && !ZuFileSystem::Exists(target)) continue;
        const ZuString name = SafeName(shortcut);
        const ZuString description = shortcut.Text();
        ZuGuardedVoid("Links", [&] {
            const ZuString link = ZuSetupDefinition::Flag(shortcut, "desktop", false)
                                      ? ZuPath::Join(DesktopFolder(context.adminRights), name)
                                      : ZuPath::Join(folder, name);
            if (ZuSetupDefinition::Flag(shortcut, "desktop", false)) ZuFileSystem::CreatePath(ZuPath::ExtractDirectory(link));
            ZuShellLink::Create(target, link, arguments, description);
        });
    }
    for (int32_t i = 0; i < element.GetChildCount(); ++i) {
        const ZuXMLItem& directory = *element.GetChild(i);
        if (!Is(directory, "shortcutdirectory")) continue;
        const ZuString sub = ZuPath::Join(folder, SafeName(directory));
        ZuFileSystem::CreatePath(sub);
        CreateAll(context, sub, directory);
    }
}

void ZuShortcuts::RemoveAll(const Context& context, const ZuString& folder, const ZuXMLItem& element) {
    for (int32_t i = 0; i < element.GetChildCount(); ++i) {
        const ZuXMLItem& shortcut = *element.GetChild(i);
        if (!Is(shortcut, "shortcut")) continue;
        ZuGuardedVoid("Links", [&] {
            const ZuString name = SafeName(shortcut);
            const ZuString link = ZuSetupDefinition::Flag(shortcut, "desktop", false)
                                      ? ZuPath::Join(DesktopFolder(context.adminRights), name)
                                      : ZuPath::Join(folder, name);
            ZuShellLink::Remove(link);
        });
    }
    for (int32_t i = 0; i < element.GetChildCount(); ++i) {
        const ZuXMLItem& directory = *element.GetChild(i);
        if (!Is(directory, "shortcutdirectory")) continue;
        const ZuString sub = ZuPath::Join(folder, SafeName(directory));
        RemoveAll(context, sub, directory);
        ZuGuardedVoid("Links", [&] { ZuFileSystem::RemoveDirectory(sub); });
    }
}
