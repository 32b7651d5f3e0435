// The account client against both service implementations: embedded in the data
// folder, and the cloud server on a loopback port.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "platform/auth/service/Outbox.h"
#include "platform/auth/sql/SqlDatabase.h"
#include "platform/clouddb/store/UserStores.h"
#include "platform/rooms/RoomTicket.h"
#include "support/CloudRig.h"

using namespace platform;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Every test body below runs once per backend, and GoogleTest builds a new fixture, so a new rig,
// for each run. Tests open devices from the rig, issue calls on them and wait with Finishes before
// they look at a task's result.
class AuthClientTest : public ::testing::TestWithParam<CloudBackend> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, which is why GetParam() can
    // be used in a member initializer.
    CloudRig rig{GetParam()};
    // A fatal failure in SetUp keeps the test body from running, so a rig that did not start gives
    // one clear failure here.
    void SetUp() override { ASSERT_TRUE(rig.Started()); }
};

// The reset token of the newest mail in the outbox.
std::string LatestResetToken(const std::string& outbox) {
    // The result is empty both without a mail and without the marker in its body, so a caller has
    // to check it before using it as a token.
    auto mails = auth::Outbox(outbox).Mails();
    if (mails.empty()) return "";
    const std::string& body = mails.back().body;
    auto at = body.find("Reset token: ");
    if (at == std::string::npos) return "";
    // The marker "Reset token: " is 13 characters long, so at now points to the first character of
    // the token.
    at += 13;
    // With the token starting at 53 and the line break at 73, this takes 20 characters. If no line
    // break follows, npos - at is still larger than what is left, and substr stops at the end of
    // the body.
    return body.substr(at, body.find('\n', at) - at);
}

// A database write under the user's own node: succeeds only with a live session.
bool CanWrite(clouddb::CloudServices& device) {
    // Without a user the write is still attempted, under "users/nobody", so the answer comes from
    // the database call and not from a shortcut here. A write that is refused and one that does
    // not finish in time both give false.
    auto user = device.Auth().CurrentUser();
    std::string uid = user ? user->uid : "nobody";
    auto t = device.Database().SetRawJsonValue("users/" + uid + "/probe", "1");
    return Finishes(t) && t.IsCompleted();
}

} // namespace

TEST_P(AuthClientTest, SignUpGivesARandomUserAndRefusesTheSameEmailTwice) {
    auto device = rig.Open();
    auto& auth = device->Auth();
    // The capitals matter: the address is expected back in lower case, and the second sign-up
    // below spells it in yet another way.
    auto created = auth.CreateUserWithEmailAndPassword("Jane.Doe@Example.com", "correct horse");
    ASSERT_TRUE(Finishes(created));
    ASSERT_TRUE(created.IsCompleted()) << created.GetError().ToString();
    const auth::UserInfo& user = created.Value();
    EXPECT_EQ(user.uid.size(), 28u);
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    for (char c : user.uid) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << user.uid;
    EXPECT_EQ(user.email, "jane.doe@example.com");
    EXPECT_FALSE(user.anonymous);
    ASSERT_TRUE(auth.CurrentUser());
    EXPECT_EQ(auth.CurrentUser()->uid, user.uid);

    auto again = auth.CreateUserWithEmailAndPassword("  jane.doe@EXAMPLE.com ", "another one");
    ASSERT_TRUE(Finishes(again));
    ASSERT_TRUE(again.IsFaulted());
    EXPECT_EQ(again.GetError().code, ErrorCode::EmailInUse);
    EXPECT_EQ(auth.CurrentUser()->uid, user.uid) << "a failed sign-up changed the signed-in user";
}

TEST_P(AuthClientTest, UnknownEmailAndWrongPasswordGiveOneError) {
    auto device = rig.Open();
    auto& auth = device->Auth();
    ASSERT_TRUE(Finishes(auth.CreateUserWithEmailAndPassword("known@example.com", "right password")));
    // The sign-up left its user signed in. Without this sign-out the later check that nobody is
    // signed in would fail even though both sign-ins were refused.
    auth.SignOut();
    auto wrong = auth.SignInWithEmailAndPassword("known@example.com", "wrong password");
    // The password is one that exists, but for another account, so the address is the only thing
    // wrong here.
    auto unknown = auth.SignInWithEmailAndPassword("nobody@example.com", "right password");
    ASSERT_TRUE(Finishes(wrong) && Finishes(unknown));
    ASSERT_TRUE(wrong.IsFaulted() && unknown.IsFaulted());
    EXPECT_EQ(wrong.GetError().code, ErrorCode::InvalidCredentials);
    EXPECT_EQ(wrong.GetError().code, unknown.GetError().code);
    // The text has to match as well as the code, or the message would tell a caller which
    // addresses have an account.
    EXPECT_EQ(wrong.GetError().message, unknown.GetError().message);
    EXPECT_FALSE(auth.CurrentUser());

    auto right = auth.SignInWithEmailAndPassword(" Known@Example.com", "right password");
    ASSERT_TRUE(Finishes(right));
    EXPECT_TRUE(right.IsCompleted()) << right.GetError().ToString();
}

