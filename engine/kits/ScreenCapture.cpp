/*
 * Turns a wanted file name into a path under the data folder, records the request in the
 * engine-wide ScreenCaptureLog, then hands the path to the display. The log is shared by the
 * components, and its length also numbers the fallback names.
 */
#include "engine/kits/ScreenCapture.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Display.h"
#include "engine/render/QualitySettings.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ScreenCapture);

namespace {
// Refuses ':' besides the slashes, because on Windows it can mark a drive, as in C:a.png.
bool PlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}
} // namespace

std::filesystem::path ScreenCapture::Capture(const std::string& fileName) {
    auto& log = Engine::Current().system<ScreenCaptureLog>();
    std::string name = fileName;
    if (!PlainFileName(name)) {
        // Requests with their own names count too: after two of them, an empty name becomes
        // screenshot_3.png.
        name = "screenshot_" + std::to_string(log.requests.size() + 1) + ".png";
        if (!fileName.empty()) Log::Warning("screen capture: \"", fileName, "\" is not a file name; using ", name);
    }
    CaptureRequest r;
    r.frame = Time::frameCount();
    r.file = Engine::Current().dataDir() / "screenshots" / name;
    r.width = QualitySettings::resolutionWidth();
    r.height = QualitySettings::resolutionHeight();
    log.requests.push_back(r);
    Log::Info("screen capture requested: ", r.file.string());
    Display::Get().SavePicture(r.file);
    return r.file;
}

const std::vector<CaptureRequest>& ScreenCapture::requests() {
    return Engine::Current().system<ScreenCaptureLog>().requests;
}

} // namespace engine
