/*
 * Holds a text, a cursor and a selection, and turns key, mouse, clipboard and XML input into
 * changes of them. Typing and pasting alter the text first, then rebuild the line table, bring the
 * cursor into view and post a change; SetText and SetMaxLength post nothing, so a caller acting
 * for the user posts itself. The line table serves multi-line mode and has to be rebuilt after a
 * change of text, wrapping or client rectangle. Locked methods call one another, which relies on
 * the window lock being re-entrant. The menu and error handlers are shared by the edits of the
 * process.
 */
#include "gui/widgets/edit/ZuEdit.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuClipboard.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/fonts/ZuFont.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/menus/ZuMenu.h"
#include "gui/menus/ZuMenuPopup.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "io/ZuCharFilters.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

constexpr int32_t kBackspace = 8;
constexpr int32_t kTab = 9;
constexpr int32_t kEnter = 13;
constexpr int32_t kSpace = 0x20;
constexpr int32_t kPageUp = 0x21;
constexpr int32_t kPageDown = 0x22;
constexpr int32_t kEnd = 0x23;
constexpr int32_t kHome = 0x24;
constexpr int32_t kLeft = 0x25;
constexpr int32_t kUp = 0x26;
constexpr int32_t kRight = 0x27;
constexpr int32_t kDown = 0x28;
constexpr int32_t kDelete = 0x2E;
constexpr uint8_t kCtrl = 0x10;
constexpr uint8_t kShift = 0x40;

// Guards both handlers below. They are read by copying under this mutex and called after it is
// released, so a handler may install another one without a deadlock.
std::mutex seamMutex;
ZuEdit::MenuHandler& MenuSeam() {
    static ZuEdit::MenuHandler handler;
    return handler;
}
ZuEdit::ErrorHandler& ErrorSeam() {
    static ZuEdit::ErrorHandler handler;
    return handler;
}

int32_t Integer(const ZuString& text) { return static_cast<int32_t>(static_cast<uint64_t>(text.ToInteger(10))); }

bool IsLetterOrDigit(int32_t code) noexcept { return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'); }

bool IsWordChar(char16_t c) noexcept {
    const char16_t b = ZuString::BaseLetter(c);
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
}

// How many characters of text from start (r of them left) fit into width, cut back to the last
// blank or control character: the font's count over a window of the text that grows only while
// everything in it fits, so one line costs about its own length.
int32_t FitWords(ZuFont* font, const ZuString& text, int32_t start, int32_t r, int32_t width) {
    // Starting at 128 and doubling keeps the measured window near the line's length: with 1000
    // characters left and about 200 fitting, the first window of 128 fits whole and the second of
    // 256 gives the answer.
    int32_t chunk = 128;
    for (;;) {
        const int32_t take = std::min(chunk, r);
        const int32_t n = font->CountFittingWords(text.Mid(start, take), width);
        // A count below take means the width ran out inside the window, so more text would not
        // alter it. A count equal to take proves nothing unless the window already held the whole
        // rest.
        if (take == r || n < take) return n;
        // Past 2^29 the window jumps to the rest, so doubling stops at 2^30 and cannot overflow.
        chunk = chunk > (1 << 29) ? r : chunk * 2;
    }
}

void AddHelpItem(ZuXMLItem* help, const char* line) {
    help->AppendChild(new ZuXMLItem(ZuString("controlitem"), nullptr))->SetText(ZuTranslate(ZuString(line)));
}

} // namespace

void ZuEdit::SetMenuHandler(MenuHandler handler) {
    std::lock_guard<std::mutex> guard(seamMutex);
    MenuSeam() = std::move(handler);
}

void ZuEdit::SetErrorHandler(ErrorHandler handler) {
    std::lock_guard<std::mutex> guard(seamMutex);
    ErrorSeam() = std::move(handler);
}

ZuEdit::ZuEdit(ZuControl* parent, const ZuString& name, const ZuString& initial)
    : ZuControl(parent, name), text(initial), filter(&ZuCharFilter::AllFilter::Instance()) {
    SetEditFlag(WrapLines, true);
    SetEditFlag(ClipboardKeys, true);
    SetFlag(ZuControlFlag::ShowsHighlight, true);
    SetControlType(ZuControlType::Edit);
    verticalBar = new ZuScrollBar(this, ZuString("VScrollBar"), ZuScrollBar::Vertical, 0, 100, 0, 10, 1);
    (new ZuLayoutSide(this, ZuLayoutSide::Right))->Add(verticalBar);
    horizontalBar = new ZuScrollBar(this, ZuString("HScrollBar"), ZuScrollBar::Horizontal, 0, 100, 0, 10, 1);
    (new ZuLayoutSide(this, ZuLayoutSide::Bottom))->Add(horizontalBar);
    verticalBar->SetVisible(false);
    horizontalBar->SetVisible(false);
    verticalBar->changeEvent.Connect(this, &ZuEdit::OnScroll);
    horizontalBar->changeEvent.Connect(this, &ZuEdit::OnScroll);
    layoutRatioY = 0;
    ApplyDefaultSize();
    minimalWidth = minimalHeight = 0;
    ClampPositions();
}

ZuEdit::~ZuEdit() = default;

ZuMultiLineEdit::ZuMultiLineEdit(ZuControl* parent, const ZuString& name, const ZuString& initial)
    : ZuEdit(parent, name, initial) {
    SetMultiLine(true);
    layoutRatioY = 100;
}

// --- Text, cursor and selection ---------------------------------------------------------------

