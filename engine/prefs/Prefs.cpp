/*
 * Forwards the static preference calls to the store that belongs to the current engine, so callers
 * need no reference to it. Types, defaults and write failures are handled by PrefsStore, and no
 * state is kept here.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {
namespace {
// Looked up again on each call instead of being cached, so a call reaches the store of whichever
// engine is current then.
PrefsStore& Store() { return Engine::Current().prefs(); }
} // namespace

int Prefs::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float Prefs::GetFloat(const std::string& key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
void Prefs::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
bool Prefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void Prefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }
bool Prefs::Save() { return Store().Save(); }

} // namespace engine
