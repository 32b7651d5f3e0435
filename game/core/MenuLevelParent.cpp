/*
 * Fills the UI root's widget references from scene data, publishes the component through V and
 * keeps the post-processing component in step with the shared profile. Awake sets
 * V::menuLelveParent before it starts the HUD part. The effect toggles change a flag in
 * V::postProcessingProfile and then call CheckForDisablePostProcessing, which adds, reuses or
 * destroys the component on the scene controller's object.
 */
#include "game/core/MenuLevelParent.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/render/PostProcessing.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "game/core/MainController.h"
#include "game/core/V.h"

// Registers before the scene controller, which reads V::menuLelveParent.
ENGINE_REGISTER_COMPONENT_ORDER(MenuLevelParent, -150);

void MenuLevelParent::Fields(engine::FieldVisitor& f) {
    ButtonFields(f);
    f("SetWheelButton", SetWheelButton);
    f("SetTiltButton", SetTiltButton);
    f("SetAnalogButton", SetAnalogButton);
    f("SetArowButton", SetArowButton);
    f("LQ_button", LQ_button);
    f("NQ_button", NQ_button);
    f("HQ_button", HQ_button);
    f("AntiAliasingToggle", AntiAliasingToggle);
    f("MotionEffectToggle", MotionEffectToggle);
    f("AmbientOcclusionTogggle", AmbientOcclusionTogggle);
    f("filterEffectTogle", filterEffectTogle);
    f("SaveBatteryModeToggle", SaveBatteryModeToggle);
    f("city", city);
    f("Mountain", Mountain);
    f("sirenButton", sirenButton);
    f("spacerButton", spacerButton);
    f("LeftIndicatorArrowTC", LeftIndicatorArrowTC);
    f("RightIndicatorArrowTC", RightIndicatorArrowTC);
    f("EmergencyTC", EmergencyTC);
    f("HeadLampIconUI", HeadLampIconUI);
    f("KeepRowButton", KeepRowButton);
    f("nearHeadLampTexture", nearHeadLampTexture);
    f("farHeadLampTexture", farHeadLampTexture);
    f("noHeadLightTexture", noHeadLightTexture);
    f("turnIndicatorSound", turnIndicatorSound);
    HudFields(f);
    LevelFields(f);
}

void MenuLevelParent::Awake() {
    V::menuLelveParent = this;
    HudAwake();
}

void MenuLevelParent::CheckForDisablePostProcessing() {
    auto* mc = V::mainController.get();
    if (!mc) return;
    auto& profile = V::postProcessingProfile;
    // A missing profile counts as no effect at all, so the component is removed in that case too.
    // With only motionBlur on this is true; switching that off makes it false.
    const bool any = profile && (profile->ambientOcclusion || profile->motionBlur || profile->antialiasing);
    auto* pp = mc->GetComponent<engine::PostProcessing>();
    if (any) {
        // An existing component is reused, so switching on a second effect does not stack another
        // one on the object.
        if (!pp) pp = mc->gameObject().AddComponent<engine::PostProcessing>();
        pp->profile = profile;
        pp->SetEnabled(true);
    } else if (pp) {
        engine::Destroy(pp);
    }
}
