/*
 * Measures the frame rate and acts on it by timers. Update feeds real frame times to OnFrame,
 * which smooths them, publishes the rate in V::currentFPS and adds up the time spent beyond
 * certain rates. Start schedules the repeating checks that read those sums, and the quality and
 * far-clip checks zero their own sums after each run. The slow-device check instead reads the long
 * average, which begins to fill once StartAverage has run. LateUpdate draws the short average and
 * changes none of this state.
 */
#include "game/core/FPSDisplay2.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/kits/NumberFormat.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/MainController.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(FPSDisplay2);

using engine::Prefs;

void FPSDisplay2::Fields(engine::FieldVisitor& f) {
    f("deltaTime", deltaTime);
    f("fps", fps);
    f("showFps", showFps);
    f("AutoFarClip", AutoFarClip);
    f("SetQualityAuto", SetQualityAuto);
    f("countAverage", countAverage);
    f("averageFps", averageFps);
    f("fpsOverall", fpsOverall);
    f("fpsCount", fpsCount);
    f("fpsOverall1sec", fpsOverall1sec);
    f("FpsCount1sec", FpsCount1sec);
    f("averageFps1sec", averageFps1sec);
    f("time", time);
    f("timeLowThan13", timeLowThan13);
    f("timeLowThan13c", timeLowThan13c);
    f("timeMoreThan40", timeMoreThan40);
    f("timeMoreThan40c", timeMoreThan40c);
    f("timeMoreThan50", timeMoreThan50);
    f("style", style);
    f("c", c);
}

void FPSDisplay2::Start() {
    showFps = Prefs::GetInt("ShowFps", 0) != 0;
    c = GetComponent<engine::Camera>();
    // The camera must be fetched before this test: an object without a camera gets no far-clip
    // timer.
    if (!V::isMainMenu && c && AutoFarClip)
        InvokeRepeating("AutoFarClipUpdate", 1.f, 2.f, [this] { AutoFarClipUpdate(); });
    // A missing "quality" key means the player has chosen nothing yet. The automatic choice keeps
    // its result under "qualityAuto" instead, so that its own steps do not count as the player's
    // choice at the next start.
    if (!Prefs::HasKey("quality")) {
        SetQualityAuto = true;
        if (auto* mc = V::mainController.get()) {
            // The level the automatic choice reached last time, without saving it.
            const int level = Prefs::GetInt("qualityAuto", V::quality);
            // A stored value other than 1 or 2 is treated as 0, the low level.
            mc->ApplyQuality(level == 1 || level == 2 ? level : 0, false);
        }
        InvokeRepeating("SetQualityAutomatic", 1.f, 10.f, [this] { SetQualityAutomatic(); });
    }
    // Averaging begins 600 s before the first slow-device check, which leaves time for a full
    // average: 300 frames at 10 fps take 30 s. Until the first one is complete averageFps stays 0,
    // which CheckSlowDevice would read as slow.
    Invoke("StartAverage", 120.f, [this] { StartAverage(); });
    if (V::isFreeDriveMode) InvokeRepeating("CheckSlowDevice", 720.f, 600.f, [this] { CheckSlowDevice(); });
}

void FPSDisplay2::Update() { OnFrame(engine::Time::unscaledDeltaTime()); }

void FPSDisplay2::OnFrame(float frameTime) {
    // Moves a tenth of the way to the new frame time, so one long frame barely shows: from 0.02 s,
    // a frame of 0.12 s gives 0.03 s, and the rate drops from 50 to about 33 instead of 8.
    deltaTime += (frameTime - deltaTime) * 0.1f;
    fps = deltaTime > 0 ? 1.f / deltaTime : 0.f;
    V::currentFPS = fps;

    // Short average over windows of about 0.1 s. One frame longer than the window
    // closes it without any sample: the window's rate is then this frame's.
    time += frameTime;
    // The frame that reaches the limit closes the window and is not sampled itself. With frames of
    // 0.03 s, three are summed (0.03, 0.06, 0.09) and the fourth, at 0.12, stores their mean.
    if (time < 0.1f) {
        fpsOverall1sec += fps;
        FpsCount1sec++;
    } else {
        averageFps1sec = FpsCount1sec > 0 ? fpsOverall1sec / float(FpsCount1sec) : fps;
        fpsOverall1sec = 0;
        FpsCount1sec = 0;
        time = 0;
    }

    // The smoothed rate decides which sums grow, while the real frame time is what they grow by.
    // The sums ending in c belong to the 2 s far-clip check and the others to the 10 s quality
    // check; each check clears its own, so they cannot be shared.
    if (fps < 12) {
        timeLowThan13 += frameTime;
        timeLowThan13c += frameTime;
    }
    if (fps > 43) timeMoreThan50 += frameTime;
    if (fps > 40) timeMoreThan40c += frameTime;
    if (fps > 25) timeMoreThan40 += frameTime;

    // Long average over 300 frames of play, the running sum kept whole.
    if (countAverage && engine::Time::timeScale() != 0) {
        // The fraction is dropped at each addition, so a steady 59.9 fps averages to 59.
        fpsOverall = int64_t(double(fpsOverall) + double(fps));
        fpsCount++;
        if (fpsCount >= kLongAverageFrames) {
            averageFps = int(fpsOverall / fpsCount);
            fpsOverall = 0;
            fpsCount = 0;
        }
    }
}

