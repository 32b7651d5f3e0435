// The game: runs the frame loop at a fixed frame time from the start scene, prints
// which scenes load, and quits cleanly (preferences flushed). With a display and
// without --headless it plays in a window, paced to real time, until the window is
// closed; --picture saves the screen at a game time, headless or windowed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <iostream>
#include <string>
#include <vector>

#include "GameDump.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/WindowInput.h"
#include "engine/render/Display.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

namespace {

const char* kUsage =
    "usage: game [--headless] [--fps N] [--seconds S | --frames N] [--seed N] [--script FILE] [--dump FILE]\n"
    "            [--platform android|ios|other] [--memory MB] [--language NAME] [--screen WxH]\n"
    "            [--device FILE] [--data-dir DIR] [--content DIR] [--picture FILE --at S]...\n"
    "  Without --headless the game opens a window when there is a display and plays until it is\n"
    "  closed; --picture FILE --at S (repeatable) saves the screen as a PNG at game time S.\n";

struct Picture {
    // A picture starts with its file name only; a following --at fills in the time.
    std::string file;
    // The negative value also shows that no --at has been given for this picture yet.
    double at = -1;  // seconds of game time; -1: at the last frame
    bool taken = false;
};

// Moves the value after option i into out and erases both from args, so i then stands on the next
// option. With i = 0, {"--fps", "30", "--seed", "5"} gives "30" and leaves {"--seed", "5"}. When
// no value follows, it returns false and leaves args alone.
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
    // Runs before the loop below, which does not know device options such as --platform and would
    // refuse one still left in args.
    if (!engine::ParseDeviceOptions(args, device, dataDir, error)) {
        std::fprintf(stderr, "game: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    float fps = 60;
    double seconds = -1;
    long frames = -1;
    std::string script, dump, content;
    double seed = -1;
    bool headless = false;
    std::vector<Picture> pictures;
    // There is no increment: each branch that goes on has erased what it handled, so the next
    // option moves to index i.
    for (size_t i = 0; i < args.size();) {
        // A copy, because erasing from args shifts the strings while the name is still needed for
        // the messages.
        const std::string a = args[i];
        std::string v;
        // Accepts a number only if it takes up the whole text and is above zero: "30x" uses 2 of 3
        // characters and fails. The test is written !(d > 0) so that NaN fails too. A whole-number
        // target drops the fraction, so 2.9 frames become 2. std::stod throws on text without a
        // number, which counts as a bad value.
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
            headless = true;
            args.erase(args.begin() + long(i));
        } else if (a == "--picture") {
            pictures.emplace_back();
            ok = TakeValue(args, i, pictures.back().file) && !pictures.back().file.empty();
        } else if (a == "--at") {
            char* end = nullptr;
            // Belongs to the latest --picture and is refused without one, or when that picture
            // already has a time. The shared number helper does not fit, because a time of 0 is
            // valid.
            ok = !pictures.empty() && pictures.back().at < 0 && TakeValue(args, i, v);
            const double at = ok ? std::strtod(v.c_str(), &end) : -1;
            ok = ok && end && *end == '\0' && at >= 0;
            if (!ok) {
                std::fprintf(stderr, "game: --at needs a time of 0 or more after its --picture FILE\n%s", kUsage);
                return 2;
            }
            pictures.back().at = at;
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
    // One frame advances the game by this fixed time, 1/60 s at the default 60 fps, however long
    // it takes to compute.
    options.frameTime = 1.f / fps;
    options.logToFile = true;
    engine::Engine engine(options);
    // The device and the seed are set before the start scene is loaded, so they already hold while
    // it loads.
    engine.device() = device;
    if (seed >= 0) engine.random().Seed(uint32_t(seed));

    // Added before LoadSceneNow so that the start scene is reported as well.
    engine.scenes().AddSceneLoaded([&engine](engine::Scene& s, engine::LoadSceneMode mode) {
        std::printf("t=%.3f scene %d \"%s\" loaded%s\n", engine.time().realtimeSinceStartup, s.buildIndex(),
                    s.name().c_str(), mode == engine::LoadSceneMode::Additive ? " (additive)" : "");
        std::fflush(stdout);
    });

    std::shared_ptr<engine::InputScript> player;
    if (!script.empty()) {
        // The script is read before any scene loads, so a bad file ends the run early with status
        // 2; it starts to play only just before the loop.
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
    bool windowed = false;
    if (!headless) {
        const char* x = std::getenv("DISPLAY");
        const char* w = std::getenv("WAYLAND_DISPLAY");
        // A display variable only makes a window worth trying. If opening fails, or the display
        // turns out not to be windowed, the game goes on headless.
        if ((x && *x) || (w && *w)) windowed = engine::Display::Get().Open(engine::DisplayMode::Window) &&
                                               engine::Display::Get().windowed();
        if (!windowed) std::printf("no display: running headless\n");
    }
    if (windowed) {
        engine::InputSystem::Get().AddFeeder(std::make_shared<engine::WindowInput>());
        engine::AudioOutput::Get().Open();  // silent, with one log line, where there is no sound device
    }
    // A failure here only warns, and the run continues.
    if (!pictures.empty() && !engine::Display::Get().Open()) std::fprintf(stderr, "game: pictures cannot be drawn here\n");
    // A window plays until it is closed unless told how long; headless runs 10 s by default.
    if (seconds < 0 && frames < 0 && !windowed) seconds = 10;
    if (player) player->Play();
    long frame = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    // The tolerance absorbs rounding: a clock a hair below the wanted time would otherwise put the
    // picture off by a whole frame.
    auto due = [&](double at) { return engine.time().realtimeSinceStartup >= at - 1e-9; };
    // True when the frame about to run is the last one. With 10 frames that is at frame 9; with 10
    // seconds at 60 fps it is from about 9.983 s. Without either limit it stays false, since the
    // end of a window run is not known beforehand.
    auto lastFrame = [&] {
        return (frames >= 0 && frame + 1 >= frames) || (seconds >= 0 && due(seconds - engine.frameTime()));
    };
    while (!engine.quitRequested()) {
        // Both limits are tested before a frame runs; if both are given, the one reached first
        // ends the run.
        if (frames >= 0 && frame >= frames) break;
        if (seconds >= 0 && engine.time().realtimeSinceStartup >= seconds - 1e-9) break;
        // Pictures are handled before RunFrame, so they show the state the previous frame left;
        // one at time 0 is taken before the first frame.
        for (auto& p : pictures)
            if (!p.taken && (p.at >= 0 ? due(p.at) : lastFrame())) {
                engine::Display::Get().SavePicture(p.file);
                p.taken = true;
            }
        engine.RunFrame();
        ++frame;
        // The wake-up time is counted from the start of the loop, not from the last frame, so
        // small delays do not add up: frame 120 at 60 fps is due 2 s after the start, and a late
        // frame is caught up by shorter sleeps.
        if (windowed)  // the simulation keeps its fixed step; the window shows it in real time
            std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(frame * double(engine.frameTime())));
    }
    // Reports pictures whose time lay beyond the end, and those without --at when a window run
    // with no limit was closed.
    for (auto& p : pictures)
        if (!p.taken) std::fprintf(stderr, "game: the run ended before %s was due\n", p.file.c_str());
    // Comes before the dump, which therefore shows the state as Quit leaves it. The engine object
    // itself lives until main returns, so DumpGameState can still reach it.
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
