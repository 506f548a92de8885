/*
 * Drives single-line and multi-line edits with keys, mouse events, clipboard contents and XML, and
 * checks the text, cursor, selection, line table and painting that result. MakeEdit opens a
 * focused edit with an exact text width, so Type and Press reach it and character positions can be
 * computed in pixels. Positions count characters, and a selection runs from selectionAnchor up to,
 * but not including, selectionEnd, where -1 means none. Some effects are queued, so tests call
 * Process on the global event processor before looking at them. The error and menu handlers are
 * static, and the tests that set them reset them at the end.
 */
#include "ZuStringTestSupport.h"
#include "core/system/ZuClipboard.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/ZuCharFilters.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZuGuiTest;
using ZuTest::Utf8;

namespace {

// Modifier bits, passed to Press along with a key code.
constexpr uint8_t kShift = 0x40;
constexpr uint8_t kCtrl = 0x10;

// Writes the line table as {start,length} pairs so that a whole table compares as one string. A
// line feed or the blank at a wrap belongs to no line: "a\n" gives {0,1}{2,0}.
std::string Lines(const ZuEdit& e) {
    std::string out;
    for (const ZuEdit::Line& l : e.lines)
        out += "{" + std::to_string(l.start) + "," + std::to_string(l.length) + "}";
    return out;
}

// Records what the edit paints.
class PaintLog : public ZuDrawer {
public:
    explicit PaintLog(ZuFont* font) : font_(font) {}
    // Hands out the same font for each index, so text widths do not depend on the style chosen and
    // the index itself can be checked afterwards.
    ZuFont* GetStdFont(int32_t index) override {
        fonts.push_back(index);
        return font_;
    }
    ZuColor& GetStateColor(ZuColor& out, int32_t) override { return out = ZuColor(10, 20, 30, 255); }
    // Records an entry such as "abc@12,14/16": the text, its left and top edge, and the flags. The
    // right and bottom edges are left out.
    void AlignedTextOut(ZuFont*, int32_t x1, int32_t y1, int32_t, int32_t, const ZuString& text, int32_t flags,
                        ZuColor, ZuColorOp) override {
        texts.push_back(Utf8(text) + "@" + std::to_string(x1) + "," + std::to_string(y1) + "/" + std::to_string(flags));
    }
    // Only inverting fills are selections. Other fills, such as backgrounds, are dropped so that
    // they do not disturb the comparison.
    void FillRectangle(int32_t x1, int32_t, int32_t x2, int32_t, ZuColor, ZuColorOp op) override {
        if (op == ZuColorOp::Invert) selections.push_back(std::to_string(x1) + ".." + std::to_string(x2));
    }
    // Keeps the x of the last MoveTo, which the tests read as the caret's position. It stays at -1
    // if nothing was drawn that way.
    void MoveTo(const ZuVector2DT<int>* p) override { caretX = p->x; }
    std::vector<int32_t> fonts;
    std::vector<std::string> texts;
    std::vector<std::string> selections;
    int32_t caretX = -1;

private:
    ZuFont* font_;
};

class Edits : public WidgetGui {
protected:
    // A free edit whose text rectangle is width pixels wide (right - left), laid out and shown.
    ZuEdit* MakeEdit(bool multiLine, const char* text, int32_t width, int32_t height = 60) {
        ZuEdit* e = multiLine ? new ZuMultiLineEdit(window.get(), ZuString("e"), ZuString(text))
                              : new ZuEdit(window.get(), ZuString("e"), ZuString(text));
        e->posx = 10;
        e->posy = 10;
        // A generous first width, since what the borders and the scroll bar take is known only
        // after a layout.
        e->sizex = width + 200;
        e->sizey = height;
        Listen(e);
        Open();
        // Take off what the borders and the bar take, then lay out again.
        e->sizex -= (e->clientRect.x2 - e->clientRect.x1) - width;
        e->UpdatePlacementTree();
        EXPECT_EQ(e->clientRect.x2 - e->clientRect.x1, width);
        // Keys sent by Type and Press go to the focused control.
        e->SetFocus();
        // Reading the count also resets it, so changes posted during the setup are not counted by
        // the test.
        Changes(e);
        return e;
    }
    int32_t cw() { return style.CharWidth(); }
    // A point on character index i of a single-line edit, in window coordinates.
    int32_t CharX(ZuEdit* e, int32_t i) { return e->windowOriginX + e->clientRect.x1 + i * cw() + 1; }
};

TEST_F(Edits, TypingKeysAndTheSelection) {
    ZuEdit* e = MakeEdit(false, "", 300);
    Type(u"abc");
    EXPECT_EQ(Utf8(e->text), "abc");
    EXPECT_EQ(Changes(e), 3);

    // Backspace at 0 changes nothing and still posts a change.
    Press(0x24);
    Press(8);
    EXPECT_EQ(Utf8(e->text), "abc");
    EXPECT_EQ(Changes(e), 1);

    // Shift+Home, then typing replaces the line start.
    Press(0x23);
    // From the end of "abc" the cursor steps back to 2, and Shift+Home then selects "ab". The
    // typed x replaces those two characters, giving "xc" with the cursor behind the x.
    Press(0x25);
    Press(0x24, kShift);
    EXPECT_TRUE(e->HasSelection());
    Type(u"x");
    EXPECT_EQ(Utf8(e->text), "xc");
    EXPECT_EQ(e->cursor, 1);

    // Left/Right without Shift leave a selection at its ends.
    e->SetText(ZuString("hello"));
    e->SetSelection(1, 4);
    // SetSelection does not move the cursor, so it is placed at the selection's end by hand.
    // Without a selection, Left would then go to 3 and not to 1.
    e->cursor = 4;
    Press(0x25);
    EXPECT_EQ(e->cursor, 1);
    EXPECT_FALSE(e->HasSelection());
    e->SetSelection(1, 4);
    // The cursor is still at 1 from the step before, so reaching 4 shows that the key jumps to the
    // selection's end and does not move by one.
    Press(0x27);
    EXPECT_EQ(e->cursor, 4);

    Press('A', kCtrl);
    EXPECT_EQ(e->cursor, 5);
    EXPECT_EQ(e->selectionAnchor, 0);
    EXPECT_EQ(e->selectionEnd, 5);
    Press(0x2E);
    EXPECT_EQ(Utf8(e->text), "");

    // Ctrl+Tab inserts a tab; Tab alone is the base's (focus moves on).
    Press(9, kCtrl);
    EXPECT_EQ(Utf8(e->text), "\t");
    // The event goes straight to the edit, which must leave its text alone.
    ZuSystemEvent tab = Key(ZuSystemEvent::KeyPressed, 9);
    e->OnEvent(tab);
    EXPECT_EQ(Utf8(e->text), "\t");

    // Characters below 32, over the limit or refused by the filter are dropped.
    e->SetText(ZuString("12"));
    e->cursor = 2;
    e->SetFilter(&ZuCharFilter::IntegerFilter::Instance());
    e->SetMaxLength(4);
    // The literal is split because "\x01a3" would be read as one longer hexadecimal escape.
    // Starting from "12", the control character and the "a" are dropped, "3" and "-" fit, and "9"
    // would be the fifth character with a limit of 4.
    Type(u"\x01" u"a3-9");
    EXPECT_EQ(Utf8(e->text), "123-");
}

TEST_F(Edits, CaseOnlyChangesAndShrinkingTextsKeepEverythingInside) {
    ZuEdit* e = MakeEdit(false, "readme", 300);
    e->SetText(ZuString("README"));
    EXPECT_EQ(Utf8(e->text), "README") << "names that differ only in case are different names";
    // The next text differs from this one only in an accent. If SetText used a comparison that
    // ignores accents to detect "no change", it would keep the old text.
    e->SetText(ZuTest::FromUtf8("café"));
    e->SetText(ZuString("cafe"));
    EXPECT_EQ(Utf8(e->text), "cafe");

    // The limit cuts the text and the cursor follows: Backspace removes the last character.
    e->SetText(ZuString("abcdefgh"));
    e->SetCursorPos(8);
    e->SetSelection(2, 8);
    // Lowering the limit cuts the existing text at once. The cursor and the selection's end both
    // move from 8 to 3, the new length, or the next key would work on a position past the end.
    e->SetMaxLength(3);
    EXPECT_EQ(Utf8(e->text), "abc");
    EXPECT_EQ(e->cursor, 3);
    EXPECT_EQ(e->selectionEnd, 3);
    // With a selection left, Backspace would delete the selected part and not the single character
    // before the cursor.
    e->ClearSelection();
    Press(8);
    EXPECT_EQ(Utf8(e->text), "ab");

    // Selection ends from XML or a caller are clamped; -1 stays "none".
    e->SetSelection(-5, 99);
    EXPECT_EQ(e->selectionAnchor, 0);
    EXPECT_EQ(e->selectionEnd, 2);
    e->SetSelection(1, -7);
    EXPECT_EQ(e->selectionEnd, -1);
    EXPECT_FALSE(e->HasSelection());

    // A shorter saved text pulls the cursor in.
    e->SetText(ZuString("a long text"));
    e->SetCursorPos(11);
    ZuXMLItem state(ZuString("e"), nullptr);
    state.SetAttribute(ZuString("text"), ZuString("ab"));
    // Loading replaces a text of 11 characters by one of 2 while the cursor stands at 11, so it
    // has to be pulled back to 2.
    e->LoadState(&state);
    EXPECT_EQ(Utf8(e->text), "ab");
    EXPECT_EQ(e->cursor, 2);
    Press(8);
    EXPECT_EQ(Utf8(e->text), "a");
}

TEST_F(Edits, ShowCharacterHidesTheTextAndHitsTheAsterisks) {
    ZuEdit* e = MakeEdit(false, "abc", 300);
    e->showChar = u'*';
    EXPECT_EQ(Utf8(e->GetDisplayText()), "***");
    EXPECT_EQ(Utf8(e->text), "abc");
    // Hits and the caret are measured on what is displayed, so the width of an asterisk counts and
    // not that of the hidden letters.
    const int32_t star = style.font.GetTextWidth(ZuString("*"));
    const int32_t left = e->clientRect.x1;
    EXPECT_EQ(e->HitTest(left + 2 * star + 1, 5), 2);
    // A point far to the right gives the text length, and one left of the text gives 0, so a hit
    // is a valid cursor position in both cases.
    EXPECT_EQ(e->HitTest(left + 10 * star, 5), 3);
    EXPECT_EQ(e->HitTest(left - 3, 5), 0);

    PaintLog paint(&style.font);
    // The caret state is set directly, which paints the caret without waiting for a focus event or
    // the blink timer.
    e->caretShown = 1;
    e->cursor = 2;
    e->PaintContent(&paint);
    ASSERT_EQ(paint.texts.size(), 1u);
    EXPECT_EQ(paint.texts[0].substr(0, 4), "***@");
    EXPECT_EQ(paint.caretX, left + 2 * star);
}

TEST_F(Edits, PasteFiltersCutsAndReportsClipboardErrors) {
    ZuEdit* e = MakeEdit(false, "", 300);
    std::vector<std::string> errors;
    // The handler collects messages in a local vector instead of showing them, so the test can
    // check both that valid pastes report nothing and that the failing one reports once.
    ZuEdit::SetErrorHandler([&errors](ZuControl*, const ZuString& m) { errors.push_back(Utf8(m)); });
    // Each row pastes clip behind before. The rows cover a line feed turned into a blank,
    // characters refused by the filter, a paste cut to the one character that still fits, and a
    // text already at its limit.
    struct Case {
        const char* before;
        const char16_t* clip;
        const ZuCharFilter::Interface* filter;
        int32_t max;
        const char* after;
    };
    const Case cases[] = {
        {"", u"a\nb", &ZuCharFilter::AllFilter::Instance(), 100, "a b"},
        {"", u"1a-2", &ZuCharFilter::IntegerFilter::Instance(), 100, "1-2"},
        {"abcd", u"xyz", &ZuCharFilter::AllFilter::Instance(), 5, "abcdx"},
        {"abcde", u"xyz", &ZuCharFilter::AllFilter::Instance(), 5, "abcde"},
    };
    for (const Case& c : cases) {
        // The order matters: the limit of the previous row is lifted first so that it cannot cut
        // the new starting text, and the row's own limit is set only once text and cursor are in
        // place.
        e->SetMaxLength(2147483647);
        e->SetFilter(c.filter);
        e->SetText(ZuString(c.before));
        e->SetCursorPos(e->text.Length());
        e->SetMaxLength(c.max);
        ZuClipboard::SetText(ZuString(c.clip));
        Press('V', kCtrl);
        EXPECT_EQ(Utf8(e->text), c.after) << c.before << " + " << Utf8(ZuString(c.clip));
    }
    e->SetFilter(&ZuCharFilter::AllFilter::Instance());
    e->SetMaxLength(100);
    EXPECT_TRUE(errors.empty());

    // Ctrl+C copies the selection.
    e->SetText(ZuString("copy me"));
    // Characters 5 and 6 are selected, as the end is not included: that is "me".
    e->SetSelection(5, 7);
    Press('C', kCtrl);
    EXPECT_EQ(Utf8(ZuClipboard::GetText()), "me");

    // An empty clipboard: the message is shown, the text stays.
    ZuClipboard::SetData(ZuClipboard::RegisterFormat(ZuString("EditTestOther")), ZuSharedBuffer::Allocate(4));
    Press('V', kCtrl);
    EXPECT_EQ(Utf8(e->text), "copy me");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "No data present in clipboard.");
    // The handler refers to the local vector and would otherwise outlive it.
    ZuEdit::SetErrorHandler(nullptr);
}

