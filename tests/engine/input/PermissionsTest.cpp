// The permission layer on a desktop grants what it is asked, unless an answer was
// set; on a phone an unanswered request is declined (InputSystemTest).
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/DeviceProfile.h"
#include "engine/input/Permissions.h"

namespace {

TEST(Permissions, DesktopGrantsUnlessAnAnswerWasSet) {
    testsupport::TestEngine eng;
    using engine::Permissions;
    eng->device().platform = engine::DeviceProfile::Platform::Other;
    auto& perms = engine::PermissionSystem::Get();
    EXPECT_FALSE(Permissions::HasUserAuthorizedPermission(Permissions::Microphone));  // not asked yet
    Permissions::Request(Permissions::Microphone);
    EXPECT_TRUE(Permissions::HasUserAuthorizedPermission(Permissions::Microphone));
    perms.SetAnswer(Permissions::ExternalStorageWrite, false);
    Permissions::Request(Permissions::ExternalStorageWrite);
    EXPECT_FALSE(Permissions::HasUserAuthorizedPermission(Permissions::ExternalStorageWrite));
    EXPECT_EQ(perms.requests().size(), 2u);
}

} // namespace
