/*
 * Builds a headless GUI around one owner window and drives dialogs in it through injected mouse
 * and key messages. The constructor installs the fixture's windows and the destructor puts the
 * previous ones back, so tests can follow one another. Answers to a dialog are queued as steps
 * before the action that opens it, because the modal loop runs them while that action is still
 * under way.
 */
#include "tests/dialogs/support/DialogGui.h"

#include "dialogs/ZuEditTextDialog.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "graphics/fonts/ZuFont.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "core/ZuStringList.h"
#include "io/ZuMemoryStream.h"
#include "tests/support/ZuStringTestSupport.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace ZuDialogTest {

ZuTexturedStyle* LoadDefaultStyle() {
    // Static, so the pack is read from disk once, however many fixtures load a style.
    static const std::vector<uint8_t> pack = [] {
        std::ifstream in(ZU_DEFAULT_STYLE_PACK, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    ZuStringList roots;
    roots.Append("/usr/share/fonts/truetype/dejavu");
    roots.Append("/usr/share/fonts/truetype/liberation2");
    ZuFont::SetFontRoots(roots);
    auto* style = new ZuTexturedStyle();
    ZuMemoryStream s;
    s.AttachBuffer(pack.data(), static_cast<int32_t>(pack.size()));
    style->Load(s);
    style->ReadDefinition(nullptr);
    return style;
}

DialogGui::DialogGui() : DialogGui(nullptr) {}

// The order of the members matters: style and ws are initialised before windows, which takes the
// addresses of both.
DialogGui::DialogGui(ZuWindowsModule* module) : windows{module, &style, &ws} {
    previous = ZuWindows::Install(&windows);
    ws.SetTime(5000);
    owner = std::make_unique<ZuWindow>(nullptr, ZuString("owner"), ZuString("owner"), true);
    owner->SetFlag(ZuControlFlag::AutoSaveState, false);
    owner->SetWindowRect(ZuRect(100, 50, 699, 449));
    owner->Show();
}

DialogGui::~DialogGui() {
    // Events still queued may concern the owner, so they are handled while it lives; the second
    // call takes what its destruction posted, before the previous windows return.
    ZuEventProcessor::Global().Process();
    owner.reset();
    ZuEventProcessor::Global().Process();
    ZuWindows::Install(previous);
}

ZuControl* DialogGui::Top() const {
    const auto& list = windows.Windows();
    return list.IsEmpty() ? nullptr : list[list.Count() - 1];
}

ZuControl* DialogGui::Find(ZuControl* root, const char* name) {
    if (!root) return nullptr;
    if (root->GetName() == ZuString(name)) return root;
    // Depth first: a match deep inside the first child wins over a second child of the same name.
    for (int32_t i = 0; i < root->ChildCount(); ++i)
        if (ZuControl* c = Find(root->Child(i), name)) return c;
    return nullptr;
}

void DialogGui::Click(ZuControl* control) {
    // Past the quiet period that the hide of an earlier box started.
    ws.AdvanceTime(ZuWindows::kQuietPeriod + 1);
    const int32_t x = control->windowOriginX + control->sizex / 2, y = control->windowOriginY + control->sizey / 2;
    ws.InjectMouse(control->root, ZuMessageCode::LeftDown, x, y);
    ws.InjectMouse(control->root, ZuMessageCode::LeftUp, x, y);
}

void DialogGui::Key(ZuControl* window, int32_t code) {
    ws.InjectKey(window, ZuMessageCode::KeyDown, code);
    ws.InjectKey(window, ZuMessageCode::KeyUp, code);
}

void DialogGui::Type(ZuControl* window, const std::u16string& text) {
    for (char16_t c : text) ws.InjectKey(window, ZuMessageCode::Character, c);
}

ZuWindowsModule* LastingModule(const char* name) {
    auto* module = new ZuWindowsModule();
    module->SetName(ZuString::FromUTF8(name));
    return module;
}

// The step runs later, so text has to outlive this call. The box's text is read before the click,
// which may close the box.
void DialogGui::StepAnswerBox(int32_t button, std::string* text) {
    Step([this, button, text] {
        // A failed ASSERT leaves only this step; the test itself goes on.
        ASSERT_NE(Box(), nullptr);
        if (text) *text = ZuTest::Utf8(Box()->info->GetContent().GetText());
        Click(Box()->buttons[button]);
    });
}

ZuEditTextDialog* DialogGui::Prompt() const { return dynamic_cast<ZuEditTextDialog*>(Top()); }

ZuMessageDialogWindow* DialogGui::Box() const { return dynamic_cast<ZuMessageDialogWindow*>(Top()); }

// The steps refer to locals of this call, error among them, so none may be left queued when it
// returns.
std::string DialogGui::AnswerPrompt(const std::function<void()>& action, const std::u16string& text,
                                    std::string* prompt) {
    constexpr int32_t kReturn = 13;
    std::string error;
    Step([&] {
        ASSERT_NE(Prompt(), nullptr);
        if (prompt) *prompt = ZuTest::Utf8(Prompt()->info->GetContent().GetText());
        // Emptied first, so that the typed text replaces a preset one instead of joining it.
        Prompt()->editor->SetText(ZuString());
        Type(Prompt(), text);
    });
    Step([&] { Key(Prompt(), kReturn); });
    Step([&] {
        // An error box, if any, is the newest window now.
        if (ZuMessageDialogWindow* box = Box()) {
            error = ZuTest::Utf8(box->info->GetContent().GetText());
            Click(box->buttons[0]);
        }
    });
    action();
    ZuEventProcessor::Global().Process();
    return error;
}

} // namespace ZuDialogTest
