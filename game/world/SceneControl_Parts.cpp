// World parts: loading and unloading the part scenes with the rules of which parts
// may stay together (fewer on low-memory devices), the middle triggers, the wait
// steps of the city and the mountain, and the parking building's city switch.
#include <initializer_list>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/SceneControl.h"
#include "game/world/FreeDriveTraffic.h"

namespace {

using P = std::initializer_list<int>;
// Short names for the scenes' build indexes, to keep the rule table readable. The same numbers go
// to LoadedFlag, to the scene loader and to the unload calls, so a new part needs a constant, a
// flag and, if it pushes others out, a row in the table.
constexpr int C = SceneControl::kMainCity, D = SceneControl::kDesert, M = SceneControl::kMountain,
              I = SceneControl::kIsland, R2 = SceneControl::kRoad2, R1 = SceneControl::kRoad1,
              RT = SceneControl::kRaceTrack, SR = SceneControl::kStraightRoad, PB = SceneControl::kParkingBuilding;

// What a load unloads: on every device, also on low memory, only on other devices.
struct UnloadRule {
    int part;
    P always, lowMemory, otherDevices;
};
// Example: loading the desert unloads the main city on every device, and with low memory the
// island, road 2 and the race track as well. Parts missing from a row stay loaded beside the new
// one.
const UnloadRule kLoadRules[] = {
    {C, {M, D, RT}, {I, R1}, {}},
    {D, {C}, {I, R2, RT}, {}},
    {M, {C, SR, RT}, {I, R1}, {}},
    {I, {M, D, SR, RT}, {R2}, {}},
    {R2, {D, SR, RT}, {R1, I}, {}},
    {R1, {R2}, {M, I, C, SR}, {}},
    {RT, {C, D, SR, R2}, {I}, {M}},
    {SR, {R2, RT}, {I, R1}, {}},
    {PB, {SR, RT}, {I, R1, R2}, {}},
};

// The part's own environment code, where its load sets one.
int EnvironmentOf(int part) {
    switch (part) {
    case C: return 0;
    case D: return 2;
    case M: return 3;
    // -1 tells LoadPart to leave V::CurrentEnvironment as it was.
    default: return -1;
    }
}

} // namespace

// Returns a pointer so that callers can both test and change the flag. An unknown index gives
// null, which LoadPart and UnloadPart do not test, so they have to be called with one of the
// listed parts.
bool* SceneControl::LoadedFlag(int buildIndex) {
    switch (buildIndex) {
    case kMainCity: return &MainCityInstance;
    case kDesert: return &DesertInstance;
    case kMountain: return &MountainInstance;
    case kIsland: return &IslandInstance;
    case kRoad2: return &road2Instance;
    case kRoad1: return &road1Instance;
    case kRaceTrack: return &raceTrack;
    case kStraightRoad: return &straightRoadInstance;
    case kParkingBuilding: return &parkingInstance;
    default: return nullptr;
    }
}

// The flag means "requested", not "arrived": it goes up at once, so repeated triggers do not load
// a part twice while it is still coming in. The unload rules run on each call, even for a part
// already loaded, so parts that came in since then are cleared too.
void SceneControl::LoadPart(int buildIndex, bool immediately) {
    bool* flag = LoadedFlag(buildIndex);
    if (!*flag) {
        auto& scenes = engine::Engine::Current().scenes();
        if (immediately) scenes.LoadSceneNow(buildIndex, engine::LoadSceneMode::Additive);
        else scenes.LoadSceneAsync(buildIndex, engine::LoadSceneMode::Additive);
        *flag = true;
        if (const int env = EnvironmentOf(buildIndex); env >= 0) V::CurrentEnvironment = env;
        // Only the city and the mountain have root objects that AfterPartArrived must pick up, so
        // only they are waited for.
        if (buildIndex == kMainCity || buildIndex == kMountain) StartRoutine(WaitForPart(buildIndex));
    }
    UnloadTable(buildIndex);
}

void SceneControl::UnloadTable(int buildIndex) {
    for (const auto& rule : kLoadRules) {
        if (rule.part != buildIndex) continue;
        for (int p : rule.always) UnloadPart(p);
        // Exactly one of the two lists applies, chosen by V::LowRAM.
        for (int p : V::LowRAM ? rule.lowMemory : rule.otherDevices) UnloadPart(p);
    }
}

