#include "TestEngine.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace testsupport {

std::filesystem::path MakeTempFolder(const std::string& prefix) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                std::to_string(rd() % 100000));
    std::filesystem::create_directories(dir);
    return dir;
}

TestEngine::TestEngine(float frameTime, std::filesystem::path dataDir)
    : dataDir_(dataDir.empty() ? MakeTempFolder() : dataDir), frameTime_(frameTime), ownsDir_(dataDir.empty()) {
    Restart();
}

void TestEngine::Restart() {
    engine_.reset();
    engine::EngineOptions o;
    o.dataDir = dataDir_;
    o.contentDir = std::filesystem::path(GAME_SOURCE_DIR) / "data";
    o.frameTime = frameTime_;
    engine_ = std::make_unique<engine::Engine>(o);
}

TestEngine::~TestEngine() {
    engine_.reset();
    if (ownsDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

} // namespace testsupport
