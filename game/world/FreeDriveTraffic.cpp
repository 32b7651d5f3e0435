/*
 * Fills the roads around an offline player with cars and keeps their number in step with the
 * density slider. A rebuild destroys the old cars, sizes the list to the stored count and queues
 * one delayed call per slot; each call takes the next slot through the shared counter i, picks a
 * lane and point ahead of the player and sets up the driver component. The finished list is copied
 * to V::TrafficCarArrayFreeDrive after each car. A single horn object is also made here and moved
 * to whichever car sounds it.
 */
#include "game/world/FreeDriveTraffic.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Slider.h"
#include "game/core/DeviceFacts.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/levels/MouseCarController.h"
#include "game/world/TrafficCarTriger.h"

ENGINE_REGISTER_COMPONENT(FreeDriveTraffic);

namespace {

constexpr float kMarkerHeight = 100.f;
constexpr int kMountainEnvironment = 3;

engine::Random& Rng() { return engine::Engine::Current().random(); }
// Tests the absolute height, so a lane point far below the world counts as a marker just like one
// far above.
bool IsMarker(const engine::Vec3& p) { return std::abs(p.y) >= kMarkerHeight; }

} // namespace

void FreeDriveTraffic::Fields(engine::FieldVisitor& f) {
    f("trafficCars", trafficCars);
    f("TraffiCarDensity", TraffiCarDensity);
    f("MaxAllowedCars", MaxAllowedCars);
    f("i", i);
    f("NewRowCount", NewRowCount);
}

float FreeDriveTraffic::SliderValue() const {
    // With the default of 5 cars and a maximum of 20 the slider stands at 0.25. A maximum of 0
    // gives 0 instead of a division by zero.
    return MaxAllowedCars > 0 ? float(engine::Prefs::GetInt("CarQuantity", 5)) / float(MaxAllowedCars) : 0.f;
}

void FreeDriveTraffic::Awake() {
    V::freeDriveTraffic = this;
    if (TraffiCarDensity) TraffiCarDensity->SetValue(SliderValue());
}

void FreeDriveTraffic::Start() {
    // Ten empty places exist from the start, also when no traffic is made; CreateOneTraffic later
    // replaces them with the spawner's own list.
    V::TrafficCarArrayFreeDrive.assign(10, {});
    if (!V::isMultiFree && devicefacts::SystemMemoryMB() > kMinMemoryMB) CreatTrafficCars();
    CreatHornAudio();
}

void FreeDriveTraffic::CreatTrafficCars() {
    for (auto& car : trafficCars)
        if (car) engine::Destroy(car.get());
    if (V::isMultiFree) {
        if (V::mainController) V::mainController->SetMessage("No Traffic car on Multiplayer", 3);
        return;
    }
    // Calls still pending from an earlier build would otherwise fill slots of the new list too
    // early.
    CancelInvoke("CreateOneTraffic");
    // A negative stored count would turn into a huge size in the conversion below, so it is raised
    // to 0.
    const int n = std::max(engine::Prefs::GetInt("CarQuantity", 5), 0);
    if (TraffiCarDensity) TraffiCarDensity->SetValue(SliderValue());
    trafficCars.assign(size_t(n), {});
    i = 0;
    // The delays are 0, 1, 2 s and so on, so loading the models is spread out instead of falling
    // into one frame.
    for (int k = 0; k < n; ++k) Invoke("CreateOneTraffic", float(k), [this] { CreateOneTraffic(); });
}

void FreeDriveTraffic::CreateOneTraffic() {
    // Also guards the write below, since i is a public field that is stored with the scene.
    if (i < 0 || i >= int(trafficCars.size())) return;
    // Multiplying by the driving direction keeps the offset ahead of the player. At index 500 with
    // NewRowCount 0, a draw of 12 gives 512 going forward and 488 going back.
    const int start = V::CurrentIndexArrayPositionCar +
                      Rng().Range(4 * NewRowCount + 10, 4 * NewRowCount + 13) * V::DirectionCar;
    const float speed = float(Rng().Range(15, 34));
    // A failed creation leaves the slot empty and i still moves on, so it is not tried again until
    // the next rebuild.
    trafficCars[size_t(i)] = CreateTrafficCar(i, start, speed);
    V::TrafficCarArrayFreeDrive.assign(trafficCars.begin(), trafficCars.end());
    ++i;
}