TEST_P(AuthClientTest, SessionSurvivesARestart) {
    std::string uid;
    {
        // The block ends the first run: the device is released at its end, before the same folder
        // is opened again. The uid is copied out because the task goes with the block.
        auto device = rig.Open();
        auto t = device->Auth().CreateUserWithEmailAndPassword("keep@example.com", "keep me signed in");
        ASSERT_TRUE(Finishes(t) && t.IsCompleted());
        uid = t.Value().uid;
    }
    auto device = rig.Open(); // a new run on the same data folder
    // No sign-in call is made in this run, so the user can only come from what the first run
    // stored.
    auto user = device->Auth().CurrentUser();
    ASSERT_TRUE(user) << "the session was lost at the restart";
    EXPECT_EQ(user->uid, uid);
    EXPECT_EQ(user->email, "keep@example.com");
    // A remembered user alone would pass the checks above. The write shows that the stored session
    // still counts with the service.
    EXPECT_TRUE(CanWrite(*device)) << "the restored session is not accepted by the service";
}

TEST_P(AuthClientTest, AnonymousSignInGivesTheSameUserOnOneInstallation) {
    std::string uid;
    {
        auto device = rig.Open();
        auto& auth = device->Auth();
        auto first = auth.SignInAnonymously();
        ASSERT_TRUE(Finishes(first) && first.IsCompleted()) << first.GetError().ToString();
        EXPECT_TRUE(first.Value().anonymous);
        uid = first.Value().uid;
        // Signing out ends the session but must not drop the link between this installation and
        // its anonymous user, so the next anonymous sign-in has to find the same uid.
        auth.SignOut();
        auto second = auth.SignInAnonymously();
        ASSERT_TRUE(Finishes(second) && second.IsCompleted());
        EXPECT_EQ(second.Value().uid, uid);
    }
    auto device = rig.Open();
    // The second sign-in above was still active when its device closed. Signing out first makes
    // the next call a real sign-in and not a look at the restored session.
    device->Auth().SignOut();
    auto afterRestart = device->Auth().SignInAnonymously();
    ASSERT_TRUE(Finishes(afterRestart) && afterRestart.IsCompleted());
    EXPECT_EQ(afterRestart.Value().uid, uid);

    // The uid must depend on the installation, not on the service: a second one using the same
    // server gets its own user. This is checked for the HTTP backend only.
    if (GetParam() == CloudBackend::Http) {
        auto other = rig.Open("b"); // another installation
        auto t = other->Auth().SignInAnonymously();
        ASSERT_TRUE(Finishes(t) && t.IsCompleted());
        EXPECT_NE(t.Value().uid, uid);
    }
}

