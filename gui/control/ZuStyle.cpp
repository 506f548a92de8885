#include "gui/control/ZuStyle.h"

#include "core/ZuException.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"

#include <atomic>

namespace {
std::atomic<ZuStyleFactory> styleFactory{nullptr};
} // namespace

void ZuStyle::Load(ZuStream&) { ZuRaise(1, "Service \"{0}\" is not implemented.", "ZuStyle::Load"); }

void ZuStyle::Save(ZuStream&) { ZuRaise(1, "Service \"{0}\" is not implemented.", "ZuStyle::Save"); }

ZuString& ZuStyle::GetStylesFolder(ZuString& out) {
    if (!stylesFolder_.IsEmpty()) return out = stylesFolder_;
    return out = ZuPath::Join(ZuFileSystem::GetSystemPath(ZuFileSystem::PathData), "ZuStyles");
}

void ZuSetStyleFactory(ZuStyleFactory factory) noexcept { styleFactory.store(factory); }

ZuStyleFactory ZuGetStyleFactory() noexcept { return styleFactory.load(); }
