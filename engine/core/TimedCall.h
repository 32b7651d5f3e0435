#pragma once
// A timed call by name on a component (engine internal).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Component;

struct TimedCall {
    std::string name;
    double due = 0;        // scaled time at which it fires next
    double rate = 0;       // repeat interval; 0 for a single call
    std::function<void()> fn;
    bool cancelled = false;
    long createdFrame = 0; // never fires in the frame that created it
    uint64_t seq = 0;      // calls due at the same time fire in the order they were made
    long lastFrame = -1;
    int firedThisFrame = 0;
    Component* owner = nullptr;
    HandlePtr ownerHandle;
};

} // namespace engine
