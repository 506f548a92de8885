// The colour picker, the colour editor (palette, sliders, hexadecimal field, clipboard and
// presets), the colour button's swatch and the select button's modal run.

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/system/ZuClipboard.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/widgets/color/ZuColorButton.h"
#include "gui/widgets/color/ZuColorEditor.h"
#include "gui/widgets/color/ZuColorEditorField.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/value/ZuTracker.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/ParseXml.h"
#include "tests/gui/support/WidgetTestSupport.h"
#include "tests/support/ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

using namespace ZuGuiTest;
using ZuTest::Utf8;

namespace {

constexpr ZuColor Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return ZuColor(b, g, r, a); }

std::string Hex(ZuColor c) { return Utf8(ZuColor::ToHexText(c)); }

class ColorControls : public WidgetGui {
protected:
    void SetUp() override {
        WidgetGui::SetUp();
        if (IsSkipped()) return;
        window->SetWindowRect(ZuRect(100, 50, 899, 649));
    }
    ZuColorEditor* MakeEditor() {
        auto* editor = new ZuColorEditor(window.get(), ZuString("editor"));
        window->SetClientControl(editor);
        Open();
        return editor;
    }
    // A left press and release at a point of the control (own coordinates).
    void ClickAt(ZuControl* c, int32_t dx, int32_t dy) {
        Send(Mouse(ZuSystemEvent::LeftPress, X(c, dx), Y(c, dy)));
        Send(Mouse(ZuSystemEvent::LeftRelease, X(c, dx), Y(c, dy)));
    }
};

struct Hsv {
    int h, s, v;
    bool operator==(const Hsv&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Hsv& x) { return o << x.h << "," << x.s << "," << x.v; }

Hsv FieldHsv(const ZuColorEditorField* f) { return {f->hue, f->saturation, f->value}; }
Hsv EditorHsv(const ZuColorEditor* e) {
    return {e->hueValue.GetValue(), e->saturationValue.GetValue(), e->valueValue.GetValue()};
}

} // namespace

