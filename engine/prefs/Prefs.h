/*
 * Declares a stateless front for preferences: reads take a default for a key that is missing or
 * holds another type, setters and deletes change memory, and Save writes the changes out and
 * reports whether that worked.
 */
#pragma once
// Static access to the running engine's preference store (see PrefsStore).
#include <string>

namespace engine {

class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static bool Save();
};

} // namespace engine
