#pragma once
// The trailer's own contact handling in a parking level: a crash of the trailer
// fails the level 0.3 s later ("Trailer Damaged!", or "Avoid traffic cars :)" for a
// hard hit of a traffic car), weighed as the car's own contacts are. The trailer's
// hitch goes with the trailer: when the trailer is destroyed, the joints that tie a
// car to it are removed, since a joint without its body would hold the car to the world.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
struct Collision;
class Rigidbody;
class SceneObject;
} // namespace engine
class LevelScript;

class TrailerTriger : public engine::Behaviour {
public:
    static constexpr int kIgnoredLayer = 15;

    bool isCollidedWIthTraffic = false;  // the pending failure was caused by a traffic car
    engine::Ref<LevelScript> levelScript;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnDestroy() override;
    // The delayed failure of the level.
    void OnCarDamaged();

private:
    // Removes the joints of `car` that tie it to this trailer's body.
    void ReleaseHitchOf(engine::SceneObject* car);

    engine::Ref<engine::Rigidbody> body_;
};