TEST_F(Edits, ContextMenuOffersWhatTheEditAllowsAndCutCopies) {
    ZuEdit* e = MakeEdit(false, "some text", 300);
    std::vector<ZuEditMenuItem> shown;
    // The index the menu handler returns as the chosen item; -1 chooses nothing.
    int32_t answer = -1;
    ZuEdit::SetMenuHandler([&](ZuEdit*, const ZuEditMenuItem* items, int32_t count) {
        // The items are copied so that they can be examined after the handler has returned.
        shown.assign(items, items + count);
        return answer;
    });
    // One digit for each item in menu order, which is Copy, Paste, Cut, Clear. "0101" therefore
    // means that Paste and Clear are enabled.
    auto enabled = [&] {
        std::string out;
        for (const ZuEditMenuItem& i : shown) out += i.enabled ? '1' : '0';
        return out;
    };
    auto rightClick = [&] {
        Send(Mouse(ZuSystemEvent::RightPress, CharX(e, 1), Y(e, 5)));
        Send(Mouse(ZuSystemEvent::RightRelease, CharX(e, 1), Y(e, 5)));
    };
    rightClick();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(Utf8(shown[2].text), "Cut");
    EXPECT_EQ(shown[0].icon, 36);
    EXPECT_EQ(shown[3].icon, 28);
    EXPECT_EQ(enabled(), "0101") << "Paste and Clear, nothing selected";

    e->SetEditFlag(ZuEdit::ReadOnly, true);
    rightClick();
    EXPECT_EQ(enabled(), "0000");
    e->SetSelection(0, 4);
    rightClick();
    EXPECT_EQ(enabled(), "1000") << "read only: only Copy";

    // Cut puts the selection on the clipboard before it goes.
    e->SetEditFlag(ZuEdit::ReadOnly, false);
    // Known clipboard contents make the later check meaningful: finding "some " there proves that
    // Cut wrote it.
    ZuClipboard::SetText(ZuString("before"));
    e->SetSelection(0, 5);
    // Index 2 is Cut and removes the selected five characters. Index 3 further down is Clear,
    // which empties the whole text without needing a selection.
    answer = 2;
    rightClick();
    EXPECT_EQ(Utf8(e->text), "text");
    EXPECT_EQ(Utf8(ZuClipboard::GetText()), "some ");
    EXPECT_EQ(Changes(e), 1);
    answer = 3;
    rightClick();
    EXPECT_EQ(Utf8(e->text), "");
    answer = 0; // disabled now: nothing
    rightClick();
    // The handler captures locals by reference, so it has to go before they do.
    ZuEdit::SetMenuHandler(nullptr);
}

