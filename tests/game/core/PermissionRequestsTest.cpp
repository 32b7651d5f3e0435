// The HUD asks the operating system for its permissions half a second after it
// starts: storage at most once per install, the microphone at every online
// free-drive start until it is granted. The engine's permission layer stands in
// for the phone: the player declines every request, and a case grants beforehand.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Permissions.h"
#include "engine/prefs/Prefs.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"

namespace {

constexpr const char* kStorage = "android.permission.WRITE_EXTERNAL_STORAGE";
constexpr const char* kMicrophone = "android.permission.RECORD_AUDIO";

TEST(PermissionRequests, StorageOncePerInstallMicrophoneEachOnlineStartUntilGranted) {
    testsupport::TestEngine eng;
    auto& phone = engine::PermissionSystem::Get();
    auto runFor = [&](float s) { eng->Step(int(std::lround(s * 60))); };

    struct Start {
        const char* what;
        bool onlineFreeDrive;
        std::set<std::string> granted;
        bool freshInstall;
        std::vector<std::string> requested;
        int storagePref;
    } starts[] = {
        {"first start: storage asked (and refused)", false, {}, false, {kStorage}, 1},
        {"online free drive: only the microphone", true, {}, false, {kMicrophone}, 1},
        {"online again, microphone still refused", true, {}, false, {kMicrophone}, 1},
        {"online, microphone granted", true, {kMicrophone}, false, {}, 1},
        {"offline with nothing granted", false, {}, false, {}, 1},
        {"fresh install with storage already granted", false, {kStorage}, true, {}, 0},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.what);
        if (s.freshInstall) engine::Prefs::DeleteAll();
        for (const char* name : {kStorage, kMicrophone}) phone.Revoke(name);
        for (const std::string& name : s.granted) phone.Grant(name);
        const size_t before = phone.requests().size();
        auto requests = [&] {
            return std::vector<std::string>(phone.requests().begin() + long(before), phone.requests().end());
        };
        V::isMultiFree = s.onlineFreeDrive;
        auto* ui = engine::CreateObject("UI Root");
        ui->AddComponent<MenuLevelParent>();
        runFor(0.45f);
        EXPECT_TRUE(requests().empty()) << "asked before 0.5 s";
        runFor(0.1f);
        EXPECT_EQ(requests(), s.requested);
        EXPECT_EQ(engine::Prefs::GetInt("ExternalStorageWrite", 0), s.storagePref);
        engine::Destroy(ui);
        eng->Step(1);
    }
}

} // namespace