void ZuEdit::ClampPositions() {
    // Positions lie between characters, so the length itself is valid: a text of 5 has positions 0
    // to 5. A negative selectionEnd means no selection and is normalised to -1.
    const int32_t n = text.Length();
    cursor = std::clamp(cursor, 0, n);
    selectionAnchor = std::clamp(selectionAnchor, 0, n);
    selectionEnd = selectionEnd < 0 ? -1 : std::min(selectionEnd, n);
    // In single-line mode horizontalScroll counts characters, hence the limit; in multi-line mode
    // it counts pixels, so the text length says nothing about it.
    if (!GetEditFlag(MultiLine)) horizontalScroll = std::clamp(horizontalScroll, 0, n);
}

ZuString ZuEdit::GetText() const {
    ZuScopedAccess access(WindowLock(), R);
    return text;
}

// Replaces the text without posting a change and without applying maxLength, which governs typing,
// pasting and SetMaxLength. The cursor is kept as far as the new length allows; the selection is
// dropped.
void ZuEdit::SetText(const ZuString& value) {
    ZuScopedAccess access(WindowLock(), W);
    // Exact: texts that differ only in case are different texts (file names are).
    if (value == text) return;
    text = value;
    ClampPositions();
    SetCursorPos(cursor);
    RebuildLines();
    ClearSelection();
    Invalidate();
}

void ZuEdit::SetCursorPos(int32_t position) {
    ZuScopedAccess access(WindowLock(), W);
    const int32_t p = std::clamp(position, 0, text.Length());
    if (p == cursor) return;
    cursor = p;
    Invalidate();
}

int32_t ZuEdit::GetCursorPos() const {
    ZuScopedAccess access(WindowLock(), R);
    return cursor;
}

bool ZuEdit::HasSelection() const {
    ZuScopedAccess access(WindowLock(), R);
    return selectionEnd >= 0 && selectionEnd != selectionAnchor;
}

// Gives the selection as inclusive character indexes whichever way it was made: anchor 5 and end 2
// give first 2 and last 4. Call it after HasSelection, because without a selection the end of -1
// shows up in first.
void ZuEdit::GetSelection(int32_t& first, int32_t& last) const {
    ZuScopedAccess access(WindowLock(), R);
    const int32_t cap = text.Length() - 1;
    first = std::min(std::min(selectionAnchor, selectionEnd), cap);
    last = std::min(std::max(selectionAnchor, selectionEnd) - 1, cap);
}

void ZuEdit::SetSelection(int32_t anchor, int32_t end) {
    ZuScopedAccess access(WindowLock(), W);
    const int32_t oldAnchor = selectionAnchor, oldEnd = selectionEnd;
    selectionAnchor = anchor;
    selectionEnd = end;
    ClampPositions();
    if (selectionAnchor != oldAnchor || selectionEnd != oldEnd) Invalidate();
}

void ZuEdit::ClearSelection() {
    ZuScopedAccess access(WindowLock(), W);
    if (selectionEnd >= 0) Invalidate();
    selectionEnd = -1;
    // The anchor follows the cursor so that a later ExtendSelection starts from here: with the
    // cursor at 3, Shift+Right moves it to 4 and selects character 3.
    selectionAnchor = cursor;
}

void ZuEdit::ExtendSelection() {
    ZuScopedAccess access(WindowLock(), W);
    if (selectionEnd == cursor) return;
    selectionEnd = cursor;
    Invalidate();
}

// Removes the selected characters and puts the cursor where they began. It posts no change and
// does not scroll, so the caller has to finish the job, as Paste and EditFinish do.
void ZuEdit::DeleteSelection() {
    ZuScopedAccess access(WindowLock(), W);
    if (!HasSelection()) return;
    int32_t first = 0, last = 0;
    GetSelection(first, last);
    text.Remove(first, last - first + 1);
    cursor = first;
    ClampPositions();
    ClearSelection();
    RebuildLines();
}

void ZuEdit::InsertChar(char16_t c) {
    ZuScopedAccess access(WindowLock(), W);
    DeleteSelection();
    // Nothing the user types makes the text longer than its limit.
    if (text.Length() >= maxLength) return;
    text.InsertWideChar(cursor, c);
    ++cursor;
    selectionAnchor = cursor;
    RebuildLines();
    EnsureCursorVisible();
    Invalidate();
    PostChange();
}

// Cuts a text that is too long and posts no change. A negative limit cuts to nothing, and since
// the length is then not below the limit, typing is refused.
void ZuEdit::SetMaxLength(int32_t n) {
    ZuScopedAccess access(WindowLock(), W);
    if (n == maxLength) return;
    maxLength = n;
    if (text.Length() > std::max(n, 0)) {
        text = text.Left(std::max(n, 0));
        ClampPositions();
        RebuildLines();
        Invalidate();
    }
}

// The pointer is stored, so the filter must outlive the edit; null is ignored and keeps the old
// one. A new filter judges later typing and pasting and does not recheck the present text.
void ZuEdit::SetFilter(const ZuCharFilter::Interface* value) {
    ZuScopedAccess access(WindowLock(), W);
    if (!value || value == filter) return;
    filter = value;
    Relayout();
}

void ZuEdit::SetMultiLine(bool on) {
    ZuScopedAccess access(WindowLock(), W);
    if (GetEditFlag(MultiLine) != on) {
        SetEditFlag(MultiLine, on);
        horizontalScroll = 0;
        // Before the first layout there is no rectangle to break lines for; UpdatePlacement builds
        // them then.
        if (root->GetFlag(ZuControlFlag::LaidOut)) {
            RebuildLines();
            Invalidate();
        }
    }
    UpdateScrollBars();
}