// A grey keeps the hue it follows and a black keeps hue and saturation, in the picker and in the
// sliders alike.
TEST_F(ColorControls, GreysAndBlackKeepTheHueAndSaturationTheyFollow) {
    ZuColorEditor* editor = MakeEditor();
    struct Case {
        const char* name;
        ZuColor first, then;
        Hsv expected;
    } cases[] = {
        {"grey after green", Rgba(0, 255, 0), Rgba(128, 128, 128), {85, 0, 128}},
        {"black after green", Rgba(0, 255, 0), Rgba(0, 0, 0), {85, 255, 0}},
        {"grey after red", Rgba(255, 0, 0), Rgba(128, 128, 128), {0, 0, 128}},
        {"black after half-saturated blue", Rgba(64, 64, 128), Rgba(0, 0, 0), {170, 127, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->SetColor(c.first, true);
        editor->SetColor(c.then, true);
        EXPECT_EQ(FieldHsv(editor->field), c.expected);
        EXPECT_EQ(EditorHsv(editor), c.expected);
        EXPECT_EQ(Hex(editor->GetColor()), Hex(c.then));
        EXPECT_EQ(Hex(editor->field->GetColor(ZuColor())), Hex(ZuColor(c.then.B, c.then.G, c.then.R, 0)));
    }
}

// Typing into the hexadecimal field: the text stays as typed at every keystroke, six digits
// give an opaque colour, eight a translucent one that the preview blends over the background.
TEST_F(ColorControls, TheHexFieldKeepsItsTypedTextAndSetsTheColour) {
    ZuColorEditor* editor = MakeEditor();
    Listen(editor);
    editor->SetColor(Rgba(0, 0, 255), true);
    editor->hexEdit->SetText(ZuString());
    editor->hexEdit->SetFocus();
    const std::string typed = "FF000080";
    for (size_t i = 0; i < typed.size(); ++i) {
        Type(std::u16string(1, static_cast<char16_t>(typed[i])));
        ZuEventProcessor::Global().Process();
        ASSERT_EQ(Utf8(editor->hexEdit->GetText()), typed.substr(0, i + 1));
        if (i == 5) {
            EXPECT_EQ(Hex(editor->GetColor()), "FF0000FF");
        }
    }
    EXPECT_EQ(Hex(editor->GetColor()), "FF000080");
    EXPECT_EQ(editor->red.GetValue(), 255);
    EXPECT_EQ(editor->alpha.GetValue(), 128);
    EXPECT_GE(Changes(editor), 8);

    // The preview over a white background: half red, half white.
    ZuBitmap picture(20, 20);
    picture.Fill(Rgba(255, 255, 255));
    ZuDrawerToZuBitmap drawer(&picture);
    editor->clientClipRect = ZuRect(0, 0, 19, 19);
    editor->PaintContent(&drawer);
    const ZuColor shown = picture.PixelAt(10, 10);
    EXPECT_GE(shown.R, 254);
    EXPECT_NEAR(shown.G, 127, 2);
    EXPECT_NEAR(shown.B, 127, 2);
}

// A palette swatch clicked: its colour, the Red slider on 128, the hex text and a change.
TEST_F(ColorControls, APaletteSwatchSetsTheColourAndTheSliders) {
    ZuColorEditor* editor = MakeEditor();
    Listen(editor);
    ZuColorButton* swatch = editor->swatches[9];
    ClickAt(swatch, swatch->sizex / 2, swatch->sizey / 2);
    EXPECT_EQ(Changes(editor), 1);
    EXPECT_EQ(Hex(editor->GetColor()), "800000FF");
    EXPECT_EQ(Utf8(editor->sliders[0]->GetName()), "Red");
    EXPECT_EQ(editor->sliders[0]->GetValue()->GetText().ToInteger(), 128);
    EXPECT_EQ(Utf8(editor->hexEdit->GetText()), "800000FF");
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(editor->swatches[i]->GetColor(), ZuColorEditor::kPalette[i]);
}

// Before any SetColor the editor shows opaque white with empty hex text; a slider moved by the
// user recomputes the colour with the alpha kept.
TEST_F(ColorControls, SlidersSetTheColour) {
    ZuColorEditor* editor = MakeEditor();
    EXPECT_EQ(Hex(editor->GetColor()), "FFFFFFFF");
    EXPECT_TRUE(editor->hexEdit->GetText().IsEmpty());
    ASSERT_EQ(editor->sliders.Count(), 7);
    editor->SetColor(Rgba(10, 20, 30, 40), true);
    Listen(editor);
    editor->green.SetValue(200);
    editor->OnRgbaChanged(nullptr);
    EXPECT_EQ(Hex(editor->GetColor()), "0AC81E28");
    EXPECT_EQ(Utf8(editor->hexEdit->GetText()), "0AC81E28");
    // Hue 0, full saturation and value: red, alpha kept.
    editor->hueValue.SetValue(0);
    editor->saturationValue.SetValue(255);
    editor->valueValue.SetValue(255);
    editor->OnHsvChanged(nullptr);
    EXPECT_EQ(Hex(editor->GetColor()), "FF000028");
    EXPECT_EQ(Changes(editor), 2);
}

// Dragging in the picker: the square sets two channels, the strip the mode's; positions past
// the edges saturate; the editor takes the colour with its alpha.
TEST_F(ColorControls, ThePickerFollowsTheLeftButton) {
    ZuColorEditor* editor = MakeEditor();
    editor->SetColor(Rgba(255, 0, 0, 77), true);
    ZuColorEditorField* f = editor->field;
    Listen(editor);
    const int32_t left = f->clientClipRect.x1, top = f->clientClipRect.y1;
    // A move without the button does nothing.
    Send(Mouse(ZuSystemEvent::Move, X(f, left + 10), Y(f, top + 10)));
    EXPECT_EQ(FieldHsv(f), (Hsv{0, 255, 255}));
    Send(Mouse(ZuSystemEvent::LeftPress, X(f, left + 200), Y(f, top + 55)));
    EXPECT_EQ(FieldHsv(f), (Hsv{0, 200, 200}));
    Send(Mouse(ZuSystemEvent::Move, X(f, left + 400), Y(f, top - 30)));
    EXPECT_EQ(FieldHsv(f), (Hsv{255, 200, 200})) << "past the right edge and above: the strip's top";
    Send(Mouse(ZuSystemEvent::Move, X(f, left + 280), Y(f, top + 170)));
    EXPECT_EQ(f->hue, 85);
    Send(Mouse(ZuSystemEvent::LeftRelease, X(f, left + 280), Y(f, top + 170)));
    EXPECT_EQ(Changes(editor), 3);
    ZuColor expected(0, 0, 0, 77);
    expected.FromHSV(85, 200, 200);
    EXPECT_EQ(Hex(editor->GetColor()), Hex(expected));
    EXPECT_EQ(EditorHsv(editor), (Hsv{85, 200, 200}));

    // Mode 2 (value on the strip): the square is hue across, saturation up.
    editor->modeBoxes.SetCurrent(editor->modeBox[2]);
    editor->OnModeChanged(nullptr);
    EXPECT_EQ(f->mode, 2);
    EXPECT_EQ(Hex(f->square.PixelAt(0, 0)), Hex(Rgba(200, 0, 0)));
    EXPECT_EQ(Hex(f->square.PixelAt(0, 255)), Hex(Rgba(200, 200, 200)));
}

// Copy puts the compact UTF-8 document on the clipboard; another editor pastes the colour with
// its alpha. Data that is not a colour document, or none, changes nothing.
TEST_F(ColorControls, CopyAndPasteCarryTheAlpha) {
    ZuColorEditor* editor = MakeEditor();
    editor->SetColor(Rgba(255, 0, 0, 128), true);
    editor->CopyToClipboard();
    ZuSharedBuffer bytes;
    ZuClipboard::GetData(ZuColorEditor::ClipboardFormat(), bytes);
    const std::string text(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
    EXPECT_NE(text.find("<ZuColor>FF000080</ZuColor>"), std::string::npos) << text;
    EXPECT_EQ(text.find('\0'), std::string::npos) << "no terminating zero";
    EXPECT_EQ(ZuColorEditor::ClipboardFormat(), ZuClipboard::RegisterFormat(ZuString("quillstone color")));

    auto other = std::make_unique<ZuColorEditor>(nullptr, ZuString("other"));
    other->SetColor(Rgba(1, 2, 3), true);
    Listen(other.get());
    other->PasteFromClipboard();
    EXPECT_EQ(Hex(other->GetColor()), "FF000080");
    EXPECT_EQ(Changes(other.get()), 1);

    for (const char* junk : {"not xml at all <", "<?xml version=\"1.0\"?><ZuColor>00FF"}) {
        SCOPED_TRACE(junk);
        ZuSharedBuffer data = ZuSharedBuffer::Allocate(static_cast<int32_t>(std::strlen(junk)));
        std::memcpy(data.Data(), junk, std::strlen(junk));
        ZuClipboard::SetData(ZuColorEditor::ClipboardFormat(), data);
        other->PasteFromClipboard();
        EXPECT_EQ(Hex(other->GetColor()), "FF000080");
        EXPECT_EQ(Changes(other.get()), 0);
    }
    ZuClipboard::SetText(ZuString("text only"));
    other->PasteFromClipboard();
    EXPECT_EQ(Hex(other->GetColor()), "FF000080");
    EXPECT_EQ(Changes(other.get()), 0);
}

// Presets: "value" written and read back, a preset without it is opaque black, loading posts
// the editor's change through the manager, and the preview swatch is owned by its content.
TEST_F(ColorControls, PresetsHoldTheColourText) {
    ZuColorEditor* editor = MakeEditor();
    EXPECT_EQ(Utf8(editor->presets.GetName()), "zucolor");
    editor->SetColor(Rgba(0x12, 0x34, 0x56, 0x78), true);
    ZuXMLItem saved(ZuString("preset"));
    editor->SavePreset(&saved);
    EXPECT_EQ(Utf8(saved.GetAttributeOrEmpty(ZuString("value"))), "12345678");

    Listen(editor);
    ZuXMLItem bare(ZuString("preset"));
    ASSERT_TRUE(editor->presets.ApplyPreset(bare, nullptr));
    EXPECT_EQ(Hex(editor->GetColor()), "000000FF");
    EXPECT_EQ(Changes(editor), 1);
    ASSERT_TRUE(editor->presets.ApplyPreset(saved, nullptr));
    EXPECT_EQ(Hex(editor->GetColor()), "12345678");
    EXPECT_EQ(Changes(editor), 1);

    // The manager's own reading: the user's "zucolorpresets.xml", stepped through.
    {
        const std::string path = Utf8(editor->presets.GetPresetsFilePath());
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ZuXMLItem file(ZuString("zucolorpresets"));
        for (const char* value : {"11223344", "AABBCC"}) {
            auto* preset = file.AppendChild(new ZuXMLItem(ZuString("preset"), nullptr));
            preset->SetAttribute(ZuString("value"), ZuString(value));
        }
        file.SaveToFile(editor->presets.GetPresetsFilePath(), false, ZuString("utf-8"));
        editor->presets.SetCurrentPresetIndex(0);
        ASSERT_TRUE(editor->presets.SelectAdjacentPreset(nullptr, 1));
        EXPECT_EQ(Hex(editor->GetColor()), "AABBCCFF");
        ASSERT_TRUE(editor->presets.SelectAdjacentPreset(nullptr, 1));
        EXPECT_EQ(Hex(editor->GetColor()), "11223344");
        EXPECT_EQ(Changes(editor), 2);
        std::filesystem::remove(path);
    }

    ZuContent content = ZuContent::FromString(ZuString("my colour"), 0);
    editor->CreatePresetPreview(&saved, content);
    ZuContent copy = content;
    content = ZuContent();
    const ZuContentData* data = copy.Data();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->imageKind, ZuContentData::BorrowedBitmap);
    EXPECT_EQ(data->flags & ZuContentData::OwnsImage, 0u);
    EXPECT_EQ(data->attachment.GetMode(), ZuContentAttachment::Owned);
    ASSERT_NE(data->image.bitmap, nullptr);
    EXPECT_EQ(static_cast<ZuObject*>(data->image.bitmap), data->attachment.Get());
    EXPECT_EQ(data->image.bitmap->GetWidth(), 48);
    EXPECT_EQ(data->image.bitmap->GetHeight(), 24);
    EXPECT_EQ(Hex(data->image.bitmap->PixelAt(47, 23)), "12345678");
}

// The swatch shows the colour's red, green and blue with the outline's alpha, whatever the
// colour's own alpha.
TEST_F(ColorControls, TheSwatchIgnoresTheColoursAlpha) {
    auto button = std::make_unique<ZuColorButton>(nullptr, ZuString("swatch"),
                                                  ZuValueBinding<ZuColor>::Own(Rgba(0, 0, 255, 0)));
    button->clientClipRect = ZuRect(0, 0, 31, 15);
    ZuBitmap picture(32, 16);
    picture.Fill(Rgba(255, 255, 255));
    ZuDrawerToZuBitmap drawer(&picture);
    button->PaintContent(&drawer);
    EXPECT_EQ(picture.PixelAt(16, 8).B, 255);
    EXPECT_LE(picture.PixelAt(16, 8).R, 1);
    EXPECT_EQ(Hex(picture.PixelAt(1, 1)), "FFFFFFFF") << "outside the swatch";
}

// A bound colour: the button shows the variable and writes through it.
TEST_F(ColorControls, AColourButtonBindsAVariable) {
    ZuColor variable = Rgba(1, 2, 3, 4);
    ZuColorButton button(nullptr, ZuString("b"), ZuValueBinding<ZuColor>::External(variable));
    EXPECT_EQ(button.GetColor(), variable);
    button.SetColor(Rgba(9, 9, 9));
    EXPECT_EQ(Hex(variable), "090909FF");
    button.BindColor(ZuValueBinding<ZuColor>::OwnUninitialised());
    EXPECT_EQ(Hex(button.GetColor()), "000000FF") << "back to the own storage";
    EXPECT_EQ(Hex(variable), "090909FF");
}

// From XML: a select button without "color" is opaque black, with it the colour; an editor
// without "color" keeps its opaque white, with it the colour.
TEST_F(ColorControls, XmlAttributes) {
    auto root = std::make_unique<ZuControl>(nullptr, ZuString("root"));
    auto doc = ParseXml("<control><colorselectbutton/><colorselectbutton color=\"00FF0080\"/>"
                        "<coloreditor/><coloreditor color=\"336699\"/></control>");
    ZuControl::ZuXmlLoader::LoadChildren(root.get(), doc.get(), false);
    ASSERT_EQ(root->ChildCount(), 4);
    auto* plain = dynamic_cast<ZuColorSelectButton*>(root->Child(0));
    auto* green = dynamic_cast<ZuColorSelectButton*>(root->Child(1));
    auto* white = dynamic_cast<ZuColorEditor*>(root->Child(2));
    auto* blue = dynamic_cast<ZuColorEditor*>(root->Child(3));
    ASSERT_TRUE(plain && green && white && blue);
    EXPECT_EQ(Hex(plain->GetColor()), "000000FF");
    EXPECT_EQ(Hex(green->GetColor()), "00FF0080");
    EXPECT_EQ(Hex(white->GetColor()), "FFFFFFFF");
    EXPECT_EQ(Hex(blue->GetColor()), "336699FF");
    EXPECT_EQ(Utf8(blue->hexEdit->GetText()), "336699FF");
}

// Window state: the button and the editor write "color"; the editor reads it back only with
// its save-subcontrol-state flag.
TEST_F(ColorControls, SavedStateKeepsTheColour) {
    ZuColorEditor* editor = MakeEditor();
    editor->SetColor(Rgba(1, 2, 3, 4), true);
    ZuXMLItem state(ZuString("state"));
    editor->SaveState(&state);
    EXPECT_EQ(Utf8(state.GetAttributeOrEmpty(ZuString("color"))), "01020304");
    editor->SetColor(Rgba(9, 9, 9), true);
    editor->LoadState(&state);
    EXPECT_EQ(Hex(editor->GetColor()), "090909FF") << "flag off: left alone";
    editor->SetFlag(ZuControlFlag::SaveSubcontrolState, true);
    editor->LoadState(&state);
    EXPECT_EQ(Hex(editor->GetColor()), "01020304");

    ZuColorButton button(nullptr, ZuString("b"));
    button.LoadState(&state);
    EXPECT_EQ(Hex(button.GetColor()), "01020304");
    ZuXMLItem out(ZuString("state"));
    button.SaveState(&out);
    EXPECT_EQ(Utf8(out.GetAttributeOrEmpty(ZuString("color"))), "01020304");
}

// The select button's modal editor: the button follows its changes live; Cancel brings the
// colour from before back and still posts a change, OK keeps the editor's.
TEST_F(ColorControls, TheSelectButtonFollowsItsEditorAndCancelRestores) {
    auto* button = new ZuColorSelectButton(window.get(), ZuString("pick"),
                                           ZuValueBinding<ZuColor>::Own(Rgba(10, 20, 30)));
    window->SetClientControl(button);
    Open();
    Listen(button);
    for (const int32_t answer : {ZuModalCancel, ZuModalOk}) {
        SCOPED_TRACE(answer == ZuModalOk ? "ok" : "cancel");
        button->SetColor(Rgba(10, 20, 30));
        ZuColorEditor* seen = nullptr;
        int live = 0;
        ws.AddScriptStep([&] {
            seen = button->GetOpenEditor();
            ASSERT_NE(seen, nullptr);
            EXPECT_EQ(Utf8(seen->GetName()), "pickEditor");
            EXPECT_EQ(Utf8(seen->captionText), "Select a color");
            EXPECT_EQ(Hex(seen->GetColor()), "0A141EFF");
            ZuColorButton* swatch = seen->swatches[1];
            ws.AdvanceTime(101);
            ws.InjectMouse(seen, ZuMessageCode::LeftDown, swatch->windowOriginX + 3, swatch->windowOriginY + 3);
            ws.InjectMouse(seen, ZuMessageCode::LeftUp, swatch->windowOriginX + 3, swatch->windowOriginY + 3);
        });
        ws.AddScriptStep([&] {
            ZuEventProcessor::Global().Process();
            EXPECT_EQ(Hex(seen->GetColor()), "FF0000FF");
            EXPECT_EQ(Hex(button->GetColor()), "FF0000FF") << "live";
            live = Changes(button);
            seen->CloseWithResult(answer);
        });
        // Through the window's dispatch, as a click of the user runs it.
        ClickAt(button, button->sizex / 2, button->sizey / 2);
        EXPECT_EQ(button->GetOpenEditor(), nullptr);
        EXPECT_EQ(live, 1);
        EXPECT_EQ(Changes(button), 1);
        EXPECT_EQ(Hex(button->GetColor()), answer == ZuModalOk ? "FF0000FF" : "0A141EFF");
    }
}