// Safe to repeat in the sense that an unloaded part is not unloaded again; the flag falls as soon
// as the unload is requested.
void SceneControl::UnloadPart(int buildIndex) {
    bool* flag = LoadedFlag(buildIndex);
    if (*flag) {
        engine::Engine::Current().scenes().UnloadSceneAsync(buildIndex);
        *flag = false;
        // The fuel hose's free end may hang from an object of the part: it moves to the UI root.
        if (ropeEnd && V::menuLelveParent) ropeEnd->SetParent(&V::menuLelveParent->transform(), true);
        // Unused assets are freed a second later, to give the asynchronous unload time to let go
        // of them. The race track does not ask for this.
        if (buildIndex != kRaceTrack) Invoke("UnloadLater", 1.f, [this] { UnloadLater(); });
    }
    // The parking building goes with the city. This stands outside the flag test, so it happens
    // even if the city itself was not loaded.
    if (buildIndex == kMainCity) UnloadPart(kParkingBuilding);
}

void SceneControl::LoadMainCity(bool immediately) { LoadPart(kMainCity, immediately); }
void SceneControl::LoadDesert(bool immediately) { LoadPart(kDesert, immediately); }
void SceneControl::LoadMountain(bool immediately) { LoadPart(kMountain, immediately); }
void SceneControl::LoadIsland(bool immediately) {
    LoadPart(kIsland, immediately);
    // PlayAudio reads this and plays the forest sound near the island.
    V::nearIsland = true;
}
void SceneControl::LoadRoad2(bool immediately) { LoadPart(kRoad2, immediately); }
void SceneControl::LoadRoad1(bool immediately) { LoadPart(kRoad1, immediately); }
void SceneControl::LoadRaceTrack(bool immediately) { LoadPart(kRaceTrack, immediately); }
void SceneControl::LoadStraightRoad(bool immediately) { LoadPart(kStraightRoad, immediately); }
void SceneControl::LoadParkingBuilding(bool immediately) { LoadPart(kParkingBuilding, immediately); }

void SceneControl::UnloadMainCity() { UnloadPart(kMainCity); }
void SceneControl::UnloadDesert() { UnloadPart(kDesert); }
void SceneControl::UnloadMountain() { UnloadPart(kMountain); }
void SceneControl::UnloadIsland() { UnloadPart(kIsland); }
void SceneControl::UnloadRoad2() { UnloadPart(kRoad2); }
void SceneControl::UnloadRoad1() { UnloadPart(kRoad1); }
void SceneControl::UnloadRaceTrack() { UnloadPart(kRaceTrack); }
void SceneControl::UnloadStraightRoad() { UnloadPart(kStraightRoad); }
void SceneControl::UnloadParkingBuilding() { UnloadPart(kParkingBuilding); }

void SceneControl::UnloadAll() {
    // The parking building is not listed because unloading the city takes it along. The race track
    // is left as it is.
    for (int p : {C, M, SR, I, R2, R1, D}) UnloadPart(p);
}

void SceneControl::UnloadLater() {
    // Several parts unloaded together each schedule this call; cancelling the waiting ones lets a
    // single costly clean-up serve them all.
    CancelInvoke("UnloadLater");
    engine::Log::Info("UnloadUnusedAssets");
    engine::Resources::UnloadUnusedAssets();
}

// Reaching the middle of a part means its neighbours can go. Most of these triggers pass an empty
// first list, so they do nothing unless memory is low.
void SceneControl::OnMiddleCity() { MiddleUnloads({}, {D, I, SR, M, R2, R1}); }
void SceneControl::OnMiddleRoad1() { MiddleUnloads({}, {D, I, C, M, R2, SR}); }
void SceneControl::OnMiddleRoad2() { MiddleUnloads({}, {D, I, C, M, SR, R1}); }
void SceneControl::OnMiddleStraightRoad() { MiddleUnloads({}, {D, I, C, M, R1}); }
void SceneControl::OnMiddleMountain() { MiddleUnloads({}, {D, I, C, SR, R2, R1}); }
// The straight road goes on every device here, the other parts only with low memory.
void SceneControl::OnMiddleDesert() { MiddleUnloads({SR}, {I, C, M, R2, R1}); }
void SceneControl::OnMiddleRacing() { MiddleUnloads({C, M, SR, I, R2}, {R1, D}); }

void SceneControl::MiddleUnloads(std::initializer_list<int> always, std::initializer_list<int> lowMemory) {
    for (int p : always) UnloadPart(p);
    if (V::LowRAM)
        for (int p : lowMemory) UnloadPart(p);
}

