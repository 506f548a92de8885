// The style configuration windows with the real file dialog and error box installed.
#include "dialogs/ZuStyleConfigurationDialogs.h"

#include "dialogs/ZuFileDialog.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "styles/ZuStyleConfiguration.h"
#include "tests/dialogs/support/DialogGui.h"

#include "ZuStringTestSupport.h"

#include <string>

using namespace ZuDialogTest;
using ZuTest::Utf8;

namespace {

class StyleConfigurationDialogs : public DialogGui {
protected:
    StyleConfigurationDialogs() { ZuInstallStyleConfigurationDialogs(); }
    ~StyleConfigurationDialogs() override {
        ZuBaseStyleConfiguration::SetChooseFileHook(nullptr);
        ZuBaseStyleConfiguration::SetShowErrorHook(nullptr);
    }
};

} // namespace

TEST_F(StyleConfigurationDialogs, LoadAndSaveAskTheFileDialogAndAClosedOneChoosesNothing) {
    ZuBaseStyleConfiguration window(owner.get(), &style, false);
    const std::string before = Utf8(ZuColor::ToHexText(style.GetMainColor(0)));
    for (bool save : {false, true}) {
        bool asked = false;
        Step([&] {
            auto* dialog = dynamic_cast<ZuFileDialog*>(Top());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(Utf8(dialog->GetName()), "BaseStyleLoadDialog");
            EXPECT_EQ(dialog->IsSaveMode(), save);
            EXPECT_EQ(Utf8(dialog->GetFilterText(0)), "Style definition files (zurf)");
            asked = true;
            Close(dialog);
        });
        if (save) window.OnSaveDefinition(nullptr);
        else window.OnLoadDefinition(nullptr);
        EXPECT_TRUE(asked) << save;
        EXPECT_EQ(Top(), &window) << save; // no error box followed
    }
    EXPECT_EQ(window.changed, 0);
    EXPECT_EQ(Utf8(ZuColor::ToHexText(style.GetMainColor(0))), before);
}

TEST_F(StyleConfigurationDialogs, ADamagedDefinitionShowsTheErrorBox) {
    ZuBaseStyleConfiguration window(owner.get(), &style, false);
    const std::string damaged = std::string(ZU_SOURCE_DIR) + "/tests/styles/data/NoColors.zurf";
    ZuBaseStyleConfiguration::SetChooseFileHook(
        [&](const ZuBaseStyleConfiguration::FileChoice&) { return ZuString::FromUTF8(damaged.c_str()); });
    bool shown = false;
    Step([&] {
        auto* box = dynamic_cast<ZuMessageDialogWindow*>(Top());
        ASSERT_NE(box, nullptr);
        shown = true;
        Close(box);
    });
    window.OnLoadDefinition(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(window.changed, 0);
    EXPECT_TRUE(style.HasResources());
}
