#pragma once
// The start-light tree of a drag race: eight lamps (0 and 2 stage and ready of one
// lane, 1 and 3 of the other, 4..6 amber, 7 green). Each frame it lights the stage
// and ready lamps as the cars come to the start line; once both stand there it
// shows "Start on GREEN Light!" and runs the amber lamps at 1, 2 and 3 s and the
// green one at 4 s, when the race starts (LevelScript::OnRaceStarted). A second
// call while the countdown runs is ignored.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class SceneObject;
} // namespace engine

class TreeControll : public engine::Behaviour {
public:
    static constexpr int kLamps = 8, kGreen = 7;
    static constexpr float kStagedWithin = 8;  // m from the start line

    std::vector<std::shared_ptr<engine::Material>> materials;
    engine::Ref<engine::SceneObject> startLine;
    int intensity = 0;  // property id of "_Intensity"

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // Lamp `index` on (i 1) or off (i 0, grey).
    void LightOnOff(int index, int i);
    // Every lamp dark and white; a countdown under way is cancelled.
    void ResetLights();
    void OnBothCarOnStartLine();
    bool CountingDown() const;

private:
    void first();
    void second();
    void third();
    void forth();
    bool Staged(const engine::SceneObject* car) const;
};
