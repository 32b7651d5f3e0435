#include "TestEngine.h"

namespace testsupport {

TestEngine::TestEngine(float frameTime, std::filesystem::path dataDir)
    : scratch_(dataDir.empty() ? std::make_unique<ScratchFolder>("gametest") : nullptr),
      dataDir_(scratch_ ? scratch_->Path() : dataDir), frameTime_(frameTime) {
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

// The engine goes first, flushing its preferences, then the scratch folder.
TestEngine::~TestEngine() { engine_.reset(); }

} // namespace testsupport
