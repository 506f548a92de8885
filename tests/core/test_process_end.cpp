// A loaded file joins the threads it gave up (and the reapers of programs started without
// waiting) when it is unloaded; that is the module's unload step. This binary has no module,
// so the same join runs when its tests end.

#include "platform/ZuPlatformThread.h"

#include <gtest/gtest.h>

namespace {

class JoinAbandonedThreads : public ::testing::Environment {
public:
    void TearDown() override { ZuPlatform::ThreadJoinAbandoned(5000); }
};

[[maybe_unused]] ::testing::Environment* const gJoin =
    ::testing::AddGlobalTestEnvironment(new JoinAbandonedThreads);

} // namespace
