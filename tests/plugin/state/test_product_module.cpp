// The product's module: its handle when the file's own was never recorded, the main-module
// pointer across a second module, what its initialisation sets, and the two trivial entries.

#include "module/ZuModule.h"
#include "module/ZuModuleEntry.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ZuTest;

namespace {

class ProductModule : public ZuModuleTest {};

TEST_F(ProductModule, InitialisationSetsNameFlagAndSections) {
    ZuModule* module = ZuGetModule();
    ASSERT_NE(module, nullptr);
    EXPECT_NE(dynamic_cast<Module*>(module), nullptr);
    EXPECT_EQ(Utf8(module->GetName()), "Quillstone Brisca");
    EXPECT_EQ(ZuDefaultControlFlag(), 1);
    const ZuStringList& sections = ZuDocumentationFileList();
    ASSERT_GE(sections.Count(), 2);
    EXPECT_EQ(Utf8(sections[sections.Count() - 2]), "C:/GENDOC_MULTIPARAM.txt");
    EXPECT_EQ(Utf8(sections[sections.Count() - 1]), "C:/GENDOC_MIDI.txt");
    EXPECT_TRUE(InitDll());
    EXPECT_TRUE(ExitDll());
}

TEST_F(ProductModule, SecondModuleAndUnrecordedHandle) {
    ZuModule* first = ZuGetModule();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ZuGetMainModule(), first);
    EXPECT_EQ(first->GetInstance(), ZuGetInstanceHandle());

    const ZuInstanceHandle recorded = ZuGetInstanceHandle();
    ZuSetInstanceHandle(nullptr);
    ZuCreateModuleInstance();
    ZuSetInstanceHandle(recorded);
    ZuModule* second = ZuGetModule();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetInstance(), ZuGetMainProgramHandle());
    EXPECT_EQ(ZuGetMainModule(), first);

    // Destruction takes the replaced main module along (ASan would see either left over).
    ZuDestroyModuleInstance();
    EXPECT_EQ(ZuGetModule(), nullptr);
    EXPECT_EQ(ZuGetMainModule(), nullptr);
    ZuEnsureModule();
    EXPECT_EQ(ZuGetMainModule(), ZuGetModule());
    EXPECT_EQ(ZuGetModule()->GetInstance(), recorded);
}

} // namespace
