#pragma once

// A test suite whose module keeps its user data in a temporary folder of the suite's own. Base
// is the fixture it extends (a GUI fixture, say).

#include "module/ZuModuleEntry.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

template <class Base>
class ZuModuleTestT : public Base {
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

class ZuModuleTest : public ZuModuleTestT<testing::Test> {};
