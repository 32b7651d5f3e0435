// The level menus and HUD widgets of the UI root.
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollBar.h"
#include "game/core/MenuLevelParent.h"

// Hands the visitor each reference with a string key. The key is independent of the member's name
// in C++, so renaming a member leaves it unchanged, while editing the string changes what the
// visitor is given.
void MenuLevelParent::LevelFields(engine::FieldVisitor& f) {
    f("menus", menus);
    f("LabelTop", LabelTop);
    f("LabelMiddle", LabelMiddle);
    f("TimeLabel", TimeLabel);
    f("DistanceLabel", DistanceLabel);
    f("TitleLabel", TitleLabel);
    f("FailLabel", FailLabel);
    f("DoneLabel", DoneLabel);
    f("MoneyWonLevelLabel", MoneyWonLevelLabel);
    f("PauseLoadingLabel", PauseLoadingLabel);
    f("overAllProgress", overAllProgress);
    f("SelectorParent", SelectorParent);
    f("IndicatorsParent", IndicatorsParent);
    f("ActionButton", ActionButton);
    f("ActionButtonText", ActionButtonText);
    f("RewardVideoButton", RewardVideoButton);
    f("ReverseSign", ReverseSign);
    f("levelFailShowItems", levelFailShowItems);
    f("LoadingRewardVideo", LoadingRewardVideo);
    f("CancelShowRewardButton", CancelShowRewardButton);
    f("DoubleMoneyButton", DoubleMoneyButton);
    f("parentForLevels", parentForLevels);
    f("racingScrollBar", racingScrollBar);
    f("ManualModeSprites", ManualModeSprites);
}

// Shows the object at the index and hides the others. Null entries are skipped but keep their
// place in the count, and an index outside the list, such as -1, hides them all.
void MenuLevelParent::EnableObjectInArray(const std::vector<engine::Ref<engine::SceneObject>>& objects, int index) {
    for (size_t k = 0; k < objects.size(); ++k)
        if (objects[k]) objects[k]->SetActive(int(k) == index);
}
