#pragma once
// A speed-trap sign of the free-drive world. It shows its target speed and pays
// 50 money per unit of the target to the player's car passing it at least that
// fast; each reward raises the target by 100 km/h, and after the fourth (at 400)
// the sign is gone for good. The target is kept in km/h in the preference store
// and shown in miles per hour in mph mode.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextMesh;
}

class RewardBySpeed : public engine::Behaviour {
public:
    static constexpr int kFirstTarget = 100, kLastTarget = 400, kStep = 100;  // km/h
    static constexpr int kPayPerUnit = 50;

    int id = 0;
    engine::Ref<engine::TextMesh> currentSpeedText;
    engine::Ref<engine::TextMesh> kmORmph;
    // The number the sign shows, kept as a number (the text is only drawn from it).
    int shownTarget = kFirstTarget;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;

    // `speed` in km/h.
    void CheckSpeed(float speed);
    // Timed call by name: the sign reads its stored target.
    void SetUpSign();

    std::string Key() const { return "SpeedReward_" + std::to_string(id); }
    // The target shown for a stored km/h target in the current units.
    static int Shown(int kmh);

private:
    void Show(int value);
    void NextTarget();
};
