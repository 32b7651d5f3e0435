#pragma once
// A script of timed input events that the headless game plays (`--script FILE`);
// the format is described in the README. The whole file is checked when it
// is loaded: a bad step refuses the file with a message naming the step. While it
// plays, a step that cannot be done (a click on an object that is not there, a
// wait for an object that does not come) stops the script and marks it failed.
//   std::string error;
//   auto script = engine::InputScript::FromFile("drive.json", error);
//   if (!script) { engine::Log::Error(error); return 2; }
//   script->Play();                       // from the next frame on
//   ... engine.Step() ... script->finished(), script->failed()
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vec.h"

namespace engine {

class InputScript : public InputFeeder, public std::enable_shared_from_this<InputScript> {
public:
    enum class Kind { Wait, WaitFrames, WaitFor, KeyDown, KeyUp, KeyPress, TouchBegin, TouchMove, TouchEnd, Tap,
                      Tilt, Click, Type, Quit };
    struct Step {
        Kind kind = Kind::Wait;
        float seconds = 0;      // wait; timeout of waitFor
        int frames = 0;         // waitFrames
        std::string path;       // click, waitFor
        KeyCode key = KeyCode::None;
        int finger = 0;
        Vec2 point{0, 0};
        bool hasPoint = false;  // touchEnd at a point
        Vec3 tilt{0, 0, 0};
        std::string text;       // type
    };

    // Null, with a message naming the file and the step, when the script is unusable.
    static std::shared_ptr<InputScript> FromFile(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<InputScript> FromText(std::string_view text, std::string& error,
                                                 const std::string& where = "<script>");
    static std::shared_ptr<InputScript> FromJson(const nlohmann::json& doc, std::string& error,
                                                 const std::string& where = "<script>");

    // Plays on the current engine's input from the next frame on.
    void Play();
    void Stop();

    void Feed(InputSystem& input) override;

    const std::vector<Step>& steps() const { return steps_; }
    size_t currentStep() const { return index_; }
    bool finished() const { return index_ >= steps_.size() && !failed_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

private:
    bool Run(InputSystem& input, const Step& s);
    void Fail(std::string message);

    std::string where_;
    std::vector<Step> steps_;
    size_t index_ = 0;
    bool waiting_ = false;
    double until_ = 0;
    long untilFrame_ = 0;
    bool failed_ = false;
    std::string error_;
};

} // namespace engine
