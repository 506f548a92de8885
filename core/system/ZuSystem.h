#pragma once

#include "core/ZuException.h"
#include "core/ZuString.h"

#include <string>

// Where the warning box appears: a desktop installs one while it can show windows; without
// one the text goes to standard error.
class ZuWarningBox {
public:
    virtual ~ZuWarningBox() = default;
    // Modal: returns when the box was closed; false when it could not be shown.
    virtual bool Show(const ZuString& text) = 0;
};

// Texts between the framework and the operating system, and the system's error texts.
namespace ZuSystem {

// The system's description of the calling thread's last error;
// "No error description available." when it has none.
ZuString GetLastErrorText();
// The warning box with the text: no owner, no caption, the warning icon; standard error (the
// text and a line feed) when no box is installed or it could not be shown.
void ShowWarning(const ZuString& text);
// Installs the box (null: standard error only); returns the previous one. Waits for a box
// being shown, so the previous one may go once this returns.
ZuWarningBox* SetWarningBox(ZuWarningBox* box);

// The description of one error number; empty when the system has none.
ZuString ErrorText(int code);

// Names as the system takes them: UTF-8 bytes.
std::string ToPlatform(const ZuString& text);
// A path for a system call: empty (which every call refuses) when the text holds a zero
// character, since the system would read only the part before it and act on another path.
std::string ToPlatformPath(const ZuString& path);
// Names as the system gives them. Bytes that are not UTF-8 (a name is any byte sequence)
// become U+10FE00 + byte, which ToPlatform turns back into the same byte.
ZuString FromPlatform(const char* bytes, size_t count);
inline ZuString FromPlatform(const std::string& bytes) { return FromPlatform(bytes.data(), bytes.size()); }

// The message of a failed system call: the template translated and formatted, then a space
// and the description of error (the errno saved right after the call) when there is one.
template <typename... Args>
ZuString ComposeError(int error, const char* message, const Args&... args) {
    ZuString text = ZuFormat(ZuTranslate(ZuString(message)), args...);
    ZuString description = ErrorText(error);
    text.TrimRight();
    if (!description.IsEmpty()) {
        text.AppendChar(' ');
        text.Append(description);
    }
    return text;
}

// Raises the composed message with the given exception code.
template <typename... Args>
[[noreturn]] void RaiseErrorAs(int32_t code, int error, const char* message, const Args&... args) {
    throw ZuException(ZuString(), ComposeError(error, message, args...), code);
}

template <typename... Args>
[[noreturn]] void RaiseError(int error, const char* message, const Args&... args) {
    RaiseErrorAs(ZuException::Failure, error, message, args...);
}

} // namespace ZuSystem
