// The account service's own rules: attempt limiting, the cap on concurrent
// hashes, expiry of reset tokens and sessions, limits on mails and new
// accounts, and hashing at the real default cost.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/auth/service/AuthService.h"
#include "platform/auth/service/Outbox.h"
#include "platform/auth/sql/SqlDatabase.h"
#include "support/CloudRig.h"

using namespace platform;
using namespace platform::auth;
using namespace testsupport;

namespace {

// A clock the test moves by hand.
struct FakeClock {
    // Atomic because sign-ins on several threads can read the time through Fn().
    std::atomic<std::int64_t> seconds{1'700'000'000};
    // The returned function keeps a pointer to this object, so the clock has to outlive the
    // service that uses it. The tests declare the clock first, which makes it the last of the two
    // to be destroyed.
    std::function<std::chrono::system_clock::time_point()> Fn() {
        return [this] { return std::chrono::system_clock::time_point(std::chrono::seconds(seconds.load())); };
    }
};

// The settings are taken by value, so setting the folder leaves the caller's copy alone and the
// same settings can open the service again. The folder name is fixed, so a second call finds the
// data of the first. A failed open gives null, which callers have to check.
std::shared_ptr<AuthService> OpenService(const ScratchFolder& folder, AuthServiceSettings s = FastAuthSettings()) {
    s.dataFolder = folder.Sub("data");
    auto r = AuthService::Open(s);
    return r ? r.value() : nullptr;
}

// Calls that leave out the client all come from one address and so share its count of failures.
ErrorCode SignInCode(AuthService& service, const std::string& email, const std::string& password,
                     const std::string& client = "10.0.0.1") {
    auto r = service.SignIn(email, password, client);
    return r ? ErrorCode::Internal : r.error().code; // Internal stands for success here
}

} // namespace

TEST(AuthService, FailedSignInsBackOffPerAccountAndAddressAndPerAddress) {
    ScratchFolder folder("auth");
    FakeClock clock;
    auto s = FastAuthSettings();
    s.clock = clock.Fn();
    // As the steps below show, three failures are free, the fourth locks for 2 s and the fifth for
    // 4 s.
    s.accountLimits = {3, std::chrono::seconds(2), std::chrono::seconds(8), std::chrono::seconds(600)};
    // This limit counts failures of one address over all accounts. It is wider than the account
    // limit, six free failures against three.
    s.clientLimits = {6, std::chrono::seconds(2), std::chrono::seconds(8), std::chrono::seconds(600)};
    auto service = OpenService(folder, s);
    ASSERT_TRUE(service);
    ASSERT_TRUE(service->SignUp("a@example.com", "password-a", "10.0.0.1").ok());
    const auto ok = ErrorCode::Internal;

    for (int i = 0; i < 3; ++i) EXPECT_EQ(SignInCode(*service, "a@example.com", "wrong!"), ErrorCode::InvalidCredentials);
    EXPECT_EQ(SignInCode(*service, "a@example.com", "password-a"), ok) << "locked within the free failures";
    for (int i = 0; i < 3; ++i) SignInCode(*service, "a@example.com", "wrong!"); // success cleared the count
    EXPECT_EQ(SignInCode(*service, "a@example.com", "wrong!"), ErrorCode::InvalidCredentials); // fourth: locks 2 s
    // While the lock holds, even the right password is refused.
    EXPECT_EQ(SignInCode(*service, "a@example.com", "password-a"), ErrorCode::TooManyAttempts);
    EXPECT_EQ(SignInCode(*service, "a@example.com", "password-a", "10.0.0.2"), ok)
        << "guesses from one address locked the owner out everywhere";
    // Moving by exactly the 2 s of the lock is enough: the next attempt is checked again and
    // answers InvalidCredentials, not TooManyAttempts.
    clock.seconds += 2;
    EXPECT_EQ(SignInCode(*service, "a@example.com", "wrong!"), ErrorCode::InvalidCredentials); // fifth: 4 s
    // Three seconds into a lock of four. A lock that had stayed at 2 s would be over by now.
    clock.seconds += 3;
    EXPECT_EQ(SignInCode(*service, "a@example.com", "password-a"), ErrorCode::TooManyAttempts) << "no doubling";
    // This completes the 4 s. The attempt refused a second ago must not have made the lock longer.
    clock.seconds += 1;
    EXPECT_EQ(SignInCode(*service, "a@example.com", "password-a"), ok);

    // One client trying many addresses is held back too, for any address.
    for (int i = 0; i < 7; ++i) SignInCode(*service, "u" + std::to_string(i) + "@example.com", "guess!", "10.9.9.9");
    EXPECT_EQ(SignInCode(*service, "fresh@example.com", "guess!", "10.9.9.9"), ErrorCode::TooManyAttempts);
    EXPECT_EQ(SignInCode(*service, "a@example.com", "password-a", "10.0.0.3"), ok);
}

TEST(AuthService, ConcurrentHashesStayWithinTheCap) {
    ScratchFolder folder("auth");
    auto s = FastAuthSettings();
    s.maxConcurrentHashes = 2;
    // 8u << 20 is 8 MiB. The cost has to be set before the sign-up, since the account's hash is
    // made with it.
    s.cost.memLimit = 8u << 20; // long enough to overlap
    auto service = OpenService(folder, s);
    ASSERT_TRUE(service);
    ASSERT_TRUE(service->SignUp("many@example.com", "many threads", "c").ok());
    std::atomic<int> succeeded{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // Each thread uses its own client name, so the limits per address do not mix with what
            // is measured here.
            if (service->SignIn("many@example.com", "many threads", "c" + std::to_string(i))) ++succeeded;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(succeeded.load(), 8) << "sign-ins were refused instead of waiting their turn";
    // Exactly two says two things: the cap was never passed, and hashes really ran side by side. A
    // peak of one would mean that they had run one after another.
    EXPECT_EQ(service->PeakConcurrentHashes(), 2);
}

TEST(AuthService, ResetTokenExpires) {
    ScratchFolder folder("auth");
    FakeClock clock;
    auto s = FastAuthSettings();
    s.clock = clock.Fn();
    s.resetTokenLifetime = std::chrono::seconds(600);
    auto service = OpenService(folder, s);
    ASSERT_TRUE(service);
    ASSERT_TRUE(service->SignUp("late@example.com", "old password", "c").ok());
    ASSERT_TRUE(service->SendPasswordReset("late@example.com").ok());
    auto mails = Outbox(service->OutboxFolder()).Mails();
    ASSERT_EQ(mails.size(), 1u);
    auto at = mails[0].body.find("Reset token: ") + 13;
    std::string token = mails[0].body.substr(at, mails[0].body.find('\n', at) - at);

    // Exactly the lifetime: a token must already be refused at the second it expires, not one
    // second later.
    clock.seconds += 600;
    auto r = service->ConsumeResetToken(token, "new password");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ErrorCode::InvalidToken);
    // A refused reset must leave the old password in force.
    EXPECT_TRUE(service->SignIn("late@example.com", "old password", "c").ok());
}

TEST(AuthService, DefaultCostIsArgon2idInteractiveWithSaltAndParametersInTheHash) {
    ScratchFolder folder("auth");
    // The settings are passed explicitly because OpenService would otherwise use the fast ones,
    // and the hashes checked below would not show the default cost.
    AuthServiceSettings s; // the real defaults
    auto service = OpenService(folder, s);
    ASSERT_TRUE(service);
    ASSERT_TRUE(service->SignUp("real@example.com", "default cost", "c").ok());
    ASSERT_TRUE(service->SignUp("twin@example.com", "default cost", "c").ok());
    EXPECT_TRUE(service->SignIn("real@example.com", "default cost", "c").ok());
    // Only the case of the last letter differs, so passwords have to be compared exactly, unlike
    // e-mail addresses.
    EXPECT_FALSE(service->SignIn("real@example.com", "default cosT", "c").ok());

    sql::SqlDatabase db(folder.Sub("data") + "/auth.sqlite");
    auto& q = db.Prepare("SELECT password_hash FROM accounts ORDER BY created");
    std::vector<std::string> hashes;
    while (q.Step()) hashes.push_back(q.Text(0));
    ASSERT_EQ(hashes.size(), 2u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // In the Argon2 format m is in KiB, so 65536 is 64 MiB, with two passes and one lane.
    for (auto& h : hashes) EXPECT_EQ(h.rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0), 0u) << h;
    EXPECT_NE(hashes[0], hashes[1]) << "the same password gave the same hash: no per-user salt";
}

TEST(AuthService, GuessesMadeAtOnceAreCountedOneByOneAndTheCountOutlivesARestart) {
    ScratchFolder folder("auth");
    FakeClock clock;
    auto s = FastAuthSettings();
    s.clock = clock.Fn();
    // Five failures are free and the sixth locks for 60 s. The clock stands still in this test, so
    // the lock cannot run out between the threads or before the restart.
    s.accountLimits = {5, std::chrono::seconds(60), std::chrono::seconds(600), std::chrono::seconds(600)};
    {
        auto service = OpenService(folder, s);
        ASSERT_TRUE(service);
        ASSERT_TRUE(service->SignUp("burst@example.com", "the real one", "c").ok());
        std::atomic<int> checked{0};
        std::vector<std::thread> threads;
        // All 13 guesses may arrive before the first one has been answered. If failures were
        // counted only after the password check, more than six could get through at once.
        for (int i = 0; i < 13; ++i)
            threads.emplace_back([&] {
                if (SignInCode(*service, "burst@example.com", "a guess!", "10.6.6.6") == ErrorCode::InvalidCredentials)
                    ++checked;
            });
        for (auto& t : threads) t.join();
        // Five free attempts and the one that set the lock; the rest waited.
        EXPECT_EQ(checked.load(), 6);
    }
    // The first service was released at the end of the block, so the lock can only come from what
    // was stored in the data folder.
    auto reopened = OpenService(folder, s);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(SignInCode(*reopened, "burst@example.com", "the real one", "10.6.6.6"), ErrorCode::TooManyAttempts)
        << "a restart forgot the lock";
    // The lock that was kept is still tied to one address: the owner gets in from another.
    EXPECT_EQ(SignInCode(*reopened, "burst@example.com", "the real one", "10.0.0.1"), ErrorCode::Internal);
}

TEST(AuthService, SessionsEndWhenUnusedAndEveryUseRenewsThem) {
    ScratchFolder folder("auth");
    FakeClock clock;
    auto s = FastAuthSettings();
    s.clock = clock.Fn();
    s.sessionLifetime = std::chrono::seconds(3600);
    auto service = OpenService(folder, s);
    ASSERT_TRUE(service);
    auto playing = service->SignUp("keep@example.com", "keep playing", "c");
    ASSERT_TRUE(playing.ok());
    // A second session of the same account. Its token is not used until the end, so using the
    // first session must not renew this one.
    auto idle = service->SignIn("keep@example.com", "keep playing", "c");
    ASSERT_TRUE(idle.ok());
    for (int i = 0; i < 5; ++i) { // 5 x 50 min of play
        // Each step of 3000 s stays below the lifetime of 3600 s, but the five add up to 15000 s.
        // The session lasts only if each use starts its lifetime anew.
        clock.seconds += 3000;
        EXPECT_TRUE(service->SessionUser(playing.value().token)) << "a session in use ended after " << i + 1;
    }
    EXPECT_FALSE(service->SessionUser(idle.value().token)) << "an unused session did not end";
    // The last use was at the fifth step, so the session has now been idle for its full lifetime
    // and has to be over.
    clock.seconds += 3600;
    EXPECT_FALSE(service->CurrentUser(playing.value().token).ok());
}

TEST(AuthService, ResetMailsAndNewAccountsAreRateLimited) {
    ScratchFolder folder("auth");
    FakeClock clock;
    auto s = FastAuthSettings();
    s.clock = clock.Fn();
    // Two mails are free and the third sets a lock of 600 s. For new accounts, below, three are
    // free and the fourth sets it.
    s.resetLimits = {2, std::chrono::seconds(600), std::chrono::seconds(3600), std::chrono::seconds(3600)};
    s.signUpLimits = {3, std::chrono::seconds(600), std::chrono::seconds(3600), std::chrono::seconds(3600)};
    auto service = OpenService(folder, s);
    ASSERT_TRUE(service);
    for (int i = 0; i < 4; ++i) {
        // Three free, and the fourth that sets the lock.
        EXPECT_TRUE(service->SignUp("n" + std::to_string(i) + "@example.com", "new account", "10.1.1.1").ok()) << i;
    }
    auto fifth = service->SignUp("n9@example.com", "new account", "10.1.1.1");
    ASSERT_FALSE(fifth.ok());
    EXPECT_EQ(fifth.error().code, ErrorCode::TooManyAttempts);
    // The lock belongs to the address that made the accounts, so sign-ups from elsewhere go on.
    EXPECT_TRUE(service->SignUp("other@example.com", "new account", "10.2.2.2").ok()) << "another address";

    for (int i = 0; i < 6; ++i) EXPECT_TRUE(service->SendPasswordReset("n0@example.com").ok()) << "the answer changed";
    // Two free mails and the one that set the lock make three. The other three requests were
    // answered as usual but sent nothing, so the limit shows only in the outbox.
    EXPECT_EQ(Outbox(service->OutboxFolder()).Mails().size(), 3u);
    // This is well past the lock of 600 s, so the next request sends a mail again and the outbox
    // grows from three to four.
    clock.seconds += 3600;
    EXPECT_TRUE(service->SendPasswordReset("n0@example.com").ok());
    EXPECT_EQ(Outbox(service->OutboxFolder()).Mails().size(), 4u);
}