TEST_F(Edits, ClicksDoubleClicksAndCentredText) {
    ZuEdit* e = MakeEdit(false, "", 300);
    e->SetText(ZuTest::FromUtf8("foo_bar café"));
    Send(Mouse(ZuSystemEvent::LeftPress, CharX(e, 5), Y(e, 5)));
    Send(Mouse(ZuSystemEvent::LeftRelease, CharX(e, 5), Y(e, 5)));
    EXPECT_EQ(e->cursor, 5);
    // Drag to select.
    Send(Mouse(ZuSystemEvent::LeftPress, CharX(e, 1), Y(e, 5)));
    // The press sets the anchor at 1 and moving with the button down carries the end to 3.
    Send(Mouse(ZuSystemEvent::Move, CharX(e, 3), Y(e, 5)));
    Send(Mouse(ZuSystemEvent::LeftRelease, CharX(e, 3), Y(e, 5)));
    EXPECT_EQ(e->selectionAnchor, 1);
    EXPECT_EQ(e->selectionEnd, 3);

    struct Case {
        int32_t at;
        const char* word;
    };
    // In "foo_bar café" the underscore separates words, so index 5 picks only "bar" at 4 to 6. The
    // accented letter is part of its word, so index 9 picks all of "café".
    const Case cases[] = {{5, "bar"}, {9, "café"}, {1, "foo"}};
    for (const Case& c : cases) {
        ZuSystemEvent d = Mouse(ZuSystemEvent::LeftDoubleClick, CharX(e, c.at), Y(e, 5));
        e->OnEvent(d);
        int32_t first = 0, last = 0;
        e->GetSelection(first, last);
        // GetSelection reports the last selected character itself, unlike selectionEnd, which lies
        // one past it. Hence the + 1 for the length.
        EXPECT_EQ(Utf8(e->text.Mid(first, last - first + 1)), c.word) << c.at;
    }

    e->SetEditFlag(ZuEdit::CenterText, true);
    e->SetCursorPos(2);
    Send(Mouse(ZuSystemEvent::LeftPress, CharX(e, 8), Y(e, 5)));
    Send(Mouse(ZuSystemEvent::LeftRelease, CharX(e, 8), Y(e, 5)));
    EXPECT_EQ(e->cursor, 2) << "a click keeps the cursor of centred text";
}