TEST_P(AuthClientTest, DeletionEndsEverySessionOfTheUserAndRemovesItsData) {
    auto a = rig.Open("a");
    auto created = a->Auth().CreateUserWithEmailAndPassword("gone@example.com", "soon deleted");
    ASSERT_TRUE(Finishes(created) && created.IsCompleted());
    auto b = rig.Open("b");
    auto signedIn = b->Auth().SignInWithEmailAndPassword("gone@example.com", "soon deleted");
    ASSERT_TRUE(Finishes(signedIn) && signedIn.IsCompleted());
    // This shows that the session on a works before the deletion. Without it, the failed write
    // further down could have had another cause.
    ASSERT_TRUE(CanWrite(*a));

    // The deletion is issued on b alone. Device a makes no call of its own, so its session has to
    // be ended by the service.
    auto deleted = b->Auth().DeleteCurrentUser();
    ASSERT_TRUE(Finishes(deleted));
    ASSERT_TRUE(deleted.IsCompleted()) << deleted.GetError().ToString();
    EXPECT_FALSE(b->Auth().CurrentUser());
    EXPECT_FALSE(CanWrite(*a)) << "the other device's session outlived the deletion";
    // User data is split over several database files, and the uid decides which one. The test
    // opens that file directly, so it sees the stored rows and not what the service chooses to
    // answer.
    const std::size_t shard = platform::clouddb::UserStores::ShardOf(created.Value().uid);
    platform::sql::SqlDatabase store(platform::clouddb::UserStores::FileOf(rig.ServiceFolder(), shard));
    // Counts the user's node and everything below it. For "users/ab", the first 9 characters of
    // "users/ab/probe" are "users/ab/" and match, while "users/abc" does not. Comparing with
    // substr also avoids the wildcards that LIKE would see in a path.
    auto& rows = store.Prepare("SELECT COUNT(*) FROM nodes WHERE path = ?1 OR substr(path, 1, length(?1) + 1) = ?1 || '/'");
    rows.Bind(1, "users/" + created.Value().uid);
    // COUNT(*) gives one row even when nothing matches, so Step succeeds and the zero is read from
    // that row.
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.Int(0), 0) << "the deleted user's data is still stored";
    auto again = a->Auth().SignInWithEmailAndPassword("gone@example.com", "soon deleted");
    ASSERT_TRUE(Finishes(again));
    // A deleted account has to answer exactly like an address that never had one.
    EXPECT_EQ(again.GetError().code, ErrorCode::InvalidCredentials);
}

TEST_P(AuthClientTest, SignOutWinsOverASignInStillInFlight) {
    auto device = rig.Open();
    auto& auth = device->Auth();
    ASSERT_TRUE(Finishes(auth.CreateUserWithEmailAndPassword("slow@example.com", "slow sign in")));
    auth.SignOut();
    // The delay holds the sign-in back for 100 ms, so the sign-out below comes while it is
    // pending. Without it the sign-in could finish first and the test would not reach the case it
    // is for.
    auth.Faults().Add(platform::FaultRule::Delay("signIn", "*", 100ms));
    auto signIn = auth.SignInWithEmailAndPassword("slow@example.com", "slow sign in");
    auth.SignOut();
    ASSERT_TRUE(Finishes(signIn));
    // The caller must learn that the sign-in did not take effect, so the task has to fault.
    // Completing it while leaving nobody signed in would mislead code that waits for it.
    EXPECT_TRUE(signIn.IsFaulted());
    EXPECT_FALSE(auth.CurrentUser()) << "a sign-in issued before the sign-out signed the user in after it";
}

TEST_P(AuthClientTest, EmailAndPasswordUpdates) {
    auto device = rig.Open();
    auto& auth = device->Auth();
    ASSERT_TRUE(Finishes(auth.CreateUserWithEmailAndPassword("taken@example.com", "first secret")));
    auth.SignOut();
    auto anon = auth.SignInAnonymously();
    ASSERT_TRUE(Finishes(anon) && anon.IsCompleted());

    // An anonymous account has no password to ask for.
    auto taken = auth.UpdateEmail("taken@example.com", "");
    ASSERT_TRUE(Finishes(taken));
    // The refused change must leave the anonymous session as it was, since the two updates below
    // go on from it.
    EXPECT_EQ(taken.GetError().code, ErrorCode::EmailInUse);

    auto email = auth.UpdateEmail("upgraded@example.com", "");
    // Issued before the e-mail update has been waited for. The current password is empty in both
    // calls, because the account has none until this one sets it.
    auto password = auth.UpdatePassword("upgraded secret", "");
    ASSERT_TRUE(Finishes(email) && Finishes(password));
    ASSERT_TRUE(email.IsCompleted() && password.IsCompleted()) << password.GetError().ToString();
    EXPECT_EQ(auth.CurrentUser()->email, "upgraded@example.com");
    EXPECT_FALSE(auth.CurrentUser()->anonymous);

    auth.SignOut();
    // This sign-in works only if both updates reached the service: the new address finds the
    // account and the new password opens it.
    auto in = auth.SignInWithEmailAndPassword("upgraded@example.com", "upgraded secret");
    ASSERT_TRUE(Finishes(in) && in.IsCompleted()) << in.GetError().ToString();
    EXPECT_EQ(in.Value().uid, anon.Value().uid) << "the upgrade made a new user";
}

