#pragma once
// One zone of a car's parking sensor: a trigger that lights its overlay picture and
// its flag in V::partTronicValues while a solid collider is inside it. A middle zone
// also lights while its sensor's close zone is lit, a far zone while the close or
// middle one is (checked on a timer). The zone keeps weak handles to what is inside,
// so an obstacle destroyed inside it no longer holds it lit, and a zone destroyed
// with its car leaves the shared list and clears its flag.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Collider;
}

class ParkTronicTrigger : public engine::Behaviour {
public:
    static constexpr int kZones = 18;

    int index = 0;
    int countTriggers = 0;              // solid colliders now inside the zone
    engine::Color indexColor{1, 1, 1, 1};
    int i1 = -1, i2 = -1;               // nearer neighbour zones, -1 = none
    bool EnableAfter = false;           // contacts count from 1 s after start

    // The colour of a lit zone: red close, yellow middle, green far, white outside 0..17.
    static engine::Color ZoneColor(int zone);
    // The nearer zones of the same sensor whose lit state also lights `zone`.
    static std::pair<int, int> Neighbours(int zone);

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void CheckNeighbours();
    void turnOnOwn();
    void turnOffOwn();
    // Forgets every collider inside (the counters reset of the controller).
    void ClearInside();

private:
    bool Ignores(const engine::Collider& other) const;
    // Drops destroyed colliders; true when some were dropped.
    bool DropDestroyed();

    std::vector<engine::Ref<engine::Collider>> inside_;
};
