#pragma once
// Shared static operations used by every subsystem. The class has no instances;
// each family of operations lives in the subsystem that owns it
// (game/core/PlayerDatas_*.cpp, game/online/PlayerDatas_*.cpp, game/cars/...),
// and all of them are declared here.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"

class PlayerDatas {
public:
    PlayerDatas() = delete;

    // ---- Preferences, money and scene-start restore (game/core).

    // A colour as four float keys name + ".r" ".g" ".b" ".a"; a missing key reads
    // as the default's component, so a half-written colour mixes both.
    static engine::Color GetColor(const std::string& name, const engine::Color& defaultColor);
    // Writes the four keys (no flush).
    static void SetColor(const std::string& name, const engine::Color& c);
    // A vector as three float keys name + ".X" ".Y" ".Z", read one by one with the given defaults.
    static engine::Vec3 GetVector3(const std::string& name, float x, float y, float z);
    static void SetVector3(const std::string& name, const engine::Vec3& v);

    // Money bounds and the key it is kept under (a float, as stored files have it).
    static constexpr float kMinMoney = 0.f;
    static constexpr float kMaxMoney = 50'000'000.f;
    // The only way to change the player's money during play: adds (a negative
    // amount pays), clamps to 0 .. 50,000,000, stores "money" at once and refreshes
    // every money label of the main menu and of free drive. UpdateMoney(0) only
    // refreshes the labels.
    static void UpdateMoney(float moneyInput);
    // The money text of the labels: grouped thousands, no decimals ("N0").
    static std::string MoneyText(float money);

    // Restore at scene start: friends, money labels, screen size, steering,
    // quality and mirrors.
    static void SetValues();
    // The quality level used when the player has chosen none, by platform and memory.
    static int DefaultQuality();

    // Sets every object of the array that still exists active or inactive.
    static void DisableEnalbeAll(bool isEnble, const std::vector<engine::Ref<engine::SceneObject>>& objects);
    // The world positions of the transforms, same length and order (a missing one gives the origin).
    static std::vector<engine::Vec3> FromTransformToVector3(const std::vector<engine::Ref<engine::Transform>>& transforms);

    // Additive loads of the world parts of level scenes.
    static constexpr int kMainCitySceneIndex = 14;
    static constexpr int kDesertSceneIndex = 15;
    static constexpr int kMountainSceneIndex = 16;
    static constexpr int kRoad2SceneIndex = 18;
    static void LoadMainCityScene();
    static void LoadDesertScene();
    static void LoadMountainScene();
    static void LoadRoad2Scene();

    // Counts a request to release unreferenced assets; every 8th request (4th on a
    // low-memory device) performs the release.
    static void UnloadResource();

    // ---- Online play (game/online).

    // The name without characters outside the basic multilingual plane.
    static std::string CheckNameValid(const std::string& name);
    // Rebuilds V::FriendList from the friend-slot preferences.
    static void InitlizeFriendList();

    // ==== Car catalogue, assembly and tuning families (game/cars, game/tuning).
    // ==== That subsystem appends its declarations between these two lines.
    // ---- car catalogue and assembly (game/cars)

    // The last position of the shop order (95 cars, positions 0..94).
    static constexpr int kLastShopPosition = 94;
    // The shop price of the car at shop position `i`, in whole money: rising by
    // ranges, the last position costs 1,000,000. A position outside 0..94 is
    // logged and priced as the nearest shop position.
    static float carPrice(int i);
    // The version of the downloadable interior of car number `ToCheck`: 1 for the
    // cars that share one interior, else the car number itself.
    static int GetVersionOfInterier(int ToCheck);

    // Prepares a parked car of a level scene (a car there that is not the
    // player's); its per-car component calls it when the car starts.
    static void SetUnUsedCar(engine::SceneObject& car);

    // ==== End of the car and tuning families.
};