TEST_P(AuthClientTest, ChangesNeedTheCurrentPasswordAndANewPasswordEndsOtherSessions) {
    auto phone = rig.Open("phone");
    auto tablet = rig.Open("tablet");
    ASSERT_TRUE(Finishes(phone->Auth().CreateUserWithEmailAndPassword("two@example.com", "first secret")));
    ASSERT_TRUE(Finishes(tablet->Auth().SignInWithEmailAndPassword("two@example.com", "first secret")));
    // Both devices are signed in to the same account, so this path is the own node of each. A
    // refusal on the tablet later is therefore about its session and not about whose data it is.
    std::string path = "users/" + phone->Auth().CurrentUser()->uid + "/Records";

    struct Case {
        const char* name;
        // The calls are stored as functions so that each is issued inside the loop, after the one
        // before it has finished.
        std::function<Task<void>()> call;
        ErrorCode code;
    } refused[] = {
        {"e-mail, no current password", [&] { return phone->Auth().UpdateEmail("new@example.com", ""); },
         ErrorCode::InvalidCredentials},
        {"e-mail, wrong current password",
         [&] { return phone->Auth().UpdateEmail("new@example.com", "not my secret"); }, ErrorCode::InvalidCredentials},
        {"password, wrong current password",
         [&] { return phone->Auth().UpdatePassword("second secret", "not my secret"); }, ErrorCode::InvalidCredentials},
    };
    for (auto& c : refused) {
        auto t = c.call();
        ASSERT_TRUE(Finishes(t)) << c.name;
        EXPECT_EQ(t.GetError().code, c.code) << c.name;
    }
    // Accepting "first secret" here also proves that the refused password change above altered
    // nothing.
    auto changed = phone->Auth().UpdatePassword("second secret", "first secret");
    ASSERT_TRUE(Finishes(changed) && changed.IsCompleted()) << changed.GetError().ToString();
    // The phone's own session goes on; the tablet's, made with the old password, has ended.
    EXPECT_TRUE(Finishes(phone->Database().SetRawJsonValue(path, "{\"a\":1}")));
    auto stale = tablet->Database().GetValue(path);
    ASSERT_TRUE(Finishes(stale));
    EXPECT_TRUE(stale.IsFaulted()) << "a session made with the old password still reads";
    // The password set a moment ago is now the current one. The address is still free because the
    // two refused e-mail changes did not take it.
    auto moved = phone->Auth().UpdateEmail("new@example.com", "second secret");
    ASSERT_TRUE(Finishes(moved) && moved.IsCompleted()) << moved.GetError().ToString();
}

TEST_P(AuthClientTest, ARoomTicketProvesTheSignedInUserToTheRoomService) {
    auto device = rig.Open();
    auto& auth = device->Auth();
    // Asked for before any sign-in: there is no user to vouch for, so the call has to fault
    // instead of giving a ticket without one.
    auto none = auth.RoomTicket();
    ASSERT_TRUE(Finishes(none));
    EXPECT_EQ(none.GetError().code, ErrorCode::NotSignedIn);
    auto anon = auth.SignInAnonymously();
    ASSERT_TRUE(Finishes(anon) && anon.IsCompleted());
    auto ticket = auth.RoomTicket();
    ASSERT_TRUE(Finishes(ticket) && ticket.IsCompleted()) << ticket.GetError().ToString();
    // The key a room server is given: the file the cloud server writes, or the
    // embedded service's own.
    std::string key = rig.OpenAuthService()->RoomTicketPublicKey();
    if (GetParam() == CloudBackend::Http) {
        std::ifstream in(rig.ServiceFolder() + "/" + clouddb::kRoomTicketKeyFile);
        std::string hex;
        in >> hex;
        // The file holds the key as hex text, while the service returns it in the form the
        // verifier takes, so the text is converted before the comparison.
        ASSERT_EQ(platform::rooms::KeyFromHex(hex), key);
    }
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    // The check needs just the ticket, the public key and the time in seconds since the epoch. The
    // account service is not asked again.
    auto claims = platform::rooms::VerifyRoomTicket(ticket.Value(), key, now.count());
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->userId, anon.Value().uid);
    // The ticket must be short-lived: with now at 1000, an expiry of up to 1301 passes.
    EXPECT_LE(claims->expires, now.count() + 301);
}

