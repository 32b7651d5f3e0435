#pragma once
// Facts about the device the game runs on: platform, memory, language, screen.
// The headless game and tests set them from command-line options or a JSON
// device-profile file; by default they describe a mid-range Android phone.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct DeviceProfile {
    enum class Platform { Android, IOS, Other };

    Platform platform = Platform::Android;
    int systemMemoryMB = 4096;
    std::string systemLanguage = "English";
    int screenWidth = 1920;
    int screenHeight = 1080;
    bool isEditor = false;
    std::string applicationId = "com.studio.driving";
};

// "android", "ios", "other".
const char* PlatformName(DeviceProfile::Platform platform);

// The game's folder for preferences, logs and local stores:
// $XDG_DATA_HOME/driving-game when XDG_DATA_HOME is an absolute path, else
// ~/.local/share/driving-game.
std::filesystem::path DefaultDataFolder();

// Reads a JSON device-profile file whose fields are those of DeviceProfile
// ("platform" as a name, "systemMemoryMB", "systemLanguage", "screenWidth",
// "screenHeight", "isEditor", "applicationId"); fields left out keep their
// value in `profile`. Returns false with a message naming the file and field.
bool LoadDeviceProfile(const std::filesystem::path& file, DeviceProfile& profile, std::string& error);

// Consumes the device options from `args` and leaves the others in order:
//   --platform android|ios|other   --memory MB   --language NAME   --screen WxH
//   --editor   --device FILE   --data-dir DIR
// (each also as --name=value). A --device file is applied first, so options on
// the command line override it wherever they stand. `dataDir` is set only by
// --data-dir. Returns false with a clear message on a bad or missing value;
// `profile` and `dataDir` are then left unchanged.
bool ParseDeviceOptions(std::vector<std::string>& args, DeviceProfile& profile, std::filesystem::path& dataDir,
                        std::string& error);

} // namespace engine
