/*
 * Makes network objects on this client and keeps a record for each, found again by the object's
 * address. Instantiate adds the record, which SetOwnerNickName and Find then look up. The two
 * static methods work apart from these records, on the shared car slots in V and on the car's
 * wheels.
 */
#include "game/online/OnlineCarSpawn.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/Wheel.h"

OnlineCarSpawn& OnlineCarSpawn::Current() { return engine::Engine::Current().system<OnlineCarSpawn>(); }

std::vector<nlohmann::json> OnlineCarSpawn::SpawnData(int carId) const { return {V::PlayerName, carId}; }

engine::SceneObject* OnlineCarSpawn::Instantiate(const std::string& prefab, const engine::Vec3& position,
                                                 const engine::Quat& rotation, int group,
                                                 std::vector<nlohmann::json> data) {
    engine::SceneObject* templ = engine::Engine::Current().resources().Load(prefab);
    if (!templ) {
        engine::Log::Error("online: no resource \"", prefab, "\" to spawn over the network");
        return nullptr;
    }
    engine::SceneObject* object = engine::Instantiate(*templ, position, rotation);
    // Forget the records of objects that are gone.
    std::erase_if(objects_, [](const NetworkObject& o) { return !o.object; });
    // View ids count up from 1001 and are not reused when old records are dropped. The owner's
    // name is copied now, so a later SetLocalPlayerName does not rename existing objects.
    objects_.push_back({object, prefab, nextViewId_++, group, std::move(data), localPlayerName_});
    return object;
}

void OnlineCarSpawn::SetOwnerNickName(engine::SceneObject& object, const std::string& name) {
    for (NetworkObject& o : objects_)
        if (o.object.get() == &object) o.ownerNickName = name;
}

// The result points into objects_, so it must not be kept across an Instantiate call, which can
// erase or move records.
const OnlineCarSpawn::NetworkObject* OnlineCarSpawn::Find(const engine::SceneObject& object) const {
    for (const NetworkObject& o : objects_)
        if (o.object.get() == &object) return &o;
    return nullptr;
}

void OnlineCarSpawn::RegisterPlayerCar(engine::SceneObject& car) {
    if (V::carsOnlineNow.empty()) {
        // A negative MaxPlayers is raised to 0 before the cast, since -1 as size_t would ask for
        // an enormous array. Both arrays get the same length because one slot index serves both.
        V::carsOnlineNow.assign(size_t(std::max(V::MaxPlayers, 0)), {});
        V::carsOnlineNowMPPCs.assign(size_t(std::max(V::MaxPlayers, 0)), {});
    }
    // When every slot is taken, or there are none, the loop ends without registering the car or
    // setting its slot number.
    for (size_t slot = 0; slot < V::carsOnlineNow.size(); ++slot) {
        if (V::carsOnlineNow[slot]) continue;
        V::carsOnlineNow[slot] = &car;
        if (auto* carDatas = car.GetComponent<CarDatas>()) carDatas->idForOnlineCarsArray = int(slot);
        // The car's network component joins this slot with online play.
        V::carsOnlineNowMPPCs[slot] = nullptr;
        return;
    }
}

void OnlineCarSpawn::SetAllWheelOwn(engine::SceneObject& car, bool own) {
    auto* axles = car.GetComponent<Axles>();
    if (!axles) return;
    for (const engine::Ref<Wheel>& w : axles->allWheels)
        if (w) w->OwnCarWheel = own;
}