// Moves the quality level by how much of the last 10 s was slow or fast. Being slow for 9 s is
// tested first and rules out a rise in the same check. Low rises to normal after 6 s above 25 fps;
// normal rises to high after 7 s above 43 fps, and then only on a screen wider than 2000. The sums
// are cleared even when no controller exists, so each check judges its own interval.
void FPSDisplay2::SetQualityAutomatic() {
    if (auto* mc = V::mainController.get()) {
        if (timeLowThan13 >= 9) {
            // A slow high-quality device falls to low in one check.
            if (V::quality == 2 && SetQualityAuto) {
                mc->SetQualityNormal(false);
                Prefs::SetInt("qualityAuto", 1);
            }
            if (V::quality == 1 && SetQualityAuto) {
                mc->SetQualityLow(false);
                Prefs::SetInt("qualityAuto", 0);
            }
        } else if (timeMoreThan40 >= 6 && V::quality == 0) {
            if (SetQualityAuto) {
                mc->SetQualityNormal(false);
                Prefs::SetInt("qualityAuto", 1);
            }
        } else if (timeMoreThan50 >= 7 && V::quality == 1 && SetQualityAuto && V::ScreenWidth > 2000) {
            mc->SetQualityHigh(false);
            Prefs::SetInt("qualityAuto", 2);
        }
    }
    timeLowThan13 = 0;
    timeMoreThan40 = 0;
    timeMoreThan50 = 0;
}

// Shrinks the view distance by 5 after a slow interval and widens it by 10 after a fast one. The
// limits are tested before the step, so a step can pass them slightly: 112 becomes 107, and 245
// becomes 255.
void FPSDisplay2::AutoFarClipUpdate() {
    if (c) {
        const float before = c->farClipPlane;
        if (timeLowThan13c >= 1.9f && c->farClipPlane > 110) c->farClipPlane -= 5;
        if (timeMoreThan40c > 1.9f && c->farClipPlane < 250) c->farClipPlane += 10;
        auto* mc = GetComponent<MainController>();
        if (!mc) mc = V::mainController.get();
        // Fog is moved only with a changed clip distance, and ends exactly at it so that the
        // cut-off stays hidden: a clip of 175 gives fog from 125 to 175.
        if (c->farClipPlane != before && mc && mc->Fog) {
            engine::RenderSettings::SetFogEndDistance(c->farClipPlane);
            engine::RenderSettings::SetFogStartDistance(c->farClipPlane - 50);
        }
    }
    timeLowThan13c = 0;
    timeMoreThan40c = 0;
}

void FPSDisplay2::CheckSlowDevice() {
    auto* mc = V::mainController.get();
    // An average of 23 or less lowers the level by one step per check, and the low level stays
    // where it is.
    if (!mc || averageFps > 23) return;
    if (V::quality == 2) mc->SetQualityNormal(false);
    else if (V::quality == 1) mc->SetQualityLow(false);
}

std::string FPSDisplay2::MeterText() const {
    return std::string(V::RoundEdgeIphone ? 26 : 15, ' ') + engine::FormatNumber(averageFps1sec, "F1");
}

// The vertical coordinate grows upwards. On a screen 1080 high the strip is 21.6 high with its
// centre at 1069.2, and the text size is 32, since 3240 / 100 is an integer division.
engine::OverlayText FPSDisplay2::MeterOverlay(int screenWidth, int screenHeight) const {
    engine::OverlayText t;
    t.runs.push_back({MeterText(), engine::Color(1, 0, 0, 1), false});
    const float strip = float(screenHeight) / 50.f;
    t.boxSize = {float(screenWidth), strip};
    t.center = {float(screenWidth) * 0.5f, float(screenHeight) - strip * 0.5f};
    t.pixelSize = float(screenHeight * 3 / 100);
    t.topLeft = true;
    return t;
}

void FPSDisplay2::LateUpdate() {
    // With the time scale at 0 nothing is queued, so the meter disappears during a pause.
    if (!showFps || engine::Time::timeScale() == 0) return;
    auto* display = engine::Display::Find();
    if (!display || !display->isOpen()) return;
    engine::OverlayItem item;
    item.kind = engine::OverlayItem::Kind::Text;
    item.text = MeterOverlay(display->width(), display->height());
    display->DrawOnTop(std::move(item));
}
