#pragma once
// A fresh engine on a temporary data folder (removed afterwards) with free drive
// started in one environment and played through its loading menu.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scenes.h"
#include "game/core/V.h"

namespace benchworld {

struct FreeDriveSession {
    std::filesystem::path data;
    std::unique_ptr<engine::Engine> eng;
    // `trafficCars` sets "CarQuantity" when given; `frames` are played after the load.
    FreeDriveSession(const std::string& name, int environment, std::optional<int> trafficCars, int frames) {
        data = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        engine::EngineOptions o;
        o.dataDir = data;
        o.contentDir = std::filesystem::path(GAME_SOURCE_DIR) / "data";
        o.frameTime = 0.02f;
        engine::Log::SetMinLevel(engine::LogLevel::Warning);
        eng = std::make_unique<engine::Engine>(o);
        if (trafficCars) engine::Prefs::SetInt("CarQuantity", *trafficCars);
        V::PlaceToSpawn = environment;
        V::startInHome = false;
        V::isMultiFree = false;
        eng->scenes().LoadSceneNow(13);
        eng->Step(frames);
    }
    ~FreeDriveSession() {
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

} // namespace benchworld
