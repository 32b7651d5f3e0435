#pragma once
// The screenshot component: Capture() asks for a picture of the screen as it is at
// the end of the frame, written as a PNG (the display opens for it when it is not
// open yet). Each request is also recorded (frame, file, size) in the engine's
// capture log.
// Files go to <data folder>/screenshots/; a name that is not a plain file name
// (a path, "..", empty) is replaced by "screenshot_<n>.png" with a log line.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

struct CaptureRequest {
    long frame = 0;
    std::filesystem::path file;
    int width = 0;
    int height = 0;
};

class ScreenCapture : public Component {
public:
    // Returns the file the picture is to go to.
    std::filesystem::path Capture(const std::string& fileName = "");
    static const std::vector<CaptureRequest>& requests();
};

class ScreenCaptureLog : public EngineSystem {
public:
    std::vector<CaptureRequest> requests;
};

} // namespace engine