// The mask has as many characters as the text, so positions in the one hold in the other.
// Multi-line mode ignores showChar.
ZuString ZuEdit::GetDisplayText() const {
    ZuScopedAccess access(WindowLock(), R);
    if (showChar == 0 || GetEditFlag(MultiLine)) return text;
    ZuString shown;
    shown.AppendRepeated(showChar, text.Length());
    return shown;
}

ZuFont* ZuEdit::GetFont() {
    ZuStyle* s = GetStyle();
    return s ? s->GetStdFont(font) : nullptr;
}

int32_t ZuEdit::FontHeight() {
    ZuFont* f = GetFont();
    // At least 1, because RebuildLines and HitTest divide by it.
    return f ? std::max(1, f->GetPixelHeight()) : 1;
}

// --- Lines ------------------------------------------------------------------------------------

ZuRect ZuEdit::GetTextRect(const ZuRect& client) { return client; }

// Splits the text into Line entries of start and shown length, by width when wrapping and at line
// feeds otherwise, then brings scroll position, visible line count and bars in step. Run it after
// a change of text, wrapping or rectangle, since painting, hit testing and cursor movement index
// the text through these entries. In single-line mode the table is not used and stays as it is.
void ZuEdit::RebuildLines() {
    ZuScopedAccess access(WindowLock(), W);
    if (!GetEditFlag(MultiLine)) {
        UpdateScrollBars();
        return;
    }
    lines.RemoveAll();
    const ZuRect r = GetTextRect(clientRect);
    const int32_t w = r.x2 - r.x1;
    // With no room the table stays empty, which is why code that indexes lines tests for that
    // first.
    if (w < 0) return;
    ZuFont* f = GetFont();
    const int32_t len = text.Length();
    // Without a font nothing can be measured, so wrapping text takes the line feed branch too.
    if (f && GetEditFlag(WrapLines)) {
        int32_t start = 0, rest = len;
        while (rest > 0) {
            const int32_t n = FitWords(f, text, start, rest, w);
            if (n >= rest) {
                // A final line feed ends its line and opens an empty one, giving the cursor a
                // place after it: ab plus a line feed becomes {0, 2} and {3, 0}.
                if (text[len - 1] == u'\n') {
                    lines.Append(Line{start, n - 1});
                    lines.Append(Line{start + n, 0});
                } else {
                    lines.Append(Line{start, n});
                }
                break;
            }
            // Too narrow for a single character: one is taken per line, or the loop would not
            // advance.
            if (n <= 0) {
                lines.Append(Line{start, 1});
                ++start;
                --rest;
                continue;
            }
            // A break character is consumed, not shown; a word cut for being too long keeps
            // every character it has.
            lines.Append(Line{start, text[start + n - 1] <= 32 ? n - 1 : n});
            start += n;
            rest -= n;
        }
        longestLineWidth = 0;
    } else {
        int32_t start = 0;
        longestLineWidth = 0;
        for (;;) {
            const int32_t feed = text.Find(u'\n', start);
            const int32_t end = feed < 0 ? len : feed;
            lines.Append(Line{start, end - start});
            if (f) longestLineWidth = std::max(longestLineWidth, f->GetTextWidth(text.Mid(start, end - start)));
            if (feed < 0) break;
            // With "a\nbc\n" this yields {0, 1}, {2, 2} and, because the last feed ends the text,
            // {5, 0}.
            start = feed + 1;
            if (start == len) {
                lines.Append(Line{start, 0});
                break;
            }
        }
    }
    // From here on there is at least one line, so count - 1 below is a valid bound, even for an
    // empty text.
    if (lines.IsEmpty()) lines.Append(Line{0, 0});
    firstVisibleLine = std::clamp(firstVisibleLine, 0, lines.Count() - 1);
    // Counts whole lines: 100 pixels at a font height of 16 give 6. A line cut off at the bottom
    // is painted but not counted.
    visibleLines = (r.y2 - r.y1 + 1) / FontHeight();
    UpdateScrollBars();
}

void ZuEdit::UpdateScrollBars() {
    ZuScopedAccess access(WindowLock(), W);
    if (!GetEditFlag(MultiLine)) {
        verticalBar->SetVisible(false);
        horizontalBar->SetVisible(false);
        return;
    }
    const ZuRect r = GetTextRect(clientRect);
    const bool wrap = GetEditFlag(WrapLines);
    horizontalBar->SetVisible(!wrap);
    if (!wrap) {
        horizontalBar->SetRange(0, longestLineWidth, horizontalScroll, r.x2 - r.x1 + 1, false);
        // The bar has the last word: its position is read back so that offset and bar agree after
        // the range shrank. The vertical bar below is treated alike.
        horizontalScroll = horizontalBar->position;
    }
    verticalBar->SetVisible(true);
    verticalBar->SetRange(0, std::max(lines.Count(), 1) - 1, firstVisibleLine, visibleLines, false);
    firstVisibleLine = verticalBar->position;
}

void ZuEdit::SetHorizontalScroll(int32_t value) {
    ZuScopedAccess access(WindowLock(), W);
    const int32_t v = std::max(0, value);
    if (v == horizontalScroll) return;
    horizontalScroll = v;
    UpdateScrollBars();
}

