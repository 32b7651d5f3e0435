#pragma once
// The networked spawn of the player's own car in online free drive, as the car
// assembly asks it of online play: the spawn data of the car, the local player's
// name, the car object made over the network (at a position, with a rotation, in
// an interest group, carrying the spawn data), the nick name of its owner, the
// registry of the room's cars and the car's wheels marked as the player's own.
//
// Until online play joins the room service to the game, the network object is
// made here on this client only, and the facts the network keeps with it (its
// view number, owner's nick name, interest group, spawn data) are kept here.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"

class OnlineCarSpawn : public engine::EngineSystem {
public:
    struct NetworkObject {
        engine::Ref<engine::SceneObject> object;
        std::string prefab;
        int viewId = 0;
        int group = 0;
        std::vector<nlohmann::json> data;
        std::string ownerNickName;
    };

    static OnlineCarSpawn& Current();

    // The spawn data of the player's car `carId` (player name and car number; the
    // rest of the car's look joins when online play builds the full record).
    std::vector<nlohmann::json> SpawnData(int carId) const;
    void SetLocalPlayerName(const std::string& name) { localPlayerName_ = name; }
    const std::string& localPlayerName() const { return localPlayerName_; }
    // The resource `prefab` made as a network object; null (logged) when it does not exist.
    engine::SceneObject* Instantiate(const std::string& prefab, const engine::Vec3& position,
                                     const engine::Quat& rotation, int group, std::vector<nlohmann::json> data);
    // The nick name of the owner of the object's network view.
    void SetOwnerNickName(engine::SceneObject& object, const std::string& name);
    // The record of a network object made here (null for other objects).
    const NetworkObject* Find(const engine::SceneObject& object) const;

    // Puts the car into the first free slot of the room's cars (V::carsOnlineNow,
    // made with V::MaxPlayers slots when empty) and notes the slot on the car.
    static void RegisterPlayerCar(engine::SceneObject& car);
    // Marks every wheel of the car as a wheel of the player's own car (or not).
    static void SetAllWheelOwn(engine::SceneObject& car, bool own);

private:
    std::string localPlayerName_;
    std::vector<NetworkObject> objects_;
    int nextViewId_ = 1001;
};
