// The controller's own day and night switch, its keyboard key and the tunnels.
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Skybox.h"
#include "game/core/V.h"
#include "game/driving/CarController.h"
#include "game/driving/CarDynamics.h"
#include "game/world/FreeDriveControl.h"

void FreeDriveControl::DayNightCheck() {
    // Without a light a requested change stays pending, and neither the fog nor V::isNight moves.
    if (startChangingDayTime && directionLigt) {
        float& intensity = directionLigt->intensity;
        const float dt = engine::Time::deltaTime();
        // Here isDay means the side the fade starts from, so true fades toward night. V::isNight
        // is what tells the rest of the game the result.
        if (isDay) {
            intensity = engine::mathf::Lerp(intensity, 0.f, dt * 3);
            // Each frame removes a share of what is left, so zero is only approached and a
            // threshold has to end the fade. From 2 at 0.02 s a frame the factor is 0.94, and 0.1
            // is passed after 49 frames, about a second.
            if (intensity < 0.1f) {
                isDay = false;
                startChangingDayTime = false;
                if (skybox) skybox->SetEnabled(false);
                engine::RenderSettings::SetFog(false);
                V::isNight = true;
            }
        } else {
            // Aims above the final 2 so that 1.8 is passed sooner; the rest is a small jump.
            intensity = engine::mathf::Lerp(intensity, 2.1f, dt * 3);
            if (intensity > 1.8f) {
                intensity = 2;
                startChangingDayTime = false;
                if (skybox) skybox->SetEnabled(true);
                engine::RenderSettings::SetFog(true);
                V::isNight = false;
            }
        }
    }
    // Key T switches the player's car between touch and named-axes input; a
    // developer's switch, off unless the debug keys are on.
    if (debugKeys && V::car && engine::Input::GetKeyDown(engine::KeyCode::T)) {
        if (auto* dyn = V::car->GetComponent<CarDynamics>()) {
            // The null test matters: two empty references would compare equal and select "axis".
            // With no active controller the key selects "mobile".
            const bool mobile = dyn->carController && dyn->carController.get() == dyn->mobileCarController.get();
            dyn->SetController(mobile ? "axis" : "mobile");
        }
    }
}

// Starts from the day side, as the fade expects. Called at night, it ends on the next step because
// the light is already under 0.1.
void FreeDriveControl::MakeNight() {
    isDay = true;
    startChangingDayTime = true;
}

void FreeDriveControl::MakeDay() {
    isDay = false;
    startChangingDayTime = true;
}

void FreeDriveControl::inTunnel() {
    if (TunnelSoundTrigger) TunnelSoundTrigger->SetActive(true);
    if (TunnelSoundTrigger2) TunnelSoundTrigger2->SetActive(true);
    engine::QualitySettings::SetShadowDistance(90);
}

// Restores the configured distance instead of a remembered one, so it also works without an
// earlier inTunnel, as at scene start.
void FreeDriveControl::outTunnel() {
    if (TunnelSoundTrigger) TunnelSoundTrigger->SetActive(false);
    if (TunnelSoundTrigger2) TunnelSoundTrigger2->SetActive(false);
    engine::QualitySettings::SetShadowDistance(V::ShadowMaxDistance);
}