class EnterListener : public ZuEventTarget {
public:
    void OnEnter(ZuOnNotifyParams*) { ++count; }
    int count = 0;
};

TEST_F(Edits, EnterGoesToTheHandlerOrOnToTheWindow) {
    ZuEdit* e = MakeEdit(false, "x", 300);
    ZuSystemEvent down = Key(ZuSystemEvent::KeyPressed, 13);
    // Returning false passes the key on. Once a listener is connected, the edit takes both the
    // press and the release for itself.
    EXPECT_FALSE(e->OnEvent(down)) << "no handler: the window's default button may take it";
    ZuSystemEvent up = Key(ZuSystemEvent::KeyReleased, 13);
    EXPECT_FALSE(e->OnEvent(up));
    EnterListener listener;
    e->enterEvent.Connect(&listener, &EnterListener::OnEnter);
    EXPECT_TRUE(e->OnEvent(down));
    EXPECT_TRUE(e->OnEvent(up));
    // The listener is called from the event queue, not from within OnEvent. A press followed by a
    // release gives one call.
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(Utf8(e->text), "x");
    // The edit outlives the local listener, so the connection must be cut before the listener is
    // destroyed.
    e->enterEvent.Disconnect(&listener);
}

TEST_F(Edits, MultiLineTablesWrapSplitAndNavigate) {
    // Room for eight characters. "hello world" needs eleven, so it breaks at the blank, which lies
    // at index 5 and is in neither line.
    const int32_t w = 8 * style.CharWidth();
    ZuEdit* e = MakeEdit(true, "hello world", w, 100);
    EXPECT_EQ(Lines(*e), "{0,5}{6,5}");
    // Each row sets the wrap flag and the text and gives the table expected for them. A text
    // ending in a line feed has an empty last line, and an empty text still has one line, so the
    // cursor has a line to stand on.
    struct Case {
        bool wrap;
        const char* text;
        const char* lines;
    };
    const Case cases[] = {
        {true, "a\n", "{0,1}{2,0}"},
        {true, "", "{0,0}"},
        {true, "abcdefghijkl", "{0,8}{8,4}"}, // a word cut for its length keeps every character
        {true, "ab cd\nef", "{0,5}{6,2}"},
        {false, "a\nbb\n", "{0,1}{2,2}{5,0}"},
        {false, "one very long line", "{0,18}"},
    };
    for (const Case& c : cases) {
        e->SetEditFlag(ZuEdit::WrapLines, c.wrap);
        e->SetText(ZuString(c.text));
        // The table is read directly from the edit, so it is rebuilt before it is compared.
        e->RebuildLines();
        EXPECT_EQ(Lines(*e), c.lines) << c.text;
    }
    EXPECT_TRUE(e->horizontalBar->GetFlag(ZuControlFlag::Visible)) << "no wrapping: a horizontal bar";
    // The horizontal range is in pixels: the longest line, "one very long line", has 18
    // characters.
    EXPECT_EQ(e->horizontalBar->max, 18 * style.CharWidth());

    // The empty last line holds the cursor.
    e->SetEditFlag(ZuEdit::WrapLines, true);
    e->SetText(ZuString("a\n"));
    e->RebuildLines();
    e->SetCursorPos(2);
    EXPECT_EQ(e->GetCursorLine(), 1);
    Type(u"b");
    EXPECT_EQ(Utf8(e->text), "a\nb");

    // Enter inserts a line feed; Up and Down keep the column.
    e->SetText(ZuString("abcd\nef\nghij"));
    e->RebuildLines();
    // The lines start at 0, 5 and 8. From column 3, Down finds only two characters and stops at 5
    // + 2 = 7. The next Down starts from column 2, not from the original 3, and gives 8 + 2 = 10;
    // two steps Up then lead through 7 to 2.
    e->SetCursorPos(3);
    Press(0x28);
    EXPECT_EQ(e->cursor, 7) << "the shorter line's end";
    Press(0x28);
    EXPECT_EQ(e->cursor, 10);
    Press(0x26);
    Press(0x26);
    EXPECT_EQ(e->cursor, 2);
    Press(0x23);
    EXPECT_EQ(e->cursor, 4);
    // The cursor stands at 4, before the existing line feed, so the new one leaves an empty line
    // between "abcd" and "ef".
    Press(13);
    EXPECT_EQ(Utf8(e->text), "abcd\n\nef\nghij");

    // The wheel scrolls the vertical bar, which scrolls the lines.
    ZuString many;
    for (int i = 0; i < 40; ++i) many.Append(ZuString("line\n"));
    e->SetText(many);
    e->RebuildLines();
    ASSERT_TRUE(e->verticalBar->IsEnabled());
    ZuSystemEvent wheel = Mouse(ZuSystemEvent::Wheel, X(e, 5), Y(e, 5));
    // A negative delta scrolls down, and 120 count as one step, so -240 moves the bar by 2.
    wheel.wheelDelta = -240;
    Send(wheel);
    EXPECT_EQ(e->verticalBar->position, 2);
    // The bar's position changes at once, but the edit learns of it through a queued event. The
    // first visible line follows only after this call.
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(e->firstVisibleLine, 2);
    const int32_t fh = style.font.GetPixelHeight();
    EXPECT_EQ(e->HitTest(e->clientRect.x1 + 1, e->clientRect.y1 + fh + 1), 15) << "line 3 of the text";
}

