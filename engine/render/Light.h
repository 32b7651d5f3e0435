#pragma once
// A light: kind, colour, intensity, reach, shadows and how it is lit (per pixel or
// per vertex). Lights while the component is enabled and its object active.
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.f;
    float range = 10.f;      // point and spot lights
    float spotAngle = 30.f;  // degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.f;
    LightRenderMode renderMode = LightRenderMode::Auto;
    int cullingMask = -1;

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
