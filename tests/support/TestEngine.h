#pragma once
// A fresh engine per test, with its own temporary data folder (removed afterwards)
// and the game's content folder.
#include <filesystem>
#include <memory>
#include <string>

#include "ScratchFolder.h"
#include "engine/core/Engine.h"

namespace testsupport {

class TestEngine {
public:
    explicit TestEngine(float frameTime = 1.f / 60.f, std::filesystem::path dataDir = {});
    ~TestEngine();
    engine::Engine& operator*() { return *engine_; }
    engine::Engine* operator->() { return engine_.get(); }
    engine::Engine& get() { return *engine_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Ends this engine and starts a new one on the same data folder (a restart).
    void Restart();

private:
    std::unique_ptr<ScratchFolder> scratch_;  // the data folder, when the test gave none
    std::filesystem::path dataDir_;
    float frameTime_;
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace testsupport
