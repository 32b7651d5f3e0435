#pragma once
// The in-scene menus of level scenes and free drive, by index (kept in V::MenuIndex
// outside the main menu).
enum class SceneMenu {
    LevelStart = 0,
    Driving = 1,  // the driving or walking HUD
    Pause = 2,
    Settings = 3,
    LevelDone = 4,
    LevelFailed = 5,
    OtherLevels = 6,
    Loading = 7,
    Connecting = 8,  // the gearbox-mode window in level scenes
    GetFuel = 12,
    PlayersList = 14,
    BigMap = 15,
};
