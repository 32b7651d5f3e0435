#pragma once
// The frame-rate meter on the main camera object: a smoothed frame rate, a short
// and a long average, and the time spent below and above a few rates. From these
// it picks the quality level by itself every 10 s until the player chooses one,
// shrinks or grows the camera's far clip every 2 s outside the main menu, and in
// free drive lowers the level on a slow device.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Overlay.h"

namespace engine {
class Camera;
}

class FPSDisplay2 : public engine::Behaviour {
public:
    float deltaTime = 0;  // smoothed frame time
    float fps = 0;
    bool showFps = false;
    bool AutoFarClip = true;
    bool SetQualityAuto = false;
    bool countAverage = false;
    int averageFps = 0;
    int64_t fpsOverall = 0;
    int fpsCount = 0;
    float fpsOverall1sec = 0;
    int FpsCount1sec = 0;
    float averageFps1sec = 0;
    float time = 0;
    float timeLowThan13 = 0, timeLowThan13c = 0;  // below 12 fps
    float timeMoreThan40 = 0;                     // above 25 fps
    float timeMoreThan40c = 0;                    // above 40 fps
    float timeMoreThan50 = 0;                     // above 43 fps
    std::string style;
    engine::Ref<engine::Camera> c;

    static constexpr int kLongAverageFrames = 300;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    // Puts the meter's text on top of the screen while it is shown and the game runs.
    void LateUpdate() override;

    // One frame of `frameTime` seconds (Update passes the real frame time).
    void OnFrame(float frameTime);
    // Every 10 s while the player has chosen no quality level.
    void SetQualityAutomatic();
    // Every 2 s outside the main menu.
    void AutoFarClipUpdate();
    // In free drive every 600 s from 720 s.
    void CheckSlowDevice();
    void StartAverage() { countAverage = true; }
    // Button handler.
    void Show_hideFps() { showFps = !showFps; }
    // The meter's text: the short average with one decimal after its indent.
    std::string MeterText() const;
    // The meter as drawn on a screen of the given size: red, from the top-left corner
    // of a full-width strip 1/50 of the screen high, at 3/100 of the height.
    engine::OverlayText MeterOverlay(int screenWidth, int screenHeight) const;
};