int32_t ZuEdit::LineIndexOf(int32_t position) const {
    const int32_t count = lines.Count();
    for (int32_t i = 0; i < count; ++i) {
        const Line& l = lines[i];
        if (l.start <= position && (i == count - 1 || position - l.start <= l.length)) return i;
    }
    return count - 1;
}

int32_t ZuEdit::GetCursorLine() const {
    ZuScopedAccess access(WindowLock(), R);
    // Gives 0 for an empty table as well, so test lines.IsEmpty() before using it as an index.
    return std::max(0, LineIndexOf(cursor));
}

// Scrolls by the least amount that shows the cursor, and relies on lines matching the text, so
// RebuildLines must come first after an edit. Single-line text is left to PaintSingleLine, which
// picks its own offset.
void ZuEdit::EnsureCursorVisible() {
    ZuScopedAccess access(WindowLock(), W);
    if (!GetEditFlag(MultiLine) || lines.IsEmpty()) return;
    const int32_t line = GetCursorLine();
    int32_t first = firstVisibleLine;
    if (line < first) first = line;
    else if (line >= first + visibleLines) first = line - visibleLines + 1;
    if (first != firstVisibleLine) {
        firstVisibleLine = std::max(0, first);
        UpdateScrollBars();
        Invalidate();
    }
    if (GetEditFlag(WrapLines)) return;
    ZuFont* f = GetFont();
    if (!f) return;
    const ZuRect r = GetTextRect(clientRect);
    const int32_t textWidth = r.x2 - r.x1 + 1;
    const Line& l = lines[line];
    // Measured in pixels from the line's start. At x = 250 with 200 pixels of width and no scroll,
    // the offset becomes 51, which puts the cursor in the last column.
    const int32_t x = f->GetTextWidth(GetDisplayText().Mid(l.start, std::max(0, cursor - l.start)));
    if (x < horizontalScroll) SetHorizontalScroll(x);
    else if (x >= horizontalScroll + textWidth) SetHorizontalScroll(x + 1 - textWidth);
}

// Turns a point in control coordinates into a cursor position. With centred text or no font it
// returns the present cursor, so a click leaves the cursor where it is.
int32_t ZuEdit::HitTest(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    if (GetEditFlag(CenterText)) return cursor;
    ZuFont* f = GetFont();
    if (!f) return cursor;
    const ZuString shown = GetDisplayText();
    const ZuRect r = GetTextRect(clientRect);
    if (GetEditFlag(MultiLine)) {
        if (lines.IsEmpty()) return 0;
        const int32_t fh = FontHeight();
        int32_t line = (fh * firstVisibleLine + y - r.y1) / fh;
        line = std::clamp(line, 0, lines.Count() - 1);
        const Line& l = lines[line];
        return std::min(l.start + f->CountFittingChars(shown.Mid(l.start, l.length), horizontalScroll + x - r.x1),
                        shown.Length());
    }
    const int32_t first = std::clamp(horizontalScroll, 0, shown.Length());
    if (x < r.x1) {
        // Left of the text, characters scrolled out of view are stepped back over until the
        // distance is covered: 20 pixels at 8 per character go back 3.
        int32_t offset = x - r.x1, i = first;
        while (offset < 0 && i > 0) {
            --i;
            offset += f->GetTextWidth(ZuString::FromChar(shown[i]));
        }
        return i;
    }
    return first + f->CountFittingChars(shown.Mid(first), x - r.x1);
}

// --- Placement and painting -------------------------------------------------------------------

void ZuEdit::GetContentSize(int32_t& width, int32_t& height) {
    width = 0;
    ZuFont* f = GetFont();
    height = f ? f->GetPixelHeight() : 0;
}

void ZuEdit::GetPlasticity(uint32_t& bits) { bits = GetEditFlag(MultiLine) ? 3 : 1; }

void ZuEdit::UpdatePlacement() {
    ZuScopedAccess access(WindowLock(), W);
    // The base call comes first: it settles the rectangle that RebuildLines then breaks the lines
    // for.
    ZuControl::UpdatePlacement();
    RebuildLines();
}

void ZuEdit::PaintContent(ZuDrawer* drawer) {
    if (!drawer) return;
    ZuScopedAccess access(WindowLock(), R);
    const ZuRect r = GetTextRect(clientRect);
    ZuDrawerClip clip(*drawer, r);
    const ZuString shown = GetDisplayText();
    if (shown.IsEmpty()) {
        selectionEnd = -1;
        selectionAnchor = cursor;
    }
    ZuFont* f = drawer->GetStdFont(font);
    ZuColor color;
    GetStateColor(color, 0);
    const int32_t centre = GetEditFlag(CenterText) ? 0x01 : 0;
    if (shown.IsEmpty() && !HasFocus()) {
        if (!hintText.IsEmpty())
            drawer->AlignedTextOut(drawer->GetStdFont(ZuStdFont::Italic), r.x1, r.y1, r.x2, r.y2, hintText,
                                   0x18 | centre, color, ZuColorOp::Alphablend);
        return;
    }
    if (!f) return;
    if (GetEditFlag(MultiLine)) PaintMultiLine(drawer, f, r, shown, color, 0x10 | centre);
    else PaintSingleLine(drawer, f, r, shown, color, 0x18 | centre);
}

