#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/DeviceProfile.h"

namespace {

namespace fs = std::filesystem;
using engine::DeviceProfile;
using Platform = engine::DeviceProfile::Platform;

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("device-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << text;
        return path / name;
    }
};

TEST(DeviceProfile, DefaultsDescribeTheTargetPhone) {
    DeviceProfile p;
    EXPECT_EQ(p.platform, Platform::Android);
    EXPECT_EQ(p.systemMemoryMB, 4096);
    EXPECT_EQ(p.systemLanguage, "English");
    EXPECT_EQ(p.screenWidth, 1920);
    EXPECT_EQ(p.screenHeight, 1080);
    EXPECT_FALSE(p.isEditor);
}

TEST(DeviceProfile, OptionsAreConsumedAndOthersKept) {
    std::vector<std::string> args = {"--frames", "5",       "--memory", "1199",       "--platform=IOS", "--language",
                                     "Russian",  "--screen", "1280x720", "--data-dir", "/tmp/x",         "--editor",
                                     "extra"};
    DeviceProfile p;
    fs::path dataDir;
    std::string error;
    ASSERT_TRUE(engine::ParseDeviceOptions(args, p, dataDir, error)) << error;
    EXPECT_EQ(args, (std::vector<std::string>{"--frames", "5", "extra"}));
    EXPECT_EQ(p.systemMemoryMB, 1199);
    EXPECT_EQ(p.platform, Platform::IOS);
    EXPECT_EQ(p.systemLanguage, "Russian");
    EXPECT_EQ(p.screenWidth, 1280);
    EXPECT_EQ(p.screenHeight, 720);
    EXPECT_TRUE(p.isEditor);
    EXPECT_EQ(dataDir, fs::path("/tmp/x"));
}

TEST(DeviceProfile, DeviceFileIsOverriddenByOptionsWhereverTheyStand) {
    TempDir dir;
    const auto file = dir.Write("phone.json", R"({"platform": "other", "systemMemoryMB": 2000, "systemLanguage": "German",
        "screenWidth": 800, "screenHeight": 600, "isEditor": true, "applicationId": "com.test.app"})");
    std::vector<std::string> args = {"--memory", "1000", "--device", file.string()};
    DeviceProfile p;
    fs::path dataDir = "unchanged";
    std::string error;
    ASSERT_TRUE(engine::ParseDeviceOptions(args, p, dataDir, error)) << error;
    EXPECT_TRUE(args.empty());
    EXPECT_EQ(p.systemMemoryMB, 1000);
    EXPECT_EQ(p.platform, Platform::Other);
    EXPECT_EQ(p.systemLanguage, "German");
    EXPECT_EQ(p.screenWidth, 800);
    EXPECT_EQ(p.screenHeight, 600);
    EXPECT_TRUE(p.isEditor);
    EXPECT_EQ(p.applicationId, "com.test.app");
    EXPECT_EQ(dataDir, fs::path("unchanged"));
}

TEST(DeviceProfile, BadValuesGiveClearErrorsAndChangeNothing) {
    TempDir dir;
    const auto badJson = dir.Write("bad.json", "{\"systemMemoryMB\": 12");
    const auto badField = dir.Write("field.json", R"({"memory": 512})");
    const auto badType = dir.Write("type.json", R"({"systemMemoryMB": "big"})");
    const auto badPlatform = dir.Write("platform.json", R"({"platform": "pc"})");
    struct Case { std::vector<std::string> args; std::vector<std::string> mentions; } cases[] = {
        {{"--memory", "lots"}, {"--memory", "\"lots\""}},
        {{"--memory", "-5"}, {"--memory", "-5"}},
        {{"--memory", "0"}, {"--memory"}},
        {{"--memory", "12MB"}, {"--memory", "12MB"}},
        {{"--memory", "99999999999"}, {"--memory"}},
        {{"--memory"}, {"--memory", "needs a value"}},
        {{"--language", "--memory", "5"}, {"--language", "needs a value"}},
        {{"--platform", "windows"}, {"--platform", "windows", "android"}},
        {{"--screen", "1920"}, {"--screen", "1920"}},
        {{"--screen", "0x5"}, {"--screen"}},
        {{"--data-dir="}, {"--data-dir"}},
        {{"--device", (dir.path / "missing.json").string()}, {"missing.json", "no such file"}},
        {{"--device", badJson.string()}, {"bad.json", "JSON"}},
        {{"--device", badField.string()}, {"field.json", "unknown field \"memory\""}},
        {{"--device", badType.string()}, {"type.json", "systemMemoryMB"}},
        {{"--device", badPlatform.string()}, {"platform.json", "platform"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        auto args = c.args;
        DeviceProfile p;
        fs::path dataDir = "unchanged";
        std::string error;
        EXPECT_FALSE(engine::ParseDeviceOptions(args, p, dataDir, error));
        for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << "error: " << error;
        EXPECT_EQ(args, c.args);
        EXPECT_EQ(p.systemMemoryMB, 4096);
        EXPECT_EQ(dataDir, fs::path("unchanged"));
    }
}

TEST(DeviceProfile, DefaultDataFolderFollowsXdg) {
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(engine::DefaultDataFolder(), fs::path("/xdg/data/driving-game"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(engine::DefaultDataFolder(), fs::path("/home/player/.local/share/driving-game"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::DefaultDataFolder(), fs::path("/home/player/.local/share/driving-game"));
}

} // namespace
