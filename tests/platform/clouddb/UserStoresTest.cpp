// The database's users spread over several files: one user's write in progress
// (held open here as a large write would hold it) keeps out only the users of
// its own file, and users stored before the spread are found where they now belong.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/auth/service/AuthService.h"
#include "platform/auth/sql/SqlDatabase.h"
#include "platform/clouddb/store/DatabaseService.h"
#include "platform/clouddb/store/UserStores.h"
#include "support/ScratchFolder.h"

using namespace platform;
using namespace platform::clouddb;

namespace {

std::shared_ptr<auth::AuthService> Accounts(const std::string& folder) {
    auth::AuthServiceSettings s;
    s.dataFolder = folder;
    s.cost = auth::PasswordCost::Minimum();
    return auth::AuthService::Open(s).value();
}

std::unique_ptr<DocumentStore> OpenFile(const std::string& file) {
    auto store = DocumentStore::Open(file);
    return store ? std::move(store.value()) : nullptr;
}

} // namespace

TEST(UserStores, AWriteInProgressHoldsUpOnlyTheUsersOfItsFile) {
    testsupport::ScratchFolder folder("userstores");
    const std::string data = folder.Sub("data");
    auto accounts = Accounts(data);
    auto db = DatabaseService::Open(data, accounts).value();
    // One account of the first file (where every user was before the spread) and
    // one of another.
    std::optional<auth::SessionGrant> home, away;
    for (int i = 0; (!home || !away) && i < 200; ++i) {
        auto u = accounts->SignUp("u" + std::to_string(i) + "@example.com", "a password", "10.0.0." + std::to_string(i));
        ASSERT_TRUE(u) << u.error().message;
        (UserStores::ShardOf(u.value().user.uid) == 0 ? home : away) = u.value();
    }
    ASSERT_TRUE(home && away);
    const auth::SessionGrant &writer = *home, &other = *away;
    const std::string record = R"({"CarID":13,"floats":[1,2,3]})";

    {
        // The writer's file is taken by a write that has not finished.
        sql::SqlDatabase held(UserStores::FileOf(data, UserStores::ShardOf(writer.user.uid)));
        sql::SqlDatabase::Transaction inProgress(held);
        auto r = db->Write(other.token, "users/" + other.user.uid + "/cars/13", record);
        EXPECT_TRUE(r) << "another user's write waited for it: " << (r ? "" : r.error().message);
    }
    // Once it is over the writer's own writes go in again, and both read back.
    ASSERT_TRUE(db->Write(writer.token, "users/" + writer.user.uid + "/cars/13", record));
    for (const auto* u : {&writer, &other}) {
        auto read = db->Read(u->token, "users/" + u->user.uid + "/cars/13");
        ASSERT_TRUE(read && read.value());
        EXPECT_EQ(WriteJson(*read.value()), record);
    }
}

TEST(UserStores, UsersStoredBeforeTheSpreadAreMovedToTheirFiles) {
    testsupport::ScratchFolder folder("userstores");
    const std::string data = folder.Sub("data");
    std::filesystem::create_directories(data);
    // Two users, one of the first file and one of another, stored as the single
    // file kept them; and a node outside any user's.
    std::string home, away;
    for (int i = 0; home.empty() || away.empty(); ++i) {
        const std::string uid = "uid" + std::to_string(i);
        (UserStores::ShardOf(uid) == 0 ? home : away) = uid;
    }
    const auto car = ParseJson(R"({"CarID":7,"colors":[0.5,1]})", {}).value();
    {
        auto single = OpenFile(UserStores::FileOf(data, 0));
        ASSERT_TRUE(single);
        ASSERT_TRUE(single->Write({"users", home, "cars", "7"}, car));
        ASSERT_TRUE(single->Write({"users", away, "cars", "7"}, car));
        ASSERT_TRUE(single->Write({"settings", "version"}, ParseJson("3", {}).value()));
    }
    {
        auto opened = UserStores::Open(data);
        ASSERT_TRUE(opened) << opened.error().message;
        auto stores = std::move(opened.value());
        for (const auto& uid : {home, away}) {
            auto read = stores->For({"users", uid}).Read({"users", uid, "cars", "7"});
            ASSERT_TRUE(read && read.value()) << uid;
            EXPECT_EQ(WriteJson(*read.value()), WriteJson(car));
        }
        auto setting = stores->For({"settings"}).Read({"settings", "version"});
        ASSERT_TRUE(setting && setting.value());
        EXPECT_EQ(WriteJson(*setting.value()), "3");
    }
    // The moved user is gone from the first file; the other stayed there.
    auto first = OpenFile(UserStores::FileOf(data, 0));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->Read({"users", away}).value());
    EXPECT_TRUE(first->Read({"users", home}).value());
    auto own = OpenFile(UserStores::FileOf(data, UserStores::ShardOf(away)));
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->Read({"users", away}).value());
}
