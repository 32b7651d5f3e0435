/*
 * Runs a coroutine from wait to wait, logging any exception that ends it.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine ended by an exception: ", e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

bool Routine::Step() {
    if (!handle_ || handle_.done()) return true;
    auto& p = handle_.promise();
    // ready is empty before the first wait, so the first Step starts the body.
    if (p.ready && !p.ready()) return false;
    p.ready = nullptr;
    handle_.resume();
    return handle_.done();
}

} // namespace engine