void ZuEdit::PaintMultiLine(ZuDrawer* drawer, ZuFont* f, const ZuRect& r, const ZuString& shown, ZuColor color,
                            int32_t textFlags) {
    const int32_t fh = FontHeight();
    const int32_t len = shown.Length();
    const bool selected = HasSelection();
    int32_t first = 0, last = -1;
    if (selected) GetSelection(first, last);
    const int32_t left = r.x1 - horizontalScroll;
    int32_t top = r.y1;
    const int32_t count = lines.Count();
    for (int32_t i = std::max(0, firstVisibleLine); i < count && top <= r.y2; ++i, top += fh) {
        const Line& l = lines[i];
        // Lines of an older text are never read past the current one.
        if (l.start > len) break;
        const int32_t length = std::min(l.length, len - l.start);
        const ZuString lineText = shown.Mid(l.start, length);
        drawer->AlignedTextOut(f, left, top, r.x2, top + fh - 1, lineText, textFlags, color, ZuColorOp::Alphablend);
        // The selection is clipped to this line: 3 to 8 over the lines {0, 5} and {6, 5} marks
        // characters 3 to 4 of the first and 0 to 2 of the second. Inverting needs no second
        // drawing of the text.
        if (selected && first < l.start + length && last >= l.start) {
            const int32_t a = std::max(first - l.start, 0);
            const int32_t b = std::min(last - l.start, length - 1);
            const int32_t x = left + f->GetTextWidth(lineText.Left(a));
            const int32_t wSel = f->GetTextWidth(lineText.Mid(a, b - a + 1));
            drawer->FillRectangle(x, top, x + wSel - 1, top + fh - 1, color, ZuColorOp::Invert);
        }
        const bool onLine = l.start <= cursor && (i == count - 1 || cursor - l.start <= l.length);
        if (onLine && caretShown) {
            const int32_t x = left + f->GetTextWidth(lineText.Left(cursor - l.start));
            ZuVector2DT<int> p1{x, top}, p2{x, top + fh - 1};
            drawer->MoveTo(&p1);
            drawer->LineTo(&p2, color, ZuColorOp::Invert);
        }
    }
}

void ZuEdit::PaintSingleLine(ZuDrawer* drawer, ZuFont* f, const ZuRect& r, const ZuString& shown, ZuColor color,
                             int32_t textFlags) {
    const int32_t width = r.x2 - r.x1 + 1;
    // The offset is a character index. It jumps left to the cursor, or grows one character at a
    // time until the text up to the cursor fits; it stops at the cursor itself, so the loop ends
    // even if the width is tiny.
    if (cursor < horizontalScroll) SetHorizontalScroll(cursor);
    else
        while (horizontalScroll < cursor &&
               f->GetTextWidth(shown.Mid(horizontalScroll, cursor - horizontalScroll)) > width)
            SetHorizontalScroll(horizontalScroll + 1);
    const int32_t firstVisible = std::min(horizontalScroll, shown.Length());
    const ZuString visible = shown.Mid(firstVisible);
    drawer->AlignedTextOut(f, r.x1, r.y1, r.x2, r.y2, visible, textFlags, color, ZuColorOp::Alphablend);
    if (HasSelection()) {
        int32_t first = 0, last = 0;
        GetSelection(first, last);
        const int32_t a = std::max(first, firstVisible) - firstVisible;
        const int32_t b = last - firstVisible;
        // False when the selection lies wholly left of the first visible character: 0 to 3 with 5
        // scrolled away gives a = 0 and b = -2.
        if (b >= a) {
            const int32_t x = r.x1 + f->GetTextWidth(visible.Left(a));
            const int32_t wSel = f->GetTextWidth(visible.Mid(a, b - a + 1));
            drawer->FillRectangle(x, r.y1, x + wSel - 1, r.y2, color, ZuColorOp::Invert);
        }
    }
    if (caretShown) {
        const int32_t x = r.x1 + f->GetTextWidth(visible.Left(cursor - firstVisible));
        ZuVector2DT<int> p1{x, r.y1}, p2{x, r.y2};
        drawer->MoveTo(&p1);
        drawer->LineTo(&p2, color, ZuColorOp::Invert);
    }
}

// --- Caret and scrolling ----------------------------------------------------------------------

void ZuEdit::ShowCaret() {
    caretShown = 1;
    Invalidate();
    SetTimer(200);
}

void ZuEdit::HideCaret() {
    caretShown = 0;
    Invalidate();
    KillTimer();
}

void ZuEdit::OnTimer() {
    {
        ZuScopedAccess access(WindowLock(), W);
        caretShown = caretShown ? 0 : 1;
    }
    InvalidateRect(clientRect);
    UpdateWindow();
}

void ZuEdit::OnScroll(ZuOnNotifyParams*) {
    {
        // Both bars report here, so both offsets are read whichever moved.
        ZuScopedAccess access(WindowLock(), W);
        firstVisibleLine = verticalBar->position;
        horizontalScroll = horizontalBar->position;
    }
    Invalidate();
}

// --- Clipboard and menu -----------------------------------------------------------------------

void ZuEdit::ReportError(const ZuString& message) {
    ErrorHandler handler;
    {
        std::lock_guard<std::mutex> guard(seamMutex);
        handler = ErrorSeam();
    }
    // With no handler installed the message is dropped.
    if (handler) handler(this, message);
}

void ZuEdit::Copy() {
    ZuString selected;
    {
        ZuScopedAccess access(WindowLock(), R);
        if (!HasSelection()) return;
        int32_t first = 0, last = 0;
        GetSelection(first, last);
        selected = text.Mid(first, last - first + 1);
    }
    try {
        ZuClipboard::SetText(selected);
    } catch (const ZuException& e) {
        ReportError(e.Message());
    }
}

