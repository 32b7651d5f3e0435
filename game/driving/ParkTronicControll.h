#pragma once
// The parking sensor's HUD overlay and beeper. Each frame it combines the zone flags
// of the side the car moves towards (rear in reverse, front in a forward gear, none
// in neutral), fades the overlay in below 8 m/s while a zone is lit, turns it to the
// camera's side of the car and beeps: a continuous tone for a close obstacle, a beep
// and 0.2 s of silence for a middle one, a beep and 1 s of silence for a far one.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
}
namespace ui {
class Texture;
class TweenAlpha;
} // namespace ui
class CarDatas;
class Drivetrain;

class ParkTronicControll : public engine::Behaviour {
public:
    static constexpr float kShowBelowSpeed = 8.f;  // m/s

    std::shared_ptr<engine::AudioClip> beepClip;
    std::vector<engine::Ref<ui::Texture>> ParkTronicItemss;
    engine::Ref<ui::TweenAlpha> ta;
    engine::Ref<Drivetrain> dr;
    engine::Ref<CarDatas> carDatas;
    bool close = false, middle = false, far = false;
    bool ShowParktrinic = false;
    int lastI = 0;
    bool Invoked = false;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void SetVCar();
    void ResetParkTronicValues();
    void ShowParktroncik();
    void HideParktroncik();
    // Beeper cadence at level 0 close, 1 middle, 2 far, 3 silent.
    void playSound(int i);
    void DisableEnableParktronicTriggers();

private:
    void playAfter(float t);
    void PlayBeep();
};
