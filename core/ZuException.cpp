/*
 * Throws the framework's exceptions and passes reports of unexpected ones to a process-wide
 * watcher. A report is formatted, handed to the hook and dropped there when no watcher is set. The
 * watcher pointer is the only shared state, and it is atomic, so it can be changed while other
 * threads report.
 */
#include "core/ZuException.h"

#include "platform/ZuPlatformError.h"

#include <atomic>

namespace {
std::atomic<ZuSystemExceptionWatcher> gWatcher{nullptr};
}

ZuException::ZuException(const ZuString& title, const ZuString& message, int32_t code)
    : title_(title), message_(message), code_(code) {}

ZuException::ZuException(const ZuException& other) = default;

ZuException& ZuException::operator=(const ZuException& other) = default;

ZuException::~ZuException() = default;

ZuString ZuTranslate(const ZuString& text, const ZuString&) { return text; }

void ZuReportSystemException(const ZuString* text) {
    // Loaded once into a local, so a watcher removed by another thread between test and call
    // cannot become a null call.
    if (ZuSystemExceptionWatcher w = gWatcher.load(std::memory_order_acquire); w && text) w(*text);
}

void ZuSetSystemExceptionWatcher(ZuSystemExceptionWatcher watcher) { gWatcher.store(watcher, std::memory_order_release); }

ZuString ZuSystemErrorText() {
    char text[512];
    if (!ZuPlatform::ErrorDescription(ZuPlatform::LastErrorCode(), text, sizeof text))
        return ZuString("No error description available.");
    // The description is UTF-8 from the C library.
    return ZuString::FromUTF8(text);
}

void ZuRaiseFixed(int32_t code, const char* message) { throw ZuException(ZuString(), ZuString(message), code); }

void ZuRaiseOutOfMemory() { ZuRaiseFixed(ZuException::Failure, "Out of memory."); }

void ZuReportUnexpected(const char* place) noexcept {
    // Formatting may itself throw; leaving a noexcept function that way would end the process.
    try {
        const ZuString report = ZuFormat(ZuString("SYSTEM EXCEPTION! {0}"), place);
        ZuReportSystemException(&report);
    } catch (...) {
    }
}
