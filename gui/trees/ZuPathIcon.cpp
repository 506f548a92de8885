/*
 * Finds a folder's icon by walking up the path, and tells image formats apart by their first
 * bytes, not by file name. An icon file that fails to load counts as a miss, so the walk goes on
 * to the folder above.
 */
#include "gui/trees/ZuPathIcon.h"

#include "core/ZuException.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "graphics/images/ZuBitmap.h"
#include "io/ZuStdFileStream.h"

#include <cstring>

bool ZuLoadImageFile(const ZuString& path, ZuBitmap& bitmap) {
    try {
        bool png = false;
        {
            ZuStdFileStream file(path, ZuStdFileStream::ModeRead);
            unsigned char head[8] = {};
            png = file.Read(head, 8) == 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0;
        }
        // Read into a bitmap of its own: a failed read leaves half an image behind.
        ZuBitmap loaded;
        // Opened a second time so that decoding starts at the first byte, not after the eight read
        // for the check.
        ZuStdFileStream file(path, ZuStdFileStream::ModeRead);
        if (png) loaded.LoadPNG(file);
        else loaded.LoadTGA(file, false);
        if (loaded.IsEmpty()) return false;
        bitmap = loaded;
        return true;
    } catch (const ZuException&) {
        return false;
    }
}

void ZuLoadPathIcon(const ZuString& path, ZuBitmap& bitmap, int32_t) {
    if (path.IsEmpty() || !ZuFileSystem::IsDirectory(path) || !ZuFileSystem::IsVolumeReady(path)) return;
    // For "/a/b" the folders tried are "/a/b", "/a" and "/"; the root is tried before the check on
    // it ends the walk.
    for (ZuString at = path; !at.IsEmpty();) {
        const ZuString candidate = ZuPath::Join(at, ZuString(".directoryicon"));
        if (ZuFileSystem::Exists(candidate) && ZuLoadImageFile(candidate, bitmap)) return;
        if (at == ZuString("/")) break;
        at = ZuPath::ExtractDirectory(at);
    }
}
