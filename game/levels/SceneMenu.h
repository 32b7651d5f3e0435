#pragma once
// The in-scene menus of level scenes and free drive, by index (kept in V::MenuIndex
// outside the main menu). Indices 8 and 9 name different windows in level scenes
// and in the free-drive scene.
enum class SceneMenu {
    First = 0,    // title, start, other levels
    Driving = 1,  // the driving or walking HUD
    Pause = 2,
    Settings = 3,
    LevelDone = 4,
    Fail = 5,
    OtherLevels = 6,
    Loading = 7,
    ManualShifting = 8,   // level scenes: the gearbox-mode window
    Connecting = 8,       // free drive: connecting to the networking service
    DefaultSteering = 9,  // level scenes: the one-time steering-control window
    RaceInvitation = 9,   // free drive
    RaceNegotiation = 10,
    RaceFinish = 11,
    GetFuel = 12,
    Money = 13,
    PlayersList = 14,
    BigMap = 15,
};
