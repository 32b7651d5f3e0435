/*
 * Keeps one settings record per engine and reads and writes it through static accessors. Each
 * accessor goes through Current(), so nothing is cached and a change of current engine changes the
 * values seen. The setters store what they are given without range checks.
 */
#pragma once
// Scene-wide render settings: fog, ambient light and the sky material.
//   engine::RenderSettings::SetFogEndDistance(far);  if (engine::RenderSettings::fog()) ...
// The values live in the current engine (a fresh engine starts from the defaults).
#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Vec.h"

namespace engine {

class Material;

// The values start at 1, so a zero integer matches no mode.
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettingsData : EngineSystem {
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.f;
    float fogEndDistance = 300.f;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.f};
    // Null until one is set. The settings share ownership, so the material stays alive while it is
    // held here.
    std::shared_ptr<Material> skybox;
};

class RenderSettings {
public:
    // The reference points into the current engine's record; fetch it again rather than keep it
    // across a change of engine.
    static RenderSettingsData& Current() { return Engine::Current().system<RenderSettingsData>(); }

    static bool fog() { return Current().fog; }
    static void SetFog(bool on) { Current().fog = on; }
    static FogMode fogMode() { return Current().fogMode; }
    static void SetFogMode(FogMode mode) { Current().fogMode = mode; }
    // Returned by value: changing the result does not change the setting.
    static Color fogColor() { return Current().fogColor; }
    static void SetFogColor(const Color& c) { Current().fogColor = c; }
    static float fogDensity() { return Current().fogDensity; }
    static void SetFogDensity(float d) { Current().fogDensity = d; }
    static float fogStartDistance() { return Current().fogStartDistance; }
    static void SetFogStartDistance(float d) { Current().fogStartDistance = d; }
    static float fogEndDistance() { return Current().fogEndDistance; }
    static void SetFogEndDistance(float d) { Current().fogEndDistance = d; }
    static Color ambientLight() { return Current().ambientLight; }
    static void SetAmbientLight(const Color& c) { Current().ambientLight = c; }
    static std::shared_ptr<Material> skybox() { return Current().skybox; }
    // Passing null removes the sky material.
    static void SetSkybox(std::shared_ptr<Material> m) { Current().skybox = std::move(m); }
};

} // namespace engine
