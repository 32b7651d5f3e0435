// The level-select grid of the main menu and of level scenes, its progress label,
// and the level analytics events.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/NumberFormat.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/levels/LevelLoader.h"

using engine::Log;
using engine::Prefs;

// Rebuilds the whole grid from the play order. With no level list, in free drive or without a menu
// root it returns before anything is destroyed, so an existing grid stays as it is.
void MainController::LoadParkingLevelsMenu() {
    if (LevelsDatas.empty() || V::isFreeDriveMode) return;
    auto* root = V::menuLelveParent.get();
    if (!root || !root->parentForLevels) return;
    UpdateOverAllProgress();
    auto& parent = root->parentForLevels->transform();
    // Walks a copy of the child list, so the loop does not depend on the parent's own list staying
    // unchanged while its children are destroyed.
    for (auto* child : std::vector<engine::Transform*>(parent.children())) engine::Destroy(&child->gameObject());
    const auto& order = V::IDOrderLevels;
    // Slots follow the position in the play order, not the level id; an entry skipped below as out
    // of range leaves its slot null.
    bestLabels.assign(order.size(), nullptr);
    int column = 0, row = 0;
    float offset = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const int id = order[i];
        const int prev = i == 0 ? -1 : order[i - 1];
        if (id < 0 || id >= int(LevelsDatas.size())) {
            Log::Error("MainController: the play order names level ", id, ", which the level list does not hold");
            continue;
        }
        const OneLevelScript& entry = LevelsDatas[size_t(id)];
        LevelLoader* button = LevelLoader::MakeButton(parent);
        auto& g = button->gameObject();
        g.transform().SetLocalScale({1, 1, 1});
        // Rows of five; the second group of levels starts a row of its own, lower.
        if (column == 5 || (id == V::NotParkingStart && column > 0)) {
            column = 0;
            ++row;
        }
        // Declared outside the loop, the offset stays at -100 for every button after this one too.
        if (id == V::NotParkingStart) offset = -100;
        ++column;
        // The column was already raised, so it runs from 1 to 5 here and x from -580 to 700. The
        // seventh button, with no group break before it, has column 2 and row 1 and lands at
        // (-260, -300).
        g.transform().SetLocalPosition({320.f * float(column) - 900.f, -300.f * float(row) + offset, 0});
        if (button->TitleLabel) button->TitleLabel->SetText(entry.Title);
        if (button->mainTexture) button->mainTexture->mainTexture.SetName(entry.image);
        g.SetName(std::to_string(id));
        const std::string key = "bestResultID" + std::to_string(id);
        if (Prefs::HasKey(key)) {
            const float best = Prefs::GetFloat(key, 0);
            // A stored 0 means done without a measured time, so it must not be shown as a time;
            // 42.34 shows as "42.3s".
            std::string text = best == 0 ? "Done!" : engine::FormatNumber(best, "N1") + "s";
            if (id == V::NotParkingSceneID || id == 55 || entry.SceneForLoad == V::FreeDriveIndex) text = "Done!";
            button->bestTimeLabel->SetText(text);
            button->bestTimeLabel->gameObject().SetActive(true);
            button->DoneMark->SetActive(true);
            if (button->TopLabelSprite) button->TopLabelSprite->color = engine::Color(1, 1, 1, 1);
        } else {
            button->bestTimeLabel->SetText("-");
            button->bestTimeLabel->gameObject().SetActive(false);
            button->DoneMark->SetActive(false);
        }
        bestLabels[i] = button;
        button->BlockUITexture->SetActive(false);
        // The first five buttons stay open. A later one is closed when the level before it in the
        // play order has no stored result and its own result reads as 0, which a missing key does
        // as well. The sixth button therefore opens as soon as the fifth level has any result,
        // even a stored 0.
        if (V::HideLevels == 1 && i >= 5) {
            const bool prevDone = Prefs::HasKey("bestResultID" + std::to_string(prev));
            const float own = Prefs::GetFloat(key, 0);
            if (!prevDone && own == 0) {
                button->BlockUITexture->SetActive(true);
                button->TitleLabel->gameObject().SetActive(false);
                button->LevelClosed = true;
            }
        }
    }
    // Restored last, once the buttons that make up the scrolled content exist.
    if (root->racingScrollBar) root->racingScrollBar->SetValue(Prefs::GetFloat("LastScrollBarLevels", 0));
}

// Counts finished levels by probing the result keys of ids 0 to 199, so it needs neither the level
// list nor the menu; the label is looked up only afterwards.
void MainController::UpdateOverAllProgress() {
    int done = 0;
    for (int id = 0; id < 200; ++id)
        if (Prefs::HasKey("bestResultID" + std::to_string(id))) ++done;
    // One entry of the play order is left out of the total, as in PlayerDatas::SendDoneInOneDay:
    // an order of 61 entries asks for 60 results.
    const int levels = int(V::IDOrderLevels.size()) - 1;
    auto* root = V::menuLelveParent.get();
    if (!root || !root->overAllProgress) return;
    if (done >= levels) {
        root->overAllProgress->SetText("Perfect, All Done!, Have Adventure on Free Drive!");
        // The label's first child is hidden along with the final text; the other branch does not
        // show it again.
        if (auto* first = root->overAllProgress->transform().GetChild(0)) first->gameObject().SetActive(false);
    } else {
        root->overAllProgress->SetText(std::to_string(done) + " of " + std::to_string(levels) + " done");
    }
}

void MainController::SendEventLevelDone(float TimeDone) {
    Log::Info("analytics: level done ", V::CurrentLevel ? V::CurrentLevel->id : -1, " in ",
              engine::FormatNumber(TimeDone, "F1"), " s");
}

void MainController::SendEventLevelDoneInOneDay(int Day, float overAll) {
    Log::Info("analytics: all levels done on day ", Day, ", ", engine::FormatNumber(overAll, "F1"), " s in all");
}

// Needs a current level, since its id is part of the event's key; the done and quit events log -1
// instead when there is none.
void MainController::SendEventReplay() {
    if (!V::isLevelScene || !V::CurrentLevel) return;
    Log::Info("analytics: Replay {\"Level ", V::CurrentLevel->id, "\": 1}");
}

void MainController::SendEventLevelCurrentQuitLevel() {
    if (!V::isLevelScene) return;
    Log::Info("analytics: level quit ", V::CurrentLevel ? V::CurrentLevel->id : -1);
}
