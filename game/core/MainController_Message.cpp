// The message line: one label of the scene, typed out on the driving HUD, hidden
// by the timed call "hideMessage".
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Typewriter.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/levels/SceneMenu.h"
#include "game/online/PlayersListControl.h"

void MainController::SetMessage(const std::string& Message, int timeToShow) {
    if (!MessageLabel) return;
    MessageLabel->gameObject().SetActive(true);
    MessageLabel->SetText(Message);
    // Typed out on the driving or walking HUD (index 1 is the settings screen in the
    // main menu); anywhere else the whole text at once, even while an earlier
    // message is still typing.
    if (auto* typewriter = MessageLabel->GetComponent<ui::Typewriter>()) {
        if (V::MenuIndex == int(SceneMenu::Driving)) typewriter->Restart();
        else typewriter->Finish();
    }
    CancelInvoke("hideMessage");
    Invoke("hideMessage", float(timeToShow), [this] { hideMessage(); });
    if (V::MenuIndex == int(SceneMenu::PlayersList) && V::playerListControl && V::playerListControl->MainLabel)
        V::playerListControl->MainLabel->SetText(Message);
}

void MainController::hideMessage() {
    if (MessageLabel) MessageLabel->gameObject().SetActive(false);
    if (V::playerListControl && V::playerListControl->MainLabel) {
        V::playerListControl->MainLabel->SetText("Players:");
        V::playerListControl->MainLabel->color = engine::Color::White();
    }
}