TEST_F(Edits, PaintingTheSelectionCaretAndHint) {
    const int32_t c = style.CharWidth();
    ZuEdit* e = MakeEdit(true, "abc\ndefg", 20 * c, 100);
    // The lines are {0,3} and {4,4}, so the selection 2 to 6 covers "c" in the first and "de" in
    // the second. The line feed at 3 gets no bar of its own.
    e->SetSelection(2, 6);
    e->cursor = 6;
    e->caretShown = 1;
    PaintLog paint(&style.font);
    e->PaintContent(&paint);
    const int32_t left = e->clientRect.x1, top = e->clientRect.y1;
    const int32_t fh = style.font.GetPixelHeight();
    EXPECT_EQ(paint.texts, (std::vector<std::string>{"abc@" + std::to_string(left) + "," + std::to_string(top) + "/16",
                                                     "defg@" + std::to_string(left) + "," + std::to_string(top + fh) +
                                                         "/16"}));
    EXPECT_EQ(paint.selections, (std::vector<std::string>{std::to_string(left + 2 * c) + ".." +
                                                              std::to_string(left + 3 * c - 1),
                                                          std::to_string(left) + ".." + std::to_string(left + 2 * c - 1)}));
    // The cursor is at 6 and its line starts at 4, so the caret stands two characters from the
    // left.
    EXPECT_EQ(paint.caretX, left + 2 * c);

    // Empty and unfocused: the hint in the italic font.
    e->SetText(ZuString());
    e->hintText = ZuString("Not required");
    // The focus is removed directly in the window, as the hint is wanted for an edit that is empty
    // and not focused.
    window->focusedControl = nullptr;
    PaintLog hint(&style.font);
    e->PaintContent(&hint);
    EXPECT_EQ(hint.fonts.back(), ZuStdFont::Italic);
    ASSERT_EQ(hint.texts.size(), 1u);
    EXPECT_EQ(hint.texts[0].substr(0, 13), "Not required@");
}