// The trigger numbers are a separate code: the desert is 3 here but 2 in V::CurrentEnvironment.
// The loads are immediate, so the part is requested without the asynchronous path.
void SceneControl::LoadByTriggerCheck(int environment) {
    switch (environment) {
    case 1: LoadMainCity(true); break;
    case 2: LoadRoad1(true); break;
    case 3: LoadDesert(true); break;
    case 4: LoadMountain(true); break;
    case 5: LoadRoad2(true); break;
    case 6: LoadStraightRoad(true); break;
    case 7: LoadIsland(true); break;
    case 8: LoadParkingBuilding(true); break;
    case 9: LoadRaceTrack(true); break;
    default: break;
    }
}

// Polls in real time until the part is in; a part that never comes ends the wait
// (the free-drive start then gives up with a message instead of waiting for ever).
engine::Routine SceneControl::WaitForPart(int buildIndex) {
    auto& scenes = engine::Engine::Current().scenes();
    const double started = engine::Time::realtimeSinceStartup();
    while (!scenes.GetSceneByBuildIndex(buildIndex)) {
        if (!*LoadedFlag(buildIndex)) co_return;  // unloaded again before it came in
        // Past the limit the routine reports the part and ends, without marking the first main
        // scene as loaded.
        if (engine::Time::realtimeSinceStartup() - started > kPartWaitLimit) {
            engine::Log::Error("world part ", buildIndex, " did not load within ", kPartWaitLimit, " s");
            if (V::freeDriveControl) V::freeDriveControl->OnPartNeverLoaded(buildIndex);
            co_return;
        }
        co_await engine::RealSeconds(0.5f);
    }
    // Set before the roots are sorted, and only by the two parts that are waited for.
    V::FirstMainSceneLoaded = true;
    AfterPartArrived(buildIndex);
}

// Finds the special roots of a part by their names, so renaming one in the scene breaks the link
// without an error. It runs after arrival, since the roots do not exist before.
void SceneControl::AfterPartArrived(int buildIndex) {
    engine::Scene* scene = engine::Engine::Current().scenes().GetSceneByBuildIndex(buildIndex);
    if (!scene) return;
    for (engine::SceneObject* root : scene->GetRootGameObjects()) {
        const std::string& name = root->name();
        if (buildIndex == kMainCity && name == "shadow") {
            if (V::LowRAM) {
                // With low memory the object is destroyed rather than hidden, as a hidden one
                // would still hold its assets.
                engine::Destroy(root);
                engine::Log::Info("UnloadUnusedAssets");
                engine::Resources::UnloadUnusedAssets();
                continue;
            }
            // Joining the list lets later quality changes reach the object. The next line sets its
            // present state, because the list was last applied before it arrived.
            ForLowQuality.emplace_back(root);
            root->SetActive(V::quality < 2);
        } else if (buildIndex == kMainCity && name == "NEW CITY") {
            mainCityPart = root;
        } else if (buildIndex == kMountain && name == "hq") {
            if (V::LowRAM) {
                engine::Destroy(root);
                engine::Log::Info("UnloadUnusedAssets");
                engine::Resources::UnloadUnusedAssets();
                continue;
            }
            ForHighQuality.emplace_back(root);
            // The mirror of the city's shadow root: this one shows at quality 2 and above, that
            // one below it.
            root->SetActive(V::quality > 1);
        } else if (buildIndex == kMountain && name == "hide") {
            HideOnMountain = root;
            // The new root counts as shown. If the player is already on the mountain loop,
            // AtmosphereStep sees the difference and hides it.
            hideOnMountainHidden_ = false;
        }
    }
}

// Hides the city without unloading it, so it can return at once. If it is to be shown but is not
// there, it is loaded; hiding a missing city only affects the traffic and the fog.
void SceneControl::ShowHideCityParts(bool show) {
    if (mainCityPart) mainCityPart->SetActive(show);
    else if (show) LoadMainCity(true);
    // The free-drive traffic follows the city.
    if (V::freeDriveTraffic) V::freeDriveTraffic->EnableAllCars(show);
    if (show) {
        engine::RenderSettings::SetFog(false);
        if (V::freeDriveControl) V::freeDriveControl->outTunnel();
    } else {
        engine::RenderSettings::SetFog(true);
        // With the city hidden, near fog from 30 to 90 units covers the empty space where it
        // stood.
        engine::RenderSettings::SetFogStartDistance(30);
        engine::RenderSettings::SetFogEndDistance(90);
    }
}
