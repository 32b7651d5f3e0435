// The game, headless: runs the frame loop at a fixed frame time from the start
// scene, prints which scenes load, and quits cleanly (preferences flushed).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "GameDump.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

namespace {

const char* kUsage =
    "usage: game [--headless] [--fps N] [--seconds S | --frames N] [--seed N] [--script FILE] [--dump FILE]\n"
    "            [--platform android|ios|other] [--memory MB] [--language NAME] [--screen WxH]\n"
    "            [--device FILE] [--data-dir DIR] [--content DIR]\n";

bool TakeValue(std::vector<std::string>& args, size_t& i, std::string& out) {
    if (i + 1 >= args.size()) return false;
    out = args[i + 1];
    args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::DeviceProfile device;
    std::filesystem::path dataDir;
    std::string error;
    if (!engine::ParseDeviceOptions(args, device, dataDir, error)) {
        std::fprintf(stderr, "game: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    float fps = 60;
    double seconds = -1;
    long frames = -1;
    std::string script, dump, content;
    double seed = -1;
    for (size_t i = 0; i < args.size();) {
        const std::string a = args[i];
        std::string v;
        auto number = [&](auto& target) {
            if (!TakeValue(args, i, v)) return false;
            try {
                size_t used = 0;
                double d = std::stod(v, &used);
                if (used != v.size() || !(d > 0)) return false;
                target = std::remove_reference_t<decltype(target)>(d);
                return true;
            } catch (...) {
                return false;
            }
        };
        bool ok = true;
        if (a == "--headless") {
            args.erase(args.begin() + long(i));
        } else if (a == "--fps") {
            ok = number(fps);
        } else if (a == "--seconds") {
            ok = number(seconds);
        } else if (a == "--frames") {
            ok = number(frames);
        } else if (a == "--seed") {
            ok = number(seed);
        } else if (a == "--script") {
            ok = TakeValue(args, i, script);
        } else if (a == "--dump") {
            ok = TakeValue(args, i, dump);
        } else if (a == "--content") {
            ok = TakeValue(args, i, content);
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "game: unknown option \"%s\"\n%s", a.c_str(), kUsage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "game: option %s needs a positive value\n%s", a.c_str(), kUsage);
            return 2;
        }
    }

    engine::EngineOptions options;
    options.dataDir = dataDir.empty() ? engine::DefaultDataFolder() : dataDir;
    if (!content.empty()) options.contentDir = content;
    options.frameTime = 1.f / fps;
    options.logToFile = true;
    engine::Engine engine(options);
    engine.device() = device;
    if (seed >= 0) engine.random().Seed(uint32_t(seed));

    engine.scenes().AddSceneLoaded([&engine](engine::Scene& s, engine::LoadSceneMode mode) {
        std::printf("t=%.3f scene %d \"%s\" loaded%s\n", engine.time().realtimeSinceStartup, s.buildIndex(),
                    s.name().c_str(), mode == engine::LoadSceneMode::Additive ? " (additive)" : "");
        std::fflush(stdout);
    });

    std::shared_ptr<engine::InputScript> player;
    if (!script.empty()) {
        player = engine::InputScript::FromFile(script, error);
        if (!player) {
            std::fprintf(stderr, "game: %s\n", error.c_str());
            return 2;
        }
    }

    if (!engine.scenes().LoadSceneNow(0)) {
        std::fprintf(stderr, "game: the start scene could not be loaded\n");
        return 1;
    }
    if (seconds < 0 && frames < 0) seconds = 10;
    if (player) player->Play();
    long frame = 0;
    while (!engine.quitRequested()) {
        if (frames >= 0 && frame >= frames) break;
        if (seconds >= 0 && engine.time().realtimeSinceStartup >= seconds - 1e-9) break;
        engine.RunFrame();
        ++frame;
    }
    engine.Quit();
    if (player && player->failed()) std::fprintf(stderr, "game: input script stopped: %s\n", player->error().c_str());
    if (!dump.empty()) {
        std::ofstream out(dump);
        out << DumpGameState().dump(2) << "\n";
        if (!out) {
            std::fprintf(stderr, "game: cannot write %s\n", dump.c_str());
            return 1;
        }
    }
    std::printf("t=%.3f quit after %ld frames\n", engine.time().realtimeSinceStartup, frame);
    return 0;
}
