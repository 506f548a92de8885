// HOME and the XDG folders of this binary live in a temporary folder: the folder buttons and
// the system folders never reach a real home.
#include "ZuTemporaryHome.h"

namespace {
const auto* const home = ::testing::AddGlobalTestEnvironment(new ZuTest::TemporaryHome);
} // namespace
