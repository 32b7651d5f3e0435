// The message line: timed messages, the typewriter on the driving HUD and the players-list title.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/Typewriter.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/online/PlayersListControl.h"

using testgame::GameFixture;

namespace {

// Enters free drive, runs past its loading menu and keeps a plain pointer to the message label, so
// the pointer is good only while that scene stays loaded. The tests then call SetMessage on the
// global controller and read the outcome from this label.
struct MessageFixture : GameFixture {
    MessageFixture() : GameFixture(0.05f) {
        Enter(testgame::kFreeDrive);
        eng->RunFor(1.5f);  // through free drive's loading menu, which holds the game time
        label = V::mainController->MessageLabel.get();
    }
    // Reads the label object's own active flag, so a hidden parent would not make this false.
    bool shown() const { return label->gameObject().activeSelf(); }
    ui::Label* label = nullptr;
};

} // namespace

TEST(MessageLine, HiddenAtSceneStart) {
    MessageFixture game;
    ASSERT_NE(game.label, nullptr);
    EXPECT_FALSE(game.shown());
}

// The first message would expire at 5 s. The second arrives at 1 s for 2 s, so it must expire at 3
// s: the checks fall at 2.9 s, 3.1 s and 6.1 s, the last one beyond the first message's original
// end.
TEST(MessageLine, SecondMessageReplacesTheFirstAndItsTimer) {
    MessageFixture game;
    V::MenuIndex = 0;
    V::mainController->SetMessage("first", 5);
    game.eng->RunFor(1.f);
    V::mainController->SetMessage("[99ff00]second[-]", 2);
    EXPECT_EQ(game.label->text(), "[99ff00]second[-]");
    EXPECT_EQ(game.label->processedText(), "second") << "colour codes are the toolkit's";
    game.eng->RunFor(1.9f);
    EXPECT_TRUE(game.shown()) << "still within the second message's 2 s";
    game.eng->RunFor(0.2f);
    EXPECT_FALSE(game.shown()) << "hidden 2 s after the second message";
    game.eng->RunFor(3.f);
    EXPECT_FALSE(game.shown()) << "the first message's timer was cancelled";
    EXPECT_FALSE(V::mainController->IsInvoking("hideMessage"));
}

TEST(MessageLine, ZeroSecondsHidesAtTheNextTimerTick) {
    MessageFixture game;
    V::mainController->SetMessage("flash", 0);
    EXPECT_TRUE(game.shown());
    EXPECT_EQ(game.label->text(), "flash");
    // Even with 0 seconds the hiding goes through the timer and not through SetMessage itself, so
    // the text is visible until one step has run.
    game.eng->Step(1);
    EXPECT_FALSE(game.shown());
}

TEST(MessageLine, TypesOutOnlyOnTheDrivingHud) {
    MessageFixture game;
    auto* typewriter = game.label->GetComponent<ui::Typewriter>();
    ASSERT_NE(typewriter, nullptr);
    V::MenuIndex = 2;
    V::mainController->SetMessage("Paused", 3);
    EXPECT_FALSE(typewriter->isActive());
    EXPECT_EQ(game.label->visibleText(), "Paused") << "the whole text at once";
    V::MenuIndex = 1;
    V::mainController->SetMessage("Tank is full", 3);
    EXPECT_TRUE(typewriter->isActive());
    // No step has run since SetMessage, so the text must already be cut short when the call
    // returns.
    EXPECT_NE(game.label->visibleText(), "Tank is full") << "typed out from its first character";
    // A menu opens while that message is still typing: the next one shows whole.
    V::MenuIndex = 2;
    V::mainController->SetMessage("Not enough money", 3);
    EXPECT_FALSE(typewriter->isActive());
    EXPECT_EQ(game.label->visibleText(), "Not enough money");
    // A typewriter left running would shorten the text again on this step.
    game.eng->Step(1);
    EXPECT_EQ(game.label->visibleText(), "Not enough money");
}

TEST(MessageLine, PlayersListTitleShowsTheMessageAndTurnsBack) {
    MessageFixture game;
    ASSERT_TRUE(V::playerListControl);
    auto* title = V::playerListControl->MainLabel.get();
    ASSERT_NE(title, nullptr);
    // Red is neither the title's normal colour nor the expected one, so the white at the end
    // proves that the colour is reset together with the text.
    title->color = engine::Color(1, 0, 0, 1);
    V::MenuIndex = 3;
    V::mainController->SetMessage("elsewhere", 1);
    EXPECT_EQ(title->text(), "Players:") << "only while the list is open";
    V::MenuIndex = 14;
    V::mainController->SetMessage("Friend request sent", 1);
    EXPECT_EQ(title->text(), "Friend request sent");
    game.eng->RunFor(1.1f);
    EXPECT_FALSE(game.shown());
    EXPECT_EQ(title->text(), "Players:");
    EXPECT_EQ(title->color, engine::Color::White());
}

TEST(MessageLine, SceneWithoutALabelIgnoresMessages) {
    GameFixture game;
    game.eng->scenes().LoadSceneFromJson(
        nlohmann::json::parse(R"({"objects": [{"name": "Camera", "components": [{"type": "MainController"}]}]})"),
        "Bare", 5, engine::LoadSceneMode::Single);
    ASSERT_TRUE(V::mainController);
    V::mainController->SetMessage("nobody reads this", 2);
    EXPECT_FALSE(V::mainController->IsInvoking("hideMessage"));
    // Nothing is asserted here: the call only has to return without a label to hide.
    V::mainController->hideMessage();
}
