#pragma once

#include "core/ZuString.h"

#include <cstdint>
#include <functional>

class ZuPathMacros;
class ZuXMLItem;

// The interpreter of a wizard page's program: "info" screens in document order, "execute"
// steps run as the walk passes them. No window of its own: the page shows what it returns.
class ZuPageProgram {
public:
    // A step to start: the expanded destination, its working folder and whether to wait.
    using Starter = std::function<void(const ZuString& destination, const ZuString& workingFolder, bool wait)>;
    // A step that failed (no "destination", a path that never ends expanding, a failed start).
    using FailureReporter = std::function<void(const ZuString& message)>;

    ZuPageProgram(ZuXMLItem* program, const ZuPathMacros& macros) : program_(program), macros_(macros) {}

    void SetCursor(int32_t cursor) noexcept { cursor_ = cursor; }
    // The next "info" child, running the execute steps before it; null at the end.
    ZuXMLItem* Advance(const Starter& start, const FailureReporter& report, const std::function<bool(const ZuString&)>& exists);
    int32_t Cursor() const noexcept { return cursor_; }

    // The working folder of a destination: up to its last '\', else its last '/'; none for
    // a web address, which no chdir could enter.
    static ZuString WorkingFolder(const ZuString& destination);
    // The title and markup of an "info" screen; the built-in types name the product.
    static void InfoTexts(const ZuXMLItem& info, const ZuString& product, const ZuString& makerAddress,
                          ZuString& title, ZuString& text);

private:
    void RunExecute(ZuXMLItem* execute, const Starter& start, const FailureReporter& report,
                    const std::function<bool(const ZuString&)>& exists);

    ZuXMLItem* program_;
    const ZuPathMacros& macros_;
    int32_t cursor_ = 0;
};