TEST_P(AuthClientTest, PasswordLengthIsSixTo1024Characters) {
    // The cases sit on both sides of each limit. Length counts characters, not bytes: "\xC3\xA4"
    // is one character in UTF-8, so five of them are refused although they fill ten bytes.
    struct Case {
        std::string password;
        bool accepted;
    } cases[] = {
        {"12345", false},
        {"123456", true},
        {std::string(1024, 'p'), true},
        {std::string(1025, 'p'), false},
        {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", false},         // five characters in ten bytes
        {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", true}, // six characters
    };
    auto device = rig.Open();
    int n = 0;
    for (auto& c : cases) {
        // The trace shows the size in bytes, so the two cases with two-byte characters appear as
        // 10 and 12.
        SCOPED_TRACE(c.password.size());
        // Each case gets its own address, len0 to len5, so that an address already in use cannot
        // be the reason for a refusal.
        auto t = device->Auth().CreateUserWithEmailAndPassword("len" + std::to_string(n++) + "@example.com",
                                                              c.password);
        ASSERT_TRUE(Finishes(t));
        EXPECT_EQ(t.IsCompleted(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(t.GetError().code, ErrorCode::WeakPassword);
        }
    }
}

TEST_P(AuthClientTest, ResetMailAnswersAlikeAndItsTokenWorksOnce) {
    auto device = rig.Open();
    auto& auth = device->Auth();
    ASSERT_TRUE(Finishes(auth.CreateUserWithEmailAndPassword("forgot@example.com", "old password")));
    auto known = auth.SendPasswordResetEmail("forgot@example.com");
    auto unknown = auth.SendPasswordResetEmail("stranger@example.com");
    ASSERT_TRUE(Finishes(known) && Finishes(unknown));
    EXPECT_TRUE(known.IsCompleted());
    // Both requests must end in the same state. Only the outbox, checked next, may show the
    // difference.
    EXPECT_EQ(known.Status(), unknown.Status()) << "the answer tells whether the account exists";

    std::string outbox = rig.ServiceFolder() + "/outbox";
    auto mails = auth::Outbox(outbox).Mails();
    ASSERT_EQ(mails.size(), 1u) << "a mail went to an address without an account";
    EXPECT_EQ(mails[0].to, "forgot@example.com");
    std::string token = LatestResetToken(outbox);
    ASSERT_FALSE(token.empty());

    auto service = rig.OpenAuthService(); // what the reset tool does
    ASSERT_TRUE(service);
    // The token is used up on a separate service object over the same data, so the client on the
    // device takes no part in the reset.
    EXPECT_TRUE(service->ConsumeResetToken(token, "new password").ok());
    auto reused = service->ConsumeResetToken(token, "third password");
    ASSERT_FALSE(reused.ok());
    EXPECT_EQ(reused.error().code, ErrorCode::InvalidToken);

    // The device has not signed out since the sign-up, so a session that was still valid would let
    // this write through.
    EXPECT_FALSE(CanWrite(*device)) << "the reset left the old session alive";
    auto oldPassword = auth.SignInWithEmailAndPassword("forgot@example.com", "old password");
    // This also shows that the refused second use of the token did not put "third password" in
    // place.
    auto newPassword = auth.SignInWithEmailAndPassword("forgot@example.com", "new password");
    ASSERT_TRUE(Finishes(oldPassword) && Finishes(newPassword));
    EXPECT_TRUE(oldPassword.IsFaulted());
    EXPECT_TRUE(newPassword.IsCompleted());
}

TEST_P(AuthClientTest, UnreachableOrFailingServiceFaultsTheTask) {
    auto device = rig.Open();
    auto& auth = device->Auth();
    // The rule makes the signUp call fail with this error, so the test needs no server that is
    // really down.
    auth.Faults().Add(platform::FaultRule::Fail("signUp", "*", {ErrorCode::Unavailable, "offline"}));
    auto t = auth.CreateUserWithEmailAndPassword("offline@example.com", "never sent");
    ASSERT_TRUE(Finishes(t));
    EXPECT_EQ(t.GetError().code, ErrorCode::Unavailable);
    EXPECT_FALSE(auth.CurrentUser());
    auto log = auth.Calls().Text();
    EXPECT_NE(log.find("signUp o***@e*** -> faulted: unavailable"), std::string::npos) << log;
}

// The last argument turns each backend into the suffix of its test names. GoogleTest requires
// these to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, AuthClientTest, ::testing::Values(CloudBackend::Embedded, CloudBackend::Http),
                         [](const auto& info) { return std::string(CloudBackendName(info.param)); });
