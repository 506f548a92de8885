// The textured style's construction, its styles folder and the choice and loading of the
// configured style file.
#include "styles/ZuTexturedStyle.h"

#include "core/ZuException.h"
#include "core/ZuStringList.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "gui/windows/ZuWindows.h"
#include "io/ZuStdFileStream.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"

namespace {

const char* const kFolderName = "ZuTexturedStyles";
const char* const kExtension = "zurf";

bool IsFile(const ZuString& path) { return ZuFileSystem::Exists(path) && !ZuFileSystem::IsDirectory(path); }

} // namespace

ZuTexturedStyle::ZuTexturedStyle() : defaultStyleName("Default") {}

bool ZuTexturedStyle::IsStyleFileName(const ZuString& name) {
    // The name comes from a settings file and Join resolves "..": only a plain file title
    // may reach the folder.
    if (name.IsEmpty() || name == "." || name == "..") return false;
    return name.Find(u'/') < 0 && name.Find(u'\0') < 0;
}

ZuString& ZuTexturedStyle::GetStylesFolder(ZuString& out) {
    if (!stylesFolder_.IsEmpty()) return out = stylesFolder_;
    ZuString user = ZuPath::Join(ZuFileSystem::GetSystemPath(ZuFileSystem::PathUserData), kFolderName);
    if (ZuFileSystem::Exists(user)) return out = user;
    return out = ZuPath::Join(ZuFileSystem::GetSystemPath(ZuFileSystem::PathData), kFolderName);
}

void ZuTexturedStyle::LoadConfiguration(ZuXMLItem* configuration) {
    ZuString wanted = configuration->GetAttribute("Style", ZuString());
    if (wanted.IsEmpty()) wanted = defaultStyleName;
    ZuString folder;
    GetStylesFolder(folder);

    ZuString name, path;
    if (IsStyleFileName(wanted)) {
        path = ZuPath::Join(folder, ZuString::ConcatDotted(wanted, kExtension));
        if (IsFile(path)) name = wanted;
    }
    if (name.IsEmpty()) {
        path = ZuPath::Join(folder, ZuString::ConcatDotted(defaultStyleName, kExtension));
        if (IsFile(path)) name = defaultStyleName;
    }
    if (name.IsEmpty()) {
        ZuStringList files;
        if (ZuFileSystem::IsDirectory(folder)) {
            ZuFileSystem::ExtensionFilter filter;
            filter.AddSet(ZuString(kExtension));
            ZuFileSystem::FindFiles(false, true, folder, folder, false, files, &filter);
        }
        if (files.IsEmpty()) ZuRaise(0, "No styles are available. Please reinstall the software.");
        name = ZuPath::GetFileTitle(files[0]);
        path = ZuPath::Join(folder, files[0]);
    }

    {
        ZuStdFileStream file(path, ZuStdFileStream::ModeRead);
        Load(file);
    }
    // Only a definition that loaded may give its name: a stored name of a file that failed
    // would fail every later start.
    styleName = name;
    ZuBaseStyle::LoadConfiguration(configuration);
}

void ZuTexturedStyle::StoreConfiguration(ZuXMLItem* configuration) {
    ZuBaseStyle::StoreConfiguration(configuration);
    configuration->SetAttribute("Style", styleName);
}

// ----- the built-in definition ----------------------------------------------------------

void ZuBaseStyle::LoadBuiltInDefinition() {
    ZuWindowsModule* module = windows_ ? windows_->GetModule() : nullptr;
    if (module) {
        try {
            ZuResourceLibrary::Resource* entry = module->GetResources().Find("zustyle");
            if (entry->IsCompressed()) Load(entry->GetZLibStream());
            else Load(entry->GetMemoryStream());
            return;
        } catch (const ZuException&) {
            // A missing or damaged resource leaves the files beside the module and here.
        }
    }
    // The file that holds this code (its address, as the loader mapped it) when no module
    // names one.
    const ZuString file = module && !module->GetFilePath().IsEmpty() ? module->GetFilePath()
                                                                      : ZuGetModuleFileName(ZuGetInstanceHandle());
    ZuString path = ZuPath::Join(ZuPath::ExtractDirectory(file), "zustyle.zurf");
    if (!IsFile(path)) path = ZuPath::Join(ZuPath::GetCurrentDirectory(), "zustyle.zurf");
    if (!IsFile(path)) ZuRaiseFixed(0, "No style definition has been found.");
    ZuStdFileStream stream(path, ZuStdFileStream::ModeRead);
    Load(stream);
}