void ZuEdit::Paste() {
    ZuString pasted;
    try {
        // Read before the selection is deleted, so a failing clipboard costs no text.
        pasted = ZuClipboard::GetText();
    } catch (const ZuException& e) {
        ReportError(e.Message());
        return;
    }
    ZuScopedAccess access(WindowLock(), W);
    DeleteSelection();
    if (text.Length() >= maxLength) return;
    ZuString accepted;
    const bool single = !GetEditFlag(MultiLine);
    // Measured after the deletion, so replaced text makes room: a full text of 10 with 4 selected
    // accepts 4 characters.
    const int32_t room = maxLength - text.Length();
    for (int32_t i = 0; i < pasted.Length() && accepted.Length() < room; ++i) {
        char16_t c = pasted[i];
        // In a single line, control characters become blanks before the filter sees them, so a
        // carriage return and line feed arrive as two blanks if the filter takes blanks.
        if (single && c <= 32) c = u' ';
        if (filter->Accepts(c)) accepted.AppendChar(c);
    }
    text.Insert(cursor, accepted);
    cursor += accepted.Length();
    selectionAnchor = cursor;
    RebuildLines();
    EnsureCursorVisible();
    Invalidate();
    PostChange();
}

int32_t ZuEdit::RunMenu(const ZuEditMenuItem* items, int32_t count) {
    ZuMenu menu(nullptr, ZuString("EditMenu"));
    for (int32_t i = 0; i < count; ++i) {
        ZuMenuItem* row = menu.AddMenuItem(items[i].text, items[i].icon, items[i].value);
        if (!items[i].enabled) row->SetFlags(static_cast<uint8_t>(row->GetFlags() & ~ZuListItemFlag::Enabled));
    }
    return ZuRunMenuAtPointer(menu, this);
}

void ZuEdit::ShowContextMenu() {
    MenuHandler handler;
    {
        std::lock_guard<std::mutex> guard(seamMutex);
        handler = MenuSeam();
    }
    ZuEditMenuItem items[4];
    {
        ZuScopedAccess access(WindowLock(), R);
        const bool selected = HasSelection();
        const bool editable = !GetEditFlag(ReadOnly);
        const bool keys = GetEditFlag(ClipboardKeys);
        // The third member is the value a choice returns; it must equal the array index, because
        // the result is used to look up items and to pick the case.
        items[0] = {ZuTranslate(ZuString("Copy")), 36, 0, selected && keys};
        items[1] = {ZuTranslate(ZuString("Paste")), 37, 1, editable && keys};
        items[2] = {ZuTranslate(ZuString("Cut")), 5, 2, editable && selected};
        items[3] = {ZuTranslate(ZuString("Clear")), 28, 3, editable && !text.IsEmpty()};
    }
    const int32_t chosen = handler ? handler(this, items, 4) : RunMenu(items, 4);
    // Rejects a result out of range or naming a disabled entry, since an installed handler may
    // return whatever number it likes.
    if (chosen < 0 || chosen > 3 || !items[chosen].enabled) return;
    switch (chosen) {
    case 0: Copy(); break;
    case 1: Paste(); break;
    case 2: {
        // Cut puts the text on the clipboard first; a clipboard that fails keeps the text.
        ZuString selected;
        {
            ZuScopedAccess access(WindowLock(), R);
            int32_t first = 0, last = 0;
            GetSelection(first, last);
            selected = text.Mid(first, last - first + 1);
        }
        try {
            ZuClipboard::SetText(selected);
        } catch (const ZuException& e) {
            ReportError(e.Message());
            return;
        }
        ZuScopedAccess access(WindowLock(), W);
        DeleteSelection();
        ClearSelection();
        Invalidate();
        PostChange();
        break;
    }
    case 3: {
        ZuScopedAccess access(WindowLock(), W);
        SetText(ZuString());
        Invalidate();
        PostChange();
        break;
    }
    default: break;
    }
}

// --- Input ------------------------------------------------------------------------------------

void ZuEdit::ShiftMove(int32_t position, bool shift) {
    // The cursor moves first because ExtendSelection and ClearSelection both read it.
    SetCursorPos(position);
    if (shift) ExtendSelection();
    else ClearSelection();
    EnsureCursorVisible();
}

// Common ending of Backspace and Delete, called with the text and cursor already changed. The
// lines are rebuilt before EnsureCursorVisible, which looks the cursor up in them.
void ZuEdit::EditFinish() {
    ClearSelection();
    RebuildLines();
    EnsureCursorVisible();
    Invalidate();
    PostChange();
}

int32_t ZuEdit::GetCursor(int32_t, int32_t, ZuCursor*&) { return ZuStdCursor::IBeam; }

