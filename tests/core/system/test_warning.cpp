/*
 * Checks where a warning text ends up: in the installed box when its Show returns true, and on
 * standard error with a newline added when no box is set or Show returns false. Each SetWarningBox
 * call hands back the box it replaces, which the test uses to follow the chain.
 */
#include "core/system/ZuSystem.h"

#include "SystemTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ZuSystemTest::Utf8;

namespace {

class RecordingBox : public ZuWarningBox {
public:
    explicit RecordingBox(bool shows) : shows_(shows) {}
    bool Show(const ZuString& text) override {
        texts.push_back(Utf8(text));
        return shows_;
    }
    std::vector<std::string> texts;

private:
    bool shows_;
};

std::string WarnCapturingStderr(const char* text) {
    testing::internal::CaptureStderr();
    ZuSystem::ShowWarning(ZuString::FromUTF8(text));
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(Warning, GoesToTheInstalledBoxElseToStandardError) {
    ZuWarningBox* before = ZuSystem::SetWarningBox(nullptr);
    EXPECT_EQ(WarnCapturingStderr("Fatal exception occured. Please contact the developer."),
              "Fatal exception occured. Please contact the developer.\n");

    RecordingBox shown(true);
    EXPECT_EQ(ZuSystem::SetWarningBox(&shown), nullptr);
    EXPECT_EQ(WarnCapturingStderr("caf\xc3\xa9"), "");
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_EQ(shown.texts[0], "caf\xc3\xa9");

    // A box that could not be shown leaves the text on standard error.
    RecordingBox failing(false);
    EXPECT_EQ(ZuSystem::SetWarningBox(&failing), &shown);
    EXPECT_EQ(WarnCapturingStderr("no display"), "no display\n");
    EXPECT_EQ(failing.texts.size(), 1u);

    // The boxes are locals, so the one found at the start goes back in before they are destroyed.
    EXPECT_EQ(ZuSystem::SetWarningBox(before), &failing);
}
