#pragma once

// A test suite whose module keeps its user data in a temporary folder of the suite's own.

#include "module/ZuModuleEntry.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

class ZuModuleTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new ZuTest::TempDir();
        setenv("XDG_CONFIG_HOME", dir_->Path("config").c_str(), 1);
        ZuEnsureModule();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static inline ZuTest::TempDir* dir_ = nullptr;
};
