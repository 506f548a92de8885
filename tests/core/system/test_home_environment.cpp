// Every test of this binary runs with HOME and the XDG folders in a temporary folder.

#include "ZuTemporaryHome.h"

namespace {

[[maybe_unused]] ::testing::Environment* const gHome =
    ::testing::AddGlobalTestEnvironment(new ZuTest::TemporaryHome);

} // namespace
