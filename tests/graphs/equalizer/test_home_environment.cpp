// Every GUI test runs with HOME and the XDG folders in a temporary folder: window state files
// land in the module's data folder there.

#include "ZuTemporaryHome.h"

namespace {
const auto* const home = ::testing::AddGlobalTestEnvironment(new ZuTest::TemporaryHome);
} // namespace
