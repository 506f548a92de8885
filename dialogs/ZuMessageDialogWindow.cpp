/*
 * Builds the message boxes and runs them modally. The public Show and Ask functions pick title,
 * picture and button captions and hand them to Run, which constructs the window, fills the
 * buttons, fits the height and waits for the modal result. The order matters: the constructor
 * leaves only a provisional height and blank buttons, so captions must be set before FitHeight,
 * and FitHeight must come before showing. InstallSeams lets lower layers reach these boxes and
 * prompts through hooks.
 */
#include "dialogs/ZuMessageDialogWindow.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "dialogs/ZuDialogCursor.h"
#include "dialogs/ZuDialogLayout.h"
#include "dialogs/ZuDirectoryTreeControl.h"
#include "dialogs/ZuFileListBox.h"
#include "dialogs/ZuFileSelector.h"
#include "dialogs/ZuHelpWindow.h"
#include "dialogs/ZuTextEntryPrompt.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint32_t kSingleLineDefault = 24;
constexpr uint32_t kCentredBottom = 8;
constexpr int32_t kIconClose = 16;
constexpr int32_t kIconOk = 29;
constexpr int32_t kBitmapNotice = 2;
constexpr int32_t kBitmapQuestion = 3;
constexpr int32_t kBitmapExclamation = 4;

ZuContent Picture(int32_t bitmap) {
    ZuContent c;
    c.MakePrivate().SetStdBitmap(bitmap);
    return c;
}

// A null text gives a caption with the icon alone, as the information box uses it; otherwise the
// text is translated and stands to the right of the icon.
ZuContent Caption(const char* text, int32_t icon) {
    ZuContent c = text ? ZuContent::FromString(ZuTranslate(ZuString(text)), kSingleLineDefault) : ZuContent();
    ZuContentData& d = c.MakePrivate();
    d.SetStdIcon(icon);
    d.arrangement = ZuContentData::ImageLeft;
    return c;
}

ZuString TitleOr(const ZuString& title, const char* kind) {
    return title.IsEmpty() ? ZuTranslate(ZuString(kind)) : title;
}

// The area's edges are inclusive, hence the + 1: x from 0 to 1919 is 1920 wide and gives 480. The
// lower bound of 1 keeps the width positive for an empty or tiny area.
int32_t QuarterOfWorkArea(ZuControl* owner) {
    const ZuRect area = ZuControl::GetWorkArea(owner);
    return std::max(1, (area.x2 - area.x1 + 1) / 4);
}

struct ButtonSpec {
    const char* text;
    int32_t icon;
};

// Builds, shows and destroys one box; the modal result.
int32_t Run(ZuControl* owner, const ZuString& title, const ZuContent& message, int32_t bitmap,
            std::initializer_list<ButtonSpec> specs, int32_t defaultButton, bool question) {
    // Declared before the box, so it is destroyed after it and covers the whole modal run.
    ZuDialogCursorPause cursor;
    ZuMessageDialogWindow box(owner, title, message, Picture(bitmap), static_cast<int32_t>(specs.size()),
                              defaultButton);
    int32_t i = 0;
    for (const ButtonSpec& s : specs) {
        ZuButton* b = box.buttons[i++];
        b->SetContent(Caption(s.text, s.icon));
        // i has already moved on, so the first button sees 1 and becomes Yes, and the second sees
        // 2 and becomes No. A question must therefore list Yes first. Other boxes keep the Ok
        // value from the constructor.
        if (question) b->SetModalValue(i == 1 ? ZuModalYes : ZuModalNo);
    }
    // Escape must not dismiss a question in place of an answer.
    if (question) box.SetFlag(ZuControlFlag::CloseOnEscape, false);
    box.FitHeight();
    return box.ShowModal(owner);
}

} // namespace

