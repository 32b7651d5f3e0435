// The level family of PlayerDatas: restrict messages, best times, the all-levels
// event, the next level of the play order and the play order from a remote list.
#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

using engine::Log;
using engine::Prefs;

// The level is checked before the car, so levels 19 and 44 show the food message whatever car is
// used.
std::string PlayerDatas::SetRestrictMessage(int car) {
    if (V::CurrentLevel && (V::CurrentLevel->id == 44 || V::CurrentLevel->id == 19)) return "Let's take the food !!";
    switch (car) {
    case 1: return "Let's Park This m135 !";
    case 5: return "Let's Park This Camaro!";
    case 13: return "Let's Park This Civic!";
    case 14: return "Let's Park This GTR!";
    case 28: return "Let's Park This Cayenne!";
    case 39: return "Let's Park This Charger!";
    case 51: return "Let's Park This Cabriolet!";
    case 55: return "Let's Park This Hummer!";
    case 61: return "Let's Park This S-class!";
    case 70: return "Let's Park This big Truck!";
    default: return "Let's Park This Car";
    }
}

void PlayerDatas::RecordBestReuslt(float best) {
    if (!V::CurrentLevel) return;
    const std::string key = "bestResultID" + std::to_string(V::CurrentLevel->id);
    // Lower is better. Without a stored result the default is the new value itself, so the first
    // one always passes. After 40 s, a 45 is dropped and a 38 replaces it; a stored 0 is never
    // replaced by a positive time.
    if (best <= Prefs::GetFloat(key, best)) Prefs::SetFloat(key, best);
}

// Sends the all-levels event once: the stored key turns later calls away, and it is written only
// when enough levels have results.
void PlayerDatas::SendDoneInOneDay() {
    if (Prefs::HasKey("DoneInOneDaySend")) return;
    if (!V::mainController) return;
    const int length = int(V::mainController->LevelsDatas.size());
    if (length == 0) return;
    // Every level that has a stored result counts, also those completed without a
    // measured time (stored as 0); the free-drive entry has none.
    int count = 0;
    float sum = 0;
    for (int id = 0; id < length; ++id) {
        const std::string key = "bestResultID" + std::to_string(id);
        if (!Prefs::HasKey(key)) continue;
        ++count;
        sum += Prefs::GetFloat(key, 0);
    }
    // The play order holds one entry that needs no result, so the target is one less than its
    // length.
    const int levels = int(V::IDOrderLevels.size()) - 1;
    if (count < levels) return;
    Prefs::SetInt("DoneInOneDaySend", 1);
    V::mainController->SendEventLevelDoneInOneDay(V::passedDay, sum);
}

// Returns null when the id is not in the play order, is its last entry, or is followed by an id
// outside the level list. Otherwise the caller gets its own copy, and changing it leaves the list
// untouched.
std::shared_ptr<OneLevelScript> PlayerDatas::getNextSceneData(int currrentId) {
    const auto& order = V::IDOrderLevels;
    auto it = std::find(order.begin(), order.end(), currrentId);
    if (it == order.end() || it + 1 == order.end() || !V::mainController) return nullptr;
    const int next = *(it + 1);
    const auto& list = V::mainController->LevelsDatas;
    if (next < 0 || next >= int(list.size())) {
        Log::Error("PlayerDatas: the play order names level ", next, " but the level list has ", list.size(), " entries");
        return nullptr;
    }
    return std::make_shared<OneLevelScript>(list[size_t(next)]);
}

// Gives 0 when there is no next level, so a caller that must tell that case from a real scene
// index of 0 needs getNextSceneData.
int PlayerDatas::getNextScene(int currrentId) {
    auto next = getNextSceneData(currrentId);
    return next ? next->SceneForLoad : 0;
}

// Reads comma-separated ids, ignoring blanks around them and empty items, and drops bad ones while
// keeping the order of the rest: "3, x,,7" with a list of 10 levels gives 3 and 7. Repeated ids
// are kept, and getNextSceneData then goes by the first of them.
std::vector<int> PlayerDatas::ParseLevelOrder(const std::string& ids, int listLength) {
    std::vector<int> order;
    std::stringstream in(ids);
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto first = item.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        const auto last = item.find_last_not_of(" \t");
        const std::string text = item.substr(first, last - first + 1);
        size_t used = 0;
        int id = -1;
        try {
            id = std::stoi(text, &used);
        } catch (...) {
            used = 0;
        }
        // std::stoi stops quietly at the first character that is not a digit, so "12ab" reads as
        // 12 with 2 of 4 characters used; comparing the lengths rejects it. After an exception
        // used is 0, which no item matches here because empty ones were skipped.
        if (used != text.size() || id < 0 || id >= listLength) {
            Log::Error("PlayerDatas: the level order names \"", text, "\", which is not a level of the list; it is left out");
            continue;
        }
        order.push_back(id);
    }
    if (order.size() < 2) {
        Log::Error("PlayerDatas: the level order \"", ids, "\" keeps fewer than two levels; the default order is used");
        // Ends the fallback when the default order itself fails; without this test the call below
        // would repeat forever.
        if (ids == V::IDOrderString) return {};
        return ParseLevelOrder(V::IDOrderString, listLength);
    }
    return order;
}