engine::SceneObject* FreeDriveTraffic::CreateTrafficCar(int, int initPosIndex, float TargetSpeed) {
    int row, direction;
    int b = initPosIndex;
    if (V::CurrentEnvironment == kMountainEnvironment) {
        // Mountain lanes are rows 8 to 11: 8 and 9 run with rising indexes, 10 and 11 with falling
        // ones. The start index is used on them unconverted.
        row = Rng().Range(8, 11);
        direction = row <= 9 ? 1 : -1;
    } else {
        row = PlayerDatas::GetRandomRow(V::CurrentIndexArrayPositionCar);
        // A side row numbers its points from its own start: the main-loop index is
        // converted; where the row has no point there (0), the car takes the main rows.
        b = PlayerDatas::getEqualTargetIndex(initPosIndex, row);
        if (b == 0 && row != 3 && row != 4) {
            row = Rng().Range(3, 4);
            b = initPosIndex;
        }
        direction = PlayerDatas::GetRoadDirection(row);
    }
    if (row < 0 || row >= int(V::rowTrafficArrays.size())) return nullptr;
    const auto& lane = V::rowTrafficArrays[size_t(row)];
    const int n = int(lane.size());
    // Six points are the least that keep later reads inside the lane: b is then 2 or 3, and b plus
    // or minus 2 stays within 0 to 5.
    if (n < 6) return nullptr;
    // An index that does not exist on this lane falls back to a point near its start, so the car
    // is still made.
    if (b < 1 || b >= n) b = 4;
    // The car looks one (for a marker two) points on; near the lane's end it stays inside.
    b = std::clamp(b, 2, n - 3);
    // Cars made while the player stands draw the same few points: one already there
    // moves the new car on by three points (a car inside another never drives off).
    for (int tries = 0; tries < 8 && SpotTaken(lane[size_t(b)]); ++tries)
        b = std::clamp(b + 3 * direction, 2, n - 3);
    // After eight tries the last point is used even if it is still taken, so a full road cannot
    // hold up the spawner.
    engine::Vec3 at = lane[size_t(b)];
    // A marker's height would put the car high in the air, so the height comes from the point
    // before it.
    if (IsMarker(at)) at.y = lane[size_t(b - 1)].y;
    at.y += 1;
    engine::SceneObject* car = PlayerDatas::LoadTrafficCar(Rng().Range(1, 10), at);
    if (!car) return nullptr;
    engine::Vec3 look = lane[size_t(b + direction)];
    if (IsMarker(look)) look.y = lane[size_t(b + 2 * direction)].y;
    // The target gets the car's own height, so the car only turns sideways and stands level on a
    // slope.
    car->transform().LookAt({look.x, at.y, look.z});
    if (auto* mcc = car->GetComponent<MouseCarController>()) {
        mcc->targets = lane;
        mcc->TargetSpeed = TargetSpeed;
        mcc->row = row;
        mcc->CurrentWay = row;
        mcc->current_tar_index = b + 1;
        mcc->sign = direction;
    }
    if (auto* tct = car->GetComponent<TrafficCarTriger>()) {
        tct->StartCheckingDistance();
        // A start on a part that is not loaded (yet) would drop the car through the world.
        tct->KeepOnLoadedRoad();
    }
    return car;
}

bool FreeDriveTraffic::SpotTaken(const engine::Vec3& point) const {
    for (const auto& car : trafficCars)
        if (car && glm::length(car->transform().position() - point) < 6.f) return true;
    return false;
}

void FreeDriveTraffic::EnableAllCars(bool enable) {
    for (auto& car : trafficCars) {
        if (!car) continue;
        auto* tct = car->GetComponent<TrafficCarTriger>();
        if (!tct) continue;
        // A car taken off the road comes back by itself once a spot is free.
        if (enable && !tct->parkedOffRoad()) tct->EnableCar();
        else tct->DisabelCar();
    }
}

void FreeDriveTraffic::CheckBarChange() {
    if (!TraffiCarDensity) return;
    // The fraction is cut off: a slider at 0.33 with a maximum of 20 gives 6.6, so 6 cars. Small
    // moves that end on the stored count leave the present traffic alone.
    const int wanted = int(TraffiCarDensity->value() * float(MaxAllowedCars));
    const int stored = engine::Prefs::GetInt("CarQuantity", 5);
    engine::Log::Info("traffic slider ", wanted, ", stored ", stored);
    if (wanted == stored) return;
    // Stored before the rebuild, because CreatTrafficCars reads the count from the preferences.
    engine::Prefs::SetInt("CarQuantity", wanted);
    CreatTrafficCars();
}

void FreeDriveTraffic::CreatHornAudio() { CreateSharedHorn(gameObject().scene(), "Traffic horn"); }

bool FreeDriveTraffic::PlaySharedHorn(engine::Transform& car) {
    if (!V::trafficAudioHorn) return false;
    engine::SceneObject& horn = *V::trafficAudioHorn;
    horn.transform().SetParent(&car, false);
    horn.transform().SetLocalPosition({0, 0, 0});
    // A horn that is already sounding is not restarted; it only moves to the new car and plays on
    // from there.
    if (auto* source = horn.GetComponent<engine::AudioSource>(); source && !source->isPlaying()) source->Play();
    return true;
}

void FreeDriveTraffic::CreateSharedHorn(engine::Scene* scene, const std::string& name) {
    // The first horn stays in use, so repeated calls make no second one.
    if (V::trafficAudioHorn || !V::mainController || !V::mainController->horn) return;
    engine::SceneObject* horn = engine::Engine::Current().CreateObject(name, scene);
    auto* source = horn->AddComponent<engine::AudioSource>();
    source->SetClip(V::mainController->horn);
    source->SetLoop(false);
    source->SetSpatialBlend(1);
    source->Play();
    V::trafficAudioHorn = horn;
}
