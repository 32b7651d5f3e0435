// The friend list, rebuilt from the friend-slot preferences.
#include <memory>
#include <string>

#include "engine/prefs/Prefs.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/online/FrientItem.h"

using engine::Prefs;

void PlayerDatas::InitlizeFriendList() {
    std::vector<std::shared_ptr<FrientItem>> list;
    // Slots 0..MaxFriendListNumber, both ends included; a slot is used when its "FriendNo" key exists.
    for (int i = 0; i <= V::MaxFriendListNumber; ++i) {
        const std::string n = std::to_string(i);
        if (!Prefs::HasKey("FriendNo" + n)) continue;
        auto item = std::make_shared<FrientItem>();
        item->OrderNumber = i;
        item->id = Prefs::GetInt("FriendID" + n, -1);
        item->Name = Prefs::GetString("FriendName" + n, "");
        item->accountID = Prefs::GetString("FriendAccountID" + n, "");
        item->email = Prefs::GetString("FriendMail" + n, "");
        list.push_back(std::move(item));
    }
    V::FriendList = std::move(list);
}
