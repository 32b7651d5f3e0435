#pragma once
// Shared static operations used by every subsystem. The class has no instances;
// each family of operations lives in the subsystem that owns it
// (game/core/PlayerDatas_*.cpp, game/online/PlayerDatas_*.cpp, game/cars/...),
// and all of them are declared here.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"
#include "game/levels/OneLevelScript.h"

// Types of the car spawn and assembly family (game/cars).
namespace engine {
class Material;
class MeshRenderer;
class TextMesh;
} // namespace engine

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

    // ---- Lanes of the free-drive world (game/world).

    // How many lanes the main road has at a main-loop index: 2, 4, 6 or 8.
    static int GetRowNumber(int currentIndex);
    // +1 for rows 0..3, 8 and 9; -1 for rows 4..7 and 10 and above.
    static int GetRoadDirection(int row);
    // A uniformly random lane among those present at a main-loop index.
    static int GetRandomRow(int currentIndex);
    // The neighbouring lane in the same direction, for overtaking (2 <-> 3, 4 <-> 5
    // where the road has them); every other lane unchanged.
    static int getNextRowIndex(int currentIndex, int currentRow);
    // The point index on `row` beside main-loop index `currentIndex`.
    static int getEqualTargetIndex(int currentIndex, int row);
    // Back from rows 2 and 5 to the main loop; other rows unchanged.
    static int getEqualTargetIndexToMainRows(int currentIndex, int row);
    // The first of `points` nearest to `point` (a later one must be strictly nearer); null when empty.
    static engine::Ref<engine::Transform> GetClosestPoint(const engine::Transform& point,
                                                          const std::vector<engine::Ref<engine::Transform>>& points);
    // The lane `row` of V::rowTrafficArrays; null when lanes were never published or
    // the row is absent, logged once per caller (the caller keeps `warned`).
    static const std::vector<engine::Vec3>* LaneRow(int row, bool& warned);

    // ---- Traffic cars (game/world)
    // A traffic car at `pos` with its front trigger and body `i` (1..10); null when
    // the "traffic" resource is missing.
    static engine::SceneObject* LoadTrafficCar(int i, const engine::Vec3& pos);
    // Mounts body `i` (clamped to 1..10) and moves and scales the four wheels by the body table.
    static void SetBodyAndWheelCar(engine::SceneObject& car, int i, bool WaypointCar);
    static void SetWheelScaleTrafficCar(engine::SceneObject& car, float s);
    // A spline traffic car ("trafficWaypoint" with its "Trigger2") with body i at pos.
    static engine::SceneObject* LoadTrafficCarForWaypointMove(int i, const engine::Vec3& pos);
    // Replaces the mounted body; unused assets are unloaded once every 21 removals.
    static void RemoveOldBodyAndSet(engine::SceneObject& car, int i, bool WaypointCar);
    static inline int countToUnload = 0;
    // The zone probe's report of a trigger the player stands in ("onMainCity", ...).
    static void TriggerCheckName(const std::string& environment);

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

    // ---- car spawn and assembly (game/cars)

    // Brings the player's car of number `i` into the scene at `pos` with no
    // rotation, as V::car, in one fixed order: creation (over the network in online
    // free drive), behaviours on, catalogue and saved engine settings, rim choice
    // and rims (not for the big truck), saved chassis and assist settings, trailer
    // hitch, body. A number without a "car" resource is logged and spawns nothing.
    static void LoadCarFromResource(int i, const engine::Vec3& pos);
    // The trailer "Trailer" + number at `pos`, turned by `euler` (degrees); null
    // (logged) when there is no such trailer.
    static engine::SceneObject* loadTrailerFromResource(const engine::Vec3& pos, const engine::Vec3& euler,
                                                        int IndexTrailer);
    // Turns a spawned car model into car number `carId`: the catalogue (stock, or
    // with the car's saved tuning) into its engine, gearbox, grip, brakes, mass and
    // drag, its turbo level, gear ratios and final drive.
    static void SetCarProperties(engine::SceneObject& car, int carId, bool isSetToStock);

    // Fits rim `WheelId` (-1: the stored rim of the player's current car) to every
    // wheel: one shared rim material, brake rotors, mirrored wheel positions, the
    // low-detail rims, then the sizes. Trucks keep their model's wheels.
    static void SetWheel(engine::SceneObject& carInput, int WheelId);
    // Sizes rims, rotors and physics wheels from the car's wheel size and the tyre
    // width value (`WidthWheelFront` -1: the stored one of the player's current car,
    // else `WidthWheelRear`).
    static void SetWheelScale(engine::SceneObject& carIntut, float WidthWheelFront, float WidthWheelRear);
    // Radius, rim radius and tyre width of the four physics wheels.
    static void setWheelRadius(engine::SceneObject& car, float scale);
    // The shared reflective rim material made from a rim model's material, coloured
    // from the stored rim colours of car `carID`.
    static std::shared_ptr<engine::Material> createWheelMat(const engine::Material& mat, int carID);
    static void Rotate180(engine::SceneObject& parent);
    static void Rotate180Rotor(engine::SceneObject& parent);
    static void SetLodWheel(engine::SceneObject& newWheel, engine::MeshRenderer& WheelRimRenderer, bool rotate,
                            int wheelID, const std::shared_ptr<engine::Material>& lowWheelMat);

    // Applies the stored chassis, gearbox, centre-of-gravity, sound and assist
    // settings of the player's current car (V::carId) to `car`; then LevelCarSettings.
    static void LoadCarSettings(engine::SceneObject& car);
    // The override of the level scenes 6 and 7 (assists and arcade aid off, engine inertia).
    static void LevelCarSettings(engine::SceneObject& car);

    // ---- performance shop (game/tuning)

    // Whether performance item `i` is bought for the player's current car.
    static bool isBought(int i);

    // ---- parking levels (game/levels)

    // The hint a level shows when it restarts at the world's edge, by car number.
    static std::string SetRestrictMessage(int car);
    // Offers `best` as the current level's best time: stored when lower or equal.
    static void RecordBestReuslt(float best);
    // Sends the all-levels event once every level of the list has a stored result.
    static void SendDoneInOneDay();
    // The level after `currrentId` in the play order: its scene's build index (0
    // when there is none) and its entry (null when there is none).
    static int getNextScene(int currrentId);
    static std::shared_ptr<OneLevelScript> getNextSceneData(int currrentId);
    // A play order from a comma-separated id list: ids outside 0..listLength-1 are
    // dropped (logged); fewer than two left gives the default order.
    static std::vector<int> ParseLevelOrder(const std::string& ids, int listLength);
    // Spawns the AI rival of a racing level: car `i` at `pos`, driving along
    // `targetsFollow` from point `initalIndex`; it becomes V::RacingCarLevel.
    static engine::SceneObject* LoadRacingCarLevel(int i, const engine::Vec3& pos,
                                                   const std::vector<engine::Vec3>& targetsFollow, int initalIndex);

    // ---- car sound (game/driving)

    // The burble sound set (1..4) of a car number.
    static int ExhaustBurbleType(int carID);
    // Mutes (false) or unmutes (true) every engine source still alive in V.allEngineSource.
    static void AllEngineSoundEnabe(bool enable);

    // ---- Skid marks and towing (game/driving)

    // Gives a car its skid marks and tyre smoke once ("Other/Skidmarks"); the
    // player's car's smoke takes the stored smoke colour.
    static void CreateSkid(engine::SceneObject& car);
    // Car numbers that cannot be towed (refilled when a scene's PlayerDatas starts).
    static inline std::vector<int> NotForTowCars{70, 126};
    static bool CanTow(int carId);
    // A towing level's load held on the tow truck by a joint.
    static void TowCar(engine::SceneObject& truck, engine::SceneObject& load);
    // Carries `load` on `truck` (kinematic, placed on the platform); does nothing
    // when either is absent or the truck already carries that load.
    static void TowCarMultiplayer(engine::SceneObject* truck, engine::SceneObject* load);
    // Takes the load off the truck; each half is skipped when its car is absent.
    static void UnTowCarMultiplayer(engine::SceneObject* truck, engine::SceneObject* load);

    // ==== End of the car and tuning families.

    // ---- Sticker records of each car (game/tuning/PlayerDatas_Stickers.cpp).
    static int CountAllSticker(int id);
    static int CountAllSticker(const engine::SceneObject& car);
    // The lowest free slot, -1 when all are taken.
    static int GetEmtySticker(const engine::SceneObject& car);
    // The slot's sticker object under the canvas; null without the car's body material,
    // without a catalogue, or for a stored catalogue or font index outside the lists.
    static engine::SceneObject* LoadOneSticker(engine::SceneObject& car, int stickerOrder);
    // index -1 makes a text sticker, any other a picture of that catalogue entry.
    static engine::SceneObject* LoadOneSticker(const engine::Vec3& pos, const engine::Vec3& scale,
                                               const engine::Vec3& euler, const engine::Color& color, int index,
                                               const std::string& text, int fontIndex, bool italic, bool bold,
                                               bool flipX);
    static void LoadAllStickers(engine::SceneObject& car);
    static void DeleteOneSticker(engine::SceneObject& car, int stickerOrder);
    static void DeleteAllStickers(engine::SceneObject& car);
    static void ItalicOrBold(bool italic, bool bold, engine::TextMesh& textMesh);

    // ---- Body kits (game/tuning/PlayerDatas_BodyKits.cpp).
    // Nine entries: the stored variant of each body-kit slot, -2 when none is chosen.
    static std::vector<int> AllTypesToInstall(int carID);
};
