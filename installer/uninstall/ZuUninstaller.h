#pragma once

#include "core/ZuString.h"
#include "core/ZuStringList.h"

#include <cstdint>

class ZuXMLItem;

// The uninstaller's work without its window: the note to the maker and the removal of an
// installation (files through the install engine, shortcuts, the uninstall entry,
// setup.state). The installed setup program and its folder stay.
namespace ZuUninstall {

constexpr int32_t kReasonCount = 7;
// The reasons in box order, as the boxes show them (markup) and as the note sends them.
extern const char* const kReasons[kReasonCount];

// The checked reasons, each with a line feed, then "\n\n" and the comments without white
// space around them. False (nothing to send) when no box is checked and the comments are blank.
bool NoteText(const bool checked[kReasonCount], const ZuString& comments, ZuString& text);
// "UNINSTALLATION - " + the product name.
ZuString NoteSubject(const ZuString& productName);

// What the removal shows and the parts of it that other folders carry out.
class Steps {
public:
    virtual ~Steps() = default;
    virtual void SetStatus(const ZuString& /*text*/) {}
    // The removal's progress bar.
    virtual void SetProgress(double /*position*/, double /*range*/) {}
    // The install engine in uninstall mode over the state, its progress through shown; the
    // number of things not removed.
    virtual int32_t RemoveFiles(ZuXMLItem& state, Steps& shown) = 0;
    // The shortcuts of the installation below the start-menu programs folder (the machine's
    // when forAllUsers), else below the start menu itself; throws when they cannot go.
    virtual void RemoveShortcuts(ZuXMLItem& state, bool forAllUsers, bool programsFolder) = 0;
    // The uninstall entry; throws when it cannot be removed.
    virtual void RemoveEntry(const ZuXMLItem& state);

    // What RemoveFiles did not touch because the record placed it outside the installation's
    // folders (RemoveFiles appends; each is also counted as not removed).
    ZuStringList refused;
};

struct Result {
    // Things that could not be removed.
    int32_t errors = 0;
    // The failure that ended the removal early (the entry, setup.state, a missing value).
    ZuString failure;
    // The record's folders and entries left alone as outside the installation's folders.
    ZuStringList refused;
};

// Files, shortcuts, the uninstall entry, then setup.state in the main path.
Result Remove(ZuXMLItem& state, const ZuString& mainPath, Steps& steps);

// The closing box: "Uninstallation has been completed." only when everything went; with
// files left the note that they are harmless, and the refused ones named; an early end names
// its failure.
ZuString ClosingMessage(const Result& result, bool& markup);

} // namespace ZuUninstall
