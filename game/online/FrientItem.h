#pragma once
// One friend of the player, as kept in the friend-slot preferences and the cloud record.
#include <string>

struct FrientItem {
    int id = 0;  // the friend's PlayerID
    std::string accountID;
    std::string email;
    int OrderNumber = 0;  // the preference slot that holds the friend
    std::string Name;
    std::string Status;
    std::string RoomName;
    int Password = 0;
};
