#pragma once

#include "core/ZuEvent.h"
#include "core/ZuList.h"
#include "gui/control/ZuControl.h"

#include <cstdint>
#include <functional>

class ZuFont;
class ZuScrollBar;
namespace ZuCharFilter {
class Interface;
}

// One row of the edit's context menu.
struct ZuEditMenuItem {
    ZuString text;
    int32_t icon;
    int32_t value;
    bool enabled;
};

// The text field: one text of 16-bit characters, a cursor and a selection, keyboard and mouse
// input, character filters, the clipboard and a context menu. With the multi-line flag it keeps
// a table of display lines (wrapped or split at line feeds) and two child scroll bars; without
// it, one line scrolled by whole characters.
class ZuEdit : public ZuControl {
public:
    // The edit's own flags (the derived-control byte of the control's flags).
    enum : uint8_t { WrapLines = 0x01, ReadOnly = 0x02, MultiLine = 0x04, CenterText = 0x08, ClipboardKeys = 0x10 };

    struct Line {
        int32_t start;
        int32_t length;
    };

    // Shows the rows for the edit instead of its menu and answers the chosen value, -1 for
    // none. Without one the rows are a ZuMenu at the pointer.
    using MenuHandler = std::function<int32_t(ZuEdit* edit, const ZuEditMenuItem* items, int32_t count)>;
    // Shows an error message over the control.
    using ErrorHandler = std::function<void(ZuControl* owner, const ZuString& message)>;
    static void SetMenuHandler(MenuHandler handler);
    static void SetErrorHandler(ErrorHandler handler);

    ZuEdit(ZuControl* parent, const ZuString& name, const ZuString& text = ZuString());
    ~ZuEdit() override;

    void LoadFromXml(ZuXMLItem* element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    void GetPlasticity(uint32_t& bits) override;
    void UpdatePlacement() override;
    void PaintContent(ZuDrawer* drawer) override;
    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override { return true; }
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    void OnTimer() override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;
    // Client rectangle to text rectangle: unchanged here.
    virtual ZuRect GetTextRect(const ZuRect& client);

    bool GetEditFlag(uint8_t bit) const noexcept { return GetFlag(kFlagBase + BitIndex(bit)); }
    void SetEditFlag(uint8_t bit, bool on) noexcept { SetFlag(kFlagBase + BitIndex(bit), on); }
    // The flag the "readonly" attribute sets.
    void SetReadOnly(bool on) noexcept { SetEditFlag(ReadOnly, on); }

    ZuString GetText() const;
    void SetText(const ZuString& text);
    void SetCursorPos(int32_t position);
    int32_t GetCursorPos() const;
    bool HasSelection() const;
    // first and last selected characters; only meaningful with a selection.
    void GetSelection(int32_t& first, int32_t& last) const;
    void SetSelection(int32_t anchor, int32_t end);
    void ClearSelection();
    void ExtendSelection();
    void DeleteSelection();
    void InsertChar(char16_t c);
    void SetMaxLength(int32_t n);
    void SetFilter(const ZuCharFilter::Interface* filter);
    void SetMultiLine(bool on);
    ZuString GetDisplayText() const;
    ZuFont* GetFont();
    // x, y in control coordinates.
    int32_t HitTest(int32_t x, int32_t y);
    int32_t GetCursorLine() const;
    void EnsureCursorVisible();
    void RebuildLines();
    void UpdateScrollBars();
    void SetHorizontalScroll(int32_t value);
    void ShowCaret();
    void HideCaret();
    void Copy();
    void Paste();
    void ShowContextMenu();
    // The rows as a ZuMenu at the pointer; the chosen value or -1.
    int32_t RunMenu(const ZuEditMenuItem* items, int32_t count);

    // Fields, in order.
    ZuList<Line, 4> lines;
    int32_t cursor = 0;
    int32_t horizontalScroll = 0;
    int32_t firstVisibleLine = 0;
    int32_t visibleLines = 1;
    int32_t longestLineWidth = 0;
    int32_t caretShown = 0;
    ZuString text;
    int32_t selectionAnchor = 0;
    int32_t selectionEnd = -1;
    ZuScrollBar* verticalBar = nullptr;
    ZuScrollBar* horizontalBar = nullptr;
    int32_t maxLength = 2147483647;
    const ZuCharFilter::Interface* filter;
    char16_t showChar = 0;
    ZuString hintText;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> enterEvent;

private:
    static constexpr int32_t kFlagBase = 64 + 16;
    static constexpr int32_t BitIndex(uint8_t bit) noexcept { return __builtin_ctz(bit); }
    // Cursor, anchor, end and the first visible character back inside the text.
    void ClampPositions();
    void OnScroll(ZuOnNotifyParams* params);
    void ShiftMove(int32_t position, bool shift);
    void EditFinish();
    void ReportError(const ZuString& message);
    int32_t FontHeight();
    int32_t LineIndexOf(int32_t position) const;
    void PaintMultiLine(ZuDrawer* drawer, ZuFont* font, const ZuRect& r, const ZuString& shown, ZuColor color,
                        int32_t textFlags);
    void PaintSingleLine(ZuDrawer* drawer, ZuFont* font, const ZuRect& r, const ZuString& shown, ZuColor color,
                         int32_t textFlags);
};

// An edit built multi-line, stretching vertically.
class ZuMultiLineEdit : public ZuEdit {
public:
    ZuMultiLineEdit(ZuControl* parent, const ZuString& name, const ZuString& text = ZuString());
};
