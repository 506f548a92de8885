// The stored default settings of "GlobalConfiguration.xml" reach a new instance through
// its store chain, whether the element holds the settings or an embedded document of them.

#include "tests/plugin/host/FramePlugin.h"

#include "core/system/ZuPath.h"
#include "module/ZuModuleEntry.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ZuTest;

namespace {

// The settings file lies in the module's data path under a fixed name, so each test begins by
// removing what an earlier one may have left.
class DefaultSettings : public ZuModuleTest {
protected:
    void SetUp() override {
        // The assertion leaves SetUp before a null module would be dereferenced on the next line.
        ASSERT_NE(ZuGetModule(), nullptr);
        path_ = ZuPath::Join(ZuModule::GetDataPathOf(*ZuGetModule()), "GlobalConfiguration.xml");
        // The result is ignored, since a file that does not exist is as good as one removed.
        std::remove(Utf8(path_).c_str());
    }
    void Write(const std::string& xml) { WriteFile(Utf8(path_), xml); }

    ZuString path_;
};

TEST_F(DefaultSettings, NothingStoredKeepsTheState) {
    // The empty entry means no file at all, as nothing is written for it. It has to come first,
    // because the later entries leave their file behind.
    for (const char* content : {"", "<?xml version=\"1.0\"?><Configuration TabletMode=\"0\"/>", "not xml <<"}) {
        SCOPED_TRACE(content);
        if (*content) Write(content);
        FramePlugin p;
        EXPECT_FALSE(p.LoadDefaultSettings());
        // Not even an empty Store call may happen, or the instance would lose its state to
        // defaults.
        EXPECT_TRUE(p.storeCalls.empty());
    }
}

TEST_F(DefaultSettings, TheElementItselfIsTheState) {
    Write("<?xml version=\"1.0\"?><Configuration><DefaultSettings value=\"plain\"><child/></DefaultSettings></Configuration>");
    FramePlugin p;
    EXPECT_TRUE(p.LoadDefaultSettings());
    // Exactly one call, and in the loading direction.
    ASSERT_EQ(p.storeCalls, std::vector<bool>{false});
    EXPECT_EQ(p.storedName, "DefaultSettings");
    EXPECT_EQ(p.storedValue, "plain");
}

// The configuration writes the settings as a compressed embedded document: it is read, not
// ignored.
TEST_F(DefaultSettings, AnEmbeddedDocumentIsRead) {
    for (bool compressed : {true, false}) {
        SCOPED_TRACE(compressed);
        ZuXMLItem settings("Settings");
        settings.SetAttribute("value", "embedded");
        ZuXMLItem root("Configuration");
        // The item is created with root as its parent, and the test does not delete it separately.
        ZuXMLItem* stored = new ZuXMLItem("DefaultSettings", &root);
        stored->WriteEmbeddedDocument(settings, compressed);
        root.SaveToFile(path_, false, "utf-8");
        FramePlugin p;
        EXPECT_TRUE(p.LoadDefaultSettings());
        ASSERT_EQ(p.storeCalls, std::vector<bool>{false});
        // Store receives the root of the embedded document, not the DefaultSettings element around
        // it; the name tells the two apart.
        EXPECT_EQ(p.storedName, "Settings");
        EXPECT_EQ(p.storedValue, "embedded");
    }
}

TEST_F(DefaultSettings, ABrokenEmbeddedDocumentFailsWithoutLoading) {
    // The element exists, but its text cannot be read as a document. It must not be handed to
    // Store as if it were the state itself.
    Write("<?xml version=\"1.0\"?><Configuration><DefaultSettings>ZZ12</DefaultSettings></Configuration>");
    FramePlugin p;
    EXPECT_FALSE(p.LoadDefaultSettings());
    EXPECT_TRUE(p.storeCalls.empty());
}

} // namespace
