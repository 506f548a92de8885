// The test helpers' temporary folder: it removes only what it made.

#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

TEST(TempDir, AFolderThatCannotBeMadeFailsAndRemovesNothing) {
    ZuTest::TempDir outer;
    const std::string file = outer.Path("file.txt");
    ZuTest::WriteFile(file, "kept");

    // Below a missing folder or below a file no folder can be made: the helper throws, so
    // the test fails, and no path it did not make is removed when it goes.
    for (const std::string& base : {outer.Path("missing"), file}) {
        bool thrown = false;
        try {
            ZuTest::TempDir inner(base);
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << base;
    }
    EXPECT_EQ(ZuTest::ReadFile(file), "kept");
    EXPECT_FALSE(std::filesystem::exists(outer.Path("missing")));

    // A folder made is removed with its contents, and only it.
    std::string made;
    {
        ZuTest::TempDir inner(outer.Path(""));
        made = inner.Path("");
        ZuTest::WriteFile(inner.Path("a.txt"), "a");
    }
    EXPECT_FALSE(std::filesystem::exists(made));
    EXPECT_EQ(ZuTest::ReadFile(file), "kept");
}