TEST_F(Edits, CaretBlinksWhileFocused) {
    ZuEdit* e = MakeEdit(false, "abc", 300);
    ZuSystemEvent gained = Key(ZuSystemEvent::FocusGained, 0);
    e->OnEvent(gained);
    EXPECT_EQ(e->caretShown, 1);
    // Each timer call turns the caret over. Losing the focus sets it to 0 whatever its state was,
    // so no caret is left standing.
    e->OnTimer();
    EXPECT_EQ(e->caretShown, 0);
    e->OnTimer();
    EXPECT_EQ(e->caretShown, 1);
    ZuSystemEvent lost = Key(ZuSystemEvent::FocusLost, 0);
    e->OnEvent(lost);
    EXPECT_EQ(e->caretShown, 0);
    ZuCursor* custom = nullptr;
    EXPECT_EQ(e->GetCursor(1, 1, custom), ZuStdCursor::IBeam);
}

TEST_F(Edits, XmlStateAndHelp) {
    ZuXMLItem xml(ZuString("panel"), nullptr);
    ZuXMLItem* x = xml.AppendChild(new ZuXMLItem(ZuString("edit"), nullptr));
    x->SetAttribute(ZuString("readonly"), ZuString("1"));
    x->SetAttribute(ZuString("maxlength"), ZuString("5"));
    x->SetAttribute(ZuString("text"), ZuString("abc"));
    // The cursor position and the selection's ends are given out of range and must be fitted to
    // the three characters of "abc": 9 and 40 become 3, and -3 becomes 0.
    x->SetAttribute(ZuString("cursorpos"), ZuString("9"));
    // Only the first character of the value is used as the display character.
    x->SetAttribute(ZuString("showchar"), ZuString("#x"));
    x->SetAttribute(ZuString("selectionstart"), ZuString("-3"));
    x->SetAttribute(ZuString("selectionend"), ZuString("40"));
    // The filter name is given in capitals and is still recognised.
    x->SetAttribute(ZuString("filter"), ZuString("FLOAT"));
    ZuXMLItem* m = xml.AppendChild(new ZuXMLItem(ZuString("multilineedit"), nullptr));
    m->SetAttribute(ZuString("wraplines"), ZuString("0"));
    ZuControl::ZuXmlLoader::LoadChildren(window.get(), &xml, false);
    ASSERT_EQ(window->ChildCount(), 2);
    auto* e = dynamic_cast<ZuEdit*>(window->Child(0));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->GetEditFlag(ZuEdit::ReadOnly));
    // Wrapping is on by default even in a single-line edit; the multi-line one below has it
    // switched off by its attribute.
    EXPECT_TRUE(e->GetEditFlag(ZuEdit::WrapLines));
    EXPECT_FALSE(e->GetEditFlag(ZuEdit::MultiLine));
    EXPECT_EQ(e->maxLength, 5);
    EXPECT_EQ(e->cursor, 3);
    EXPECT_EQ(e->showChar, u'#');
    EXPECT_EQ(e->selectionAnchor, 0);
    EXPECT_EQ(e->selectionEnd, 3);
    EXPECT_EQ(e->filter, &ZuCharFilter::FloatFilter::Instance());
    EXPECT_EQ(e->controlType, ZuControlType::Edit);
    auto* ml = dynamic_cast<ZuMultiLineEdit*>(window->Child(1));
    ASSERT_NE(ml, nullptr);
    EXPECT_TRUE(ml->GetEditFlag(ZuEdit::MultiLine));
    EXPECT_FALSE(ml->GetEditFlag(ZuEdit::WrapLines));
    EXPECT_EQ(ml->layoutRatioY, 100);

    ZuXMLItem state(ZuString("e"), nullptr);
    EXPECT_TRUE(e->SaveState(&state));
    EXPECT_EQ(Utf8(state.GetAttributeOrEmpty(ZuString("text"))), "abc");
    class Notified : public ZuEventTarget {
    public:
        void On(ZuOnNotifyParams*) { ++count; }
        int count = 0;
    } notified;
    ml->notifyHandlers.Connect(&notified, &Notified::On);
    // The state saved from one edit is loaded into the other, so saving and loading are checked
    // against each other. No call to Process is needed before the listener's count is read.
    ml->LoadState(&state);
    EXPECT_EQ(Utf8(ml->text), "abc");
    EXPECT_EQ(notified.count, 1) << "the notify handlers run at once";
    // An item without a text attribute differs from one with an empty text: it leaves the edit's
    // contents alone.
    ZuXMLItem empty(ZuString("e"), nullptr);
    ml->LoadState(&empty);
    EXPECT_EQ(Utf8(ml->text), "abc") << "a missing text keeps the current one";

    ZuXMLItem help(ZuString("help"), nullptr);
    e->GetHelp(&help);
    EXPECT_EQ(Utf8(help.GetAttributeOrEmpty(ZuString("controlname"))), "Edit");
    EXPECT_EQ(help.GetChildCount(), 5);
}

} // namespace