ZuMessageDialogWindow::ZuMessageDialogWindow(ZuControl* owner, const ZuString& title, const ZuContent& message,
                                             const ZuContent& picture, int32_t buttonCount, int32_t defaultButton)
    : ZuWindow(owner, ZuString(), title, true) {
    ZuScopedAccess access(WindowLock(), W);
    // The height of 1 is provisional; FitHeight replaces it once the contents are known.
    SetSize(QuarterOfWorkArea(owner), 1);
    SetFlag(ZuControlFlag::ResizableX, false);
    SetFlag(ZuControlFlag::ResizableY, false);
    SetFlag(ZuControlFlag::DetectMinimalSize, false);
    SetFlag(ZuControlFlag::AutoSaveState, false);
    ZuAttachDialogToOwner(this);

    image = new ZuStatic(this, ZuString("Image"), picture, false);
    auto* left = new ZuLayoutLeft(this);
    left->Add(image);

    ZuContent text = message;
    ZuContentData& d = text.MakePrivate();
    // Only text with exactly the single-line default options is switched, so a plain string passed
    // to ShowError gets the box's own options while a caller's deliberate choice stays. The change
    // is made on private data and does not reach the caller's content.
    if (d.textOptions == kSingleLineDefault) d.textOptions = kCentredBottom;
    info = new ZuStatic(this, ZuString("Info"), text, false);
    info->SetFlag(ZuControlFlag::PlasticAdaptSize, true);
    info->layoutRatioX = info->layoutRatioY = 100;
    info->layoutBorderX = info->layoutBorderY = 10;
    SetClientControl(info);

    auto* bottom = new ZuLayoutBottom(this);
    for (int32_t i = 0; i < buttonCount; ++i) {
        ZuString name("Button");
        name += ZuString::FromInteger(i);
        auto* b = new ZuButton(this, name, ZuContent::FromText("", kSingleLineDefault));
        b->SetModalValue(ZuModalOk);
        bottom->Add(b);
        buttons.Append(b);
    }
    // An index outside the row, such as -1, leaves the box without a default button instead of
    // reading past the list.
    if (defaultButton >= 0 && defaultButton < buttonCount) {
        buttons[defaultButton]->SetDefault();
        buttons[defaultButton]->SetFocus();
    }
}

void ZuMessageDialogWindow::FitHeight() {
    // The width has to be settled first, because the number of wrapped lines depends on it.
    ZuLayOutDialogWidth(this);
    // The message's wrapped lines, and the picture beside them at least.
    int32_t pictureWidth = 0, pictureHeight = 0;
    image->GetContentSize(pictureWidth, pictureHeight);
    // The picture's height with its own borders, less the text's borders, is the text height at
    // which both take equal room. With a picture of 64, image borders of 5 and text borders of 10
    // this is 64 + 10 - 20 = 54, so a text of 40 is raised to 54 and one of 90 stays.
    ZuFitDialogHeight(this, info, std::max(ZuWrappedHeight(info), pictureHeight + 2 * image->layoutBorderY - 2 * info->layoutBorderY));
}

void ZuMessageDialogWindow::ShowInformation(const ZuContent& message, ZuControl* owner, const ZuString& title) {
    Run(owner, TitleOr(title, "Information"), message, kBitmapNotice, {{nullptr, kIconOk}}, 0, false);
}

void ZuMessageDialogWindow::ShowError(const ZuContent& message, ZuControl* owner, const ZuString& title) {
    Run(owner, TitleOr(title, "Error"), message, kBitmapExclamation, {{"Close", kIconClose}}, 0, false);
}

void ZuMessageDialogWindow::ShowError(const ZuString& message, ZuControl* owner, const ZuString& title) {
    ShowError(ZuContent::FromString(message, kSingleLineDefault), owner, title);
}

bool ZuMessageDialogWindow::AskQuestion(const ZuContent& message, ZuControl* owner, bool defaultYes,
                                        const ZuString& title) {
    // The default button is an index into the list: 0 is Yes, 1 is No.
    return Run(owner, TitleOr(title, "Question"), message, kBitmapQuestion, {{"Yes", kIconOk}, {"No", kIconClose}},
               defaultYes ? 0 : 1, true) == ZuModalYes;
}

void ZuMessageDialogWindow::InstallSeams(ZuWindows* windows) {
    // F1 and the caption's Help button show the help window.
    ZuHelp::Install(windows);
    // Without a GUI object only this hook is left out; the handlers and creators below do not
    // depend on it. The lambdas capture nothing, so they hold no window that could go away before
    // them.
    if (windows)
        windows->SetQuestionHook([](const ZuContent& content, ZuControl* owner, bool defaultYes, const ZuString& title) {
            return AskQuestion(content, owner, defaultYes, title);
        });
    ZuEdit::SetErrorHandler([](ZuControl* owner, const ZuString& message) { ShowError(message, owner); });
    ZuTextEntry::SetBackend(&ZuTextEntryPrompts::Get());
    // The dialogs' elements become loadable from here on.
    ZuFileListBox::RegisterXmlCreator();
    ZuDirectoryTreeControl::RegisterXmlCreator();
    ZuFileSelector::RegisterXmlCreator();
}
