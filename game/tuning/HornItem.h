#pragma once
// The garage's horn selector: steps through the six horns, plays each one, and
// chooses one for the current car ("hornID" + car number).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine
namespace ui {
class Label;
}

class HornItem : public engine::Behaviour {
public:
    int allHornCount = 6;
    std::vector<int> AllHorns;
    // One clip slot per horn, filled on first play.
    std::vector<std::shared_ptr<engine::AudioClip>> allClips;
    int currentHornID = 0;
    engine::Ref<engine::AudioSource> source;
    engine::Ref<ui::Label> labelNumber;
    engine::Ref<engine::SceneObject> upButton, downButton, setThisHornButton, hornSelectedMark;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    void UpdateCurrentHorn();
    void onUpPressed();
    void onDownPressed();
    void SetCurrentHorn();
    void SetHorn(int id);
    void PlayThisHorn();

private:
    int LastHorn() const { return allHornCount - 1; }
};