bool ZuEdit::OnEvent(ZuSystemEvent& event) {
    const int32_t px = event.x - windowOriginX, py = event.y - windowOriginY;
    const bool shift = (event.modifiers & kShift) != 0;
    const bool ctrl = (event.modifiers & kCtrl) != 0;
    // Kinds handled completely return from here; only KeyPressed leaves the switch and goes on to
    // the key code below.
    switch (event.kind) {
    case ZuSystemEvent::LeftPress: {
        ZuScopedAccess access(WindowLock(), W);
        ShiftMove(HitTest(px, py), shift);
        return true;
    }
    case ZuSystemEvent::LeftDoubleClick: {
        ZuScopedAccess access(WindowLock(), W);
        SetCursorPos(HitTest(px, py));
        // Grows both ways from the click over word characters: in "foo bar" a click at 5 gives a =
        // 4 and e = 7, which selects characters 4 to 6. The cursor stays at the click.
        int32_t a = cursor, e = cursor;
        while (a > 0 && IsWordChar(text[a - 1])) --a;
        while (e < text.Length() && IsWordChar(text[e])) ++e;
        selectionAnchor = a;
        selectionEnd = e;
        EnsureCursorVisible();
        Invalidate();
        return true;
    }
    case ZuSystemEvent::Move:
        if (!GetFlag(ZuControlFlag::LeftPressed)) return ZuControl::OnEvent(event);
        {
            ZuScopedAccess access(WindowLock(), W);
            SetCursorPos(HitTest(px, py));
            ExtendSelection();
            EnsureCursorVisible();
        }
        return true;
    case ZuSystemEvent::Wheel:
        if (GetEditFlag(MultiLine)) return verticalBar->OnEvent(event);
        return ZuControl::OnEvent(event);
    case ZuSystemEvent::RightPress: return true;
    case ZuSystemEvent::RightRelease: ShowContextMenu(); return true;
    case ZuSystemEvent::FocusGained: ShowCaret(); return ZuControl::OnEvent(event);
    case ZuSystemEvent::FocusLost: HideCaret(); return ZuControl::OnEvent(event);
    case ZuSystemEvent::Character: {
        ZuScopedAccess access(WindowLock(), W);
        const char16_t c = static_cast<char16_t>(event.code);
        // Control characters are refused here, since Backspace, Enter and Ctrl+Tab are handled as
        // key presses.
        if (!GetEditFlag(ReadOnly) && text.Length() < maxLength && c >= 32 && filter->Accepts(c)) InsertChar(c);
        return true;
    }
    case ZuSystemEvent::KeyPressed: break;
    case ZuSystemEvent::KeyReleased: {
        if (GetEditFlag(ReadOnly)) return ZuControl::OnEvent(event);
        const int32_t k = event.code;
        const bool multi = GetEditFlag(MultiLine);
        // Releases of editing keys are consumed so that the base class does not act on them. Enter
        // counts if it inserts a line or has a listener, Up and Down count in multi-line text.
        if (k == kBackspace || k == kSpace || k == kEnd || k == kHome || k == kLeft || k == kRight ||
            k == kDelete || IsLetterOrDigit(k))
            return true;
        if (k == kEnter && (multi || enterEvent.HandlerCount() > 0)) return true;
        if ((k == kUp || k == kDown) && multi) return true;
        return ZuControl::OnEvent(event);
    }
    default: return ZuControl::OnEvent(event);
    }

    // Key down.
    ZuScopedAccess access(WindowLock(), W);
    const int32_t k = event.code;
    const bool readOnly = GetEditFlag(ReadOnly);
    const bool multi = GetEditFlag(MultiLine);
    // In this switch break means not used here: the key goes on to the Ctrl combinations and then
    // to the base class, while return true means consumed.
    switch (k) {
    case kBackspace:
        if (readOnly) break;
        if (HasSelection()) {
            DeleteSelection();
        } else if (cursor > 0) {
            text.Remove(cursor - 1, 1);
            --cursor;
        }
        EditFinish();
        return true;
    case kDelete:
        if (readOnly) break;
        if (HasSelection()) DeleteSelection();
        else if (cursor < text.Length()) text.Remove(cursor, 1);
        EditFinish();
        return true;
    case kTab:
        if (readOnly || !ctrl) break;
        InsertChar(u'\t');
        return true;
    case kEnter:
        if (readOnly) break;
        if (multi) {
            InsertChar(u'\n');
            return true;
        }
        if (enterEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this))) return true;
        break;
    case kSpace:
        if (readOnly) break;
        return true;
    case kLeft:
    case kRight: {
        const bool left = k == kLeft;
        const bool selected = HasSelection();
        int32_t first = 0, last = 0;
        // Read before the cursor moves. Without Shift a selection collapses to its edge instead of
        // moving on: characters 2 to 4 leave the cursor at 2 for Left and at 5 for Right.
        if (selected) GetSelection(first, last);
        SetCursorPos(cursor + (left ? -1 : 1));
        if (shift) {
            ExtendSelection();
        } else if (selected) {
            SetCursorPos(left ? first : last + 1);
            ClearSelection();
        } else {
            ClearSelection();
        }
        EnsureCursorVisible();
        return true;
    }
    case kHome:
    case kEnd:
        if (multi && !lines.IsEmpty()) {
            const Line& l = lines[GetCursorLine()];
            ShiftMove(k == kHome ? l.start : l.start + l.length, shift);
        } else {
            ShiftMove(k == kHome ? 0 : text.Length(), shift);
        }
        return true;
    case kUp:
    case kDown:
    case kPageUp:
    case kPageDown: {
        if (!multi) break;
        if (lines.IsEmpty()) return true;
        const int32_t line = GetCursorLine();
        const int32_t lastLine = lines.Count() - 1;
        int32_t target = line;
        if (k == kUp) target = line - 1;
        else if (k == kDown) target = line + 1;
        else if (k == kPageUp) target = line == 0 ? -1 : std::max(0, line - visibleLines);
        else target = line == lastLine ? lastLine + 1 : std::min(lastLine, line + visibleLines);
        if (target < 0 || target > lastLine) return true;
        ZuFont* f = GetFont();
        if (!f) return true;
        const ZuString shown = GetDisplayText();
        const Line& from = lines[line];
        // The column is carried over in pixels, so the cursor lands near the same place even when
        // characters differ in width.
        const int32_t x = f->GetTextWidth(shown.Mid(from.start, std::max(0, cursor - from.start)));
        const Line& to = lines[target];
        ShiftMove(to.start + f->CountFittingChars(shown.Mid(to.start, to.length), x), shift);
        return true;
    }
    default:
        break;
    }
    if (ctrl && k == 'A') {
        cursor = text.Length();
        selectionAnchor = 0;
        ExtendSelection();
        // ExtendSelection repaints nothing when the end was at the cursor already, though the
        // anchor may have moved.
        Invalidate();
        return true;
    }
    if (ctrl && k == 'C' && GetEditFlag(ClipboardKeys)) {
        Copy();
        return true;
    }
    if (ctrl && k == 'V' && GetEditFlag(ClipboardKeys) && !readOnly) {
        Paste();
        return true;
    }
    if (!readOnly && IsLetterOrDigit(k) && !ctrl) return true;
    return ZuControl::OnEvent(event);
}

