#pragma once
// The lamps of a car built from the car resources: near and far headlights, tail
// lights, brake and reverse lamps, left and right indicators and hazard lights,
// with their glow objects, headlamp spot lights and the emissive materials of the
// body. Lamps are found by name among the children of the car's first child (its
// lamp group): "LI", "RI" indicators, "HF", "HR" front and rear glows,
// "HeadLights" the headlamp holder, "Brake" brake lamps (each copied once as a
// reverse lamp). All lamps of one kind share one material, which a blink or a fade
// changes. Emissive materials are driven through "_Intensity", glow materials
// through "_TintColor".
//
// iState: 0 off, 1 left, 2 right, 3 hazard. HState: 0 off, 1 near, 2 far, 3 far
// with the horn while the horn-and-flash button is held, 4 and 5 the police light
// bar on and off; HState is kept here but written by its callers.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Material;
class SceneObject;
class Transform;
class Shader;
} // namespace engine
class CarDatas;
class SoundController;

class LightController : public engine::Behaviour {
public:
    using Obj = engine::Ref<engine::SceneObject>;
    using Mat = std::shared_ptr<engine::Material>;
    static constexpr const char* kGlowShader = "Legacy Shaders/Particles/Additive";
    static constexpr const char* kEmissiveShader = "Car/LightsEmmissive";
    static constexpr const char* kFallbackHeadlamp = "HeadLight2";

    // ---- Lamp rig.
    std::vector<Obj> LeftIndicators, RightIndicators, HFtweens, HRtweens, Brakes, Rear;
    Obj HeadLightsParent, HLLeft, HLRight, HLLeftLight, HLRightLight;
    Obj lights;  // the lamp group
    // ---- Materials (each optional).
    Mat LeftIndicatorMat, RightIndicatorMat;                       // glow
    Mat LeftIndicatorMat2, RightIndicatorMat2, LeftIndicatorMat3, RightIndicatorMat3;  // emissive
    Mat BrakeMat1;                                                 // glow
    Mat BrakeMat2, reverseMat, lightsMat, lightsMat2;              // emissive
    std::vector<Mat> rearLightsMats, HeadlightsMats;               // emissive
    // ---- Intensity tables: 0 off, 1 on or near, 2 bright, far or blinking.
    std::vector<float> lightsIntensity, lightsIntensity2, frontLightIntensity, rearBreakIntensity, rearLightIntensity,
        reverseIntensity, turnIntensity, turnIntensity2;
    // ---- Colours and animated values.
    engine::Color indicatorColorYellow{1, 0.9215686f, 0.0156863f, 1};
    engine::Color indicatorTransparent{1, 0.9215686f, 0.0156863f, 0};
    engine::Color indicatorColorGray{0.5f, 0.5f, 0.5f, 1};
    engine::Color brakeColorRed{1, 0, 0, 1};
    engine::Color brakeColorTransParentRed{1, 0, 0, 0};
    engine::Color indicatorColor{1, 1, 1, 1};
    engine::Color lerpedColor{0, 0, 0, 0}, lerpedColor2{0, 0, 0, 0};
    engine::Color lerpedColorBrake1{1, 0, 0, 0}, lerpedColorBrake2{0.5f, 0.5f, 0.5f, 1};
    float intensityBrakeLight = 0, intensityRearLight = 0;
    // ---- State.
    int iState = 0;
    int HState = 0;
    bool lightState = false;
    bool BrakePressed = false, RearPressed = false;
    bool brakeMeshRenderEnabled = false, rearMeshRenderEnabled = false;
    bool littleBrake = false;  // the tail-light material also shows braking
    engine::Ref<CarDatas> carDatas;
    engine::Ref<SoundController> soundController;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void turnOnNearLights();
    void turnOnFarLights();
    void turnOffHeadLights();
    void ShortFlash();
    void TurnOnLeftIndicators();
    void TurnOnRightIndicators();
    void EmergencyLightsOn();
    void TurnOffAllIndicators();
    // Hazard lights for `time` seconds, unless they are already on (then they stay).
    void EmergencyLighOnForTime(float time);
    void TurnOnBrakseLights();
    void TurnOffBrakseLights();
    void TurnOnReverseLights();
    void TurnOffReverseLights();
    void PlayIndicatorSound(bool play);
    void CheckForQualityLight();
    void ResetMaterialsColor();
    void DisableEnableMeshRenderer(bool enable, const std::vector<Obj>& lamps);
    void RemoveTweenTargetButton(engine::SceneObject& lamp);
    void FindInChildIndicators();
    void CreateHeadLights();

private:
    // On the player's car the HUD's indicator arrows follow the blink.
    void BlinkHud();
    void SetGlowTint(const Mat& m, const engine::Color& c);
    void SetIntensity(const Mat& m, const std::vector<float>& table, size_t entry);
    bool started_ = false;
};
