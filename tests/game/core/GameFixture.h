#pragma once
// A fresh engine on a temporary data folder with the game's content, and helpers
// to enter scenes as the game does. V is process-wide: tests that loop over cases
// set the fields they read.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

namespace testgame {

constexpr int kMainMenu = 1;
constexpr int kLevelScene = 2;
constexpr int kFreeDrive = 13;

class GameFixture {
public:
    explicit GameFixture(float frameTime = 1.f / 60.f) : eng(frameTime) {}

    // Loads a scene as the only one (creation handlers run now) and plays one
    // frame, so that its start handlers have run.
    engine::Scene* Enter(int buildIndex) {
        auto* scene = eng->scenes().LoadSceneNow(buildIndex);
        if (scene) eng->Step(1);
        return scene;
    }
    engine::SceneObject* Find(const std::string& path) { return eng->scenes().activeScene().Find(path); }

    testsupport::TestEngine eng;
};

// Records log lines from Debug up, with a hook run at each line (to look at the
// game's state at the moment a step reports itself).
class StepRecorder {
public:
    using Hook = std::function<void(const std::string& line)>;
    explicit StepRecorder(Hook hook = {}) : hook_(std::move(hook)) {
        engine::Log::SetMinLevel(engine::LogLevel::Debug);
        id_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            lines.emplace_back(line);
            if (hook_) hook_(lines.back());
        });
    }
    ~StepRecorder() {
        engine::Log::RemoveSink(id_);
        engine::Log::SetMinLevel(engine::LogLevel::Info);
    }
    // The position of the first line at or after `from` that contains `needle`; -1 when none.
    int Find(const std::string& needle, int from = 0) const {
        for (int i = from; i < int(lines.size()); ++i)
            if (lines[size_t(i)].find(needle) != std::string::npos) return i;
        return -1;
    }
    // Whether the needles appear in this order.
    bool InOrder(const std::vector<std::string>& needles) const {
        int at = 0;
        for (auto& n : needles) {
            at = Find(n, at);
            if (at < 0) return false;
            ++at;
        }
        return true;
    }
    std::vector<std::string> lines;

private:
    Hook hook_;
    int id_ = 0;
};

} // namespace testgame