// --- XML, state, help -------------------------------------------------------------------------

void ZuEdit::LoadFromXml(ZuXMLItem* element) {
    ZuControl::LoadFromXml(element);
    if (!element) return;
    ZuScopedAccess access(WindowLock(), W);
    // Absent attributes change nothing. The order matters: the text comes before cursor and
    // selection, which are clamped to its length, and SetText would clear a selection set earlier.
    // With the text hello, a cursorpos of 9 becomes 5.
    auto has = [&](const char* key) { return element->HasAttribute(ZuString(key)); };
    auto value = [&](const char* key) { return element->GetAttributeOrEmpty(ZuString(key)); };
    const bool laidOut = root->GetFlag(ZuControlFlag::LaidOut);
    if (has("wraplines")) {
        const bool on = Integer(value("wraplines")) != 0;
        if (on != GetEditFlag(WrapLines)) {
            SetEditFlag(WrapLines, on);
            if (laidOut) {
                RebuildLines();
                Invalidate();
            }
        }
    }
    if (has("readonly")) SetEditFlag(ReadOnly, Integer(value("readonly")) != 0);
    if (has("multiline")) SetMultiLine(Integer(value("multiline")) != 0);
    if (has("centertext")) {
        const bool on = Integer(value("centertext")) != 0;
        if (on != GetEditFlag(CenterText)) {
            SetEditFlag(CenterText, on);
            Invalidate();
        }
    }
    if (has("maxlength")) SetMaxLength(Integer(value("maxlength")));
    if (has("text")) SetText(value("text"));
    if (has("cursorpos")) SetCursorPos(Integer(value("cursorpos")));
    if (has("showchar")) {
        const ZuString v = value("showchar");
        // An empty value keeps the current mask character.
        if (!v.IsEmpty()) showChar = v[0];
    }
    // A half that is missing keeps its present value, and the cursor is not moved.
    if (has("selectionstart") || has("selectionend"))
        SetSelection(has("selectionstart") ? Integer(value("selectionstart")) : selectionAnchor,
                     has("selectionend") ? Integer(value("selectionend")) : selectionEnd);
    if (has("filter")) {
        // Either case names the filter.
        const ZuString f = value("filter");
        if (f.EqualsNoCase(ZuString("int"))) SetFilter(&ZuCharFilter::IntegerFilter::Instance());
        else if (f.EqualsNoCase(ZuString("float"))) SetFilter(&ZuCharFilter::FloatFilter::Instance());
        else SetFilter(&ZuCharFilter::AllFilter::Instance());
    }
}

bool ZuEdit::SaveState(ZuXMLItem* state) {
    ZuControl::SaveState(state);
    ZuScopedAccess access(WindowLock(), R);
    state->SetAttribute(ZuString("text"), text);
    return true;
}

void ZuEdit::LoadState(ZuXMLItem* state) {
    ZuControl::LoadState(state);
    {
        ZuScopedAccess access(WindowLock(), W);
        // The present text is the default, so a state without the attribute keeps it. Cursor and
        // selection are clamped, not reset.
        text = state->GetAttribute(ZuString("text"), text);
        ClampPositions();
        // The lines of the old text never outlive it.
        if (root->GetFlag(ZuControlFlag::LaidOut)) RebuildLines();
        Invalidate();
    }
    // Listeners are told once this method's lock is released, since they may read or change the
    // edit.
    notifyHandlers.Fire(ZuOnNotifyParams{nullptr, this});
}

void ZuEdit::GetHelp(ZuXMLItem* help) {
    ZuControl::GetHelp(help);
    if (!help) return;
    help->SetAttribute(ZuString("controlname"), ZuTranslate(ZuString("Edit")));
    help->SetAttribute(ZuString("control"),
                       ZuTranslate(ZuString("Edit control provides standard way to specify any kind of text string. "
                                            "It can have limited length or limited set of allowed characters. ")));
    AddHelpItem(help, "<control>Shift+arrows/home/end</control> modifies selection.");
    AddHelpItem(help, "<control>Ctrl+C</control> copies selected text to clipboard.");
    AddHelpItem(help, "<control>Ctrl+V</control> pastes text from clipboard replacing selected text or inserting it "
                      "into current cursor position.");
    AddHelpItem(help, "<control>Ctrl+A</control> selects the whole text.");
    AddHelpItem(help, "<control>Ctrl+Tab</control> inserts a tabulator character. This combination is provided "
                      "because tab key alone moves keyboard focus to the next control.");
}
