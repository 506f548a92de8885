// Every styles test runs with HOME and the XDG folders in a temporary folder.
#include "ZuTemporaryHome.h"

#include <gtest/gtest.h>

namespace {
const auto* const home = ::testing::AddGlobalTestEnvironment(new ZuTest::TemporaryHome);
} // namespace
