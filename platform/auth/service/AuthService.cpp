/*
 * Runs the account store: it creates accounts, exchanges passwords or installation secrets for
 * session tokens, and resolves those tokens back to users. The database, the limiters and the
 * deletion hooks are shared by all requests under one mutex. Password hashing is costly and
 * therefore happens outside that mutex, between a locked step that looks up and counts and a
 * locked step that writes. What the first step found may have changed by the second, so it is
 * looked up again or left to a UNIQUE constraint. E-mail addresses are stored sealed and found
 * through a separate index value, and the database holds tokens only as hashes.
 */
#include "platform/auth/service/AuthService.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>
#include <filesystem>
#include <mutex>

#include "engine/core/Log.h"
#include "platform/auth/crypto/KeyRing.h"
#include "platform/auth/service/Credentials.h"
#include "platform/auth/service/Outbox.h"
#include "platform/auth/sql/SqlDatabase.h"
#include "platform/rooms/RoomTicket.h"

namespace platform::auth {
namespace {

using sql::SqlDatabase;
using sql::SqlError;

// Runs at every start, hence IF NOT EXISTS. NULL marks what an account lacks: one created
// anonymously has no e-mail or password, one created by SignUp has no installation index. SQLite
// lets a UNIQUE column hold many NULLs, so such accounts do not collide.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts(
  uid TEXT PRIMARY KEY,
  email_index BLOB UNIQUE,
  email_sealed BLOB,
  password_hash TEXT,
  installation_index BLOB UNIQUE,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(
  token_hash BLOB PRIMARY KEY,
  uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
  created INTEGER NOT NULL,
  renewed INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS sessions_by_uid ON sessions(uid);
CREATE TABLE IF NOT EXISTS reset_tokens(
  token_hash BLOB PRIMARY KEY,
  uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
  expires INTEGER NOT NULL);
)";

Error WrongCredentials() { return Error{ErrorCode::InvalidCredentials, "email or password is incorrect"}; }
Error BadEmail() { return Error{ErrorCode::InvalidArgument, "the e-mail address is not valid"}; }
Error BadPassword() {
    return Error{ErrorCode::WeakPassword, "a password has " + std::to_string(kMinPasswordChars) + " to " +
                                              std::to_string(kMaxPasswordChars) + " characters"};
}
Error NoSession() { return Error{ErrorCode::NotSignedIn, "not signed in"}; }
Error TooMany(std::chrono::seconds wait, const char* what) {
    return Error{ErrorCode::TooManyAttempts, std::string("too many ") + what + "; try again in " +
                                                 std::to_string(wait.count()) + " s"};
}
Error EmailTaken() { return Error{ErrorCode::EmailInUse, "this e-mail address is already registered"}; }
// The database's own message goes to the log only; the caller gets a fixed text. Some callers use
// this just for the log line and drop the returned Error.
Error StoreFailed(const SqlError& e) {
    engine::Log::Error("auth: store failure: ", e.what());
    return Error{ErrorCode::Internal, "the account store failed"};
}

std::string FormatUtc(std::int64_t unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm tm{};
    // gmtime_r fills the local `tm`, whereas gmtime may share one buffer between threads.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", &tm);
    return buf;
}

} // namespace

// Members are built in the order they are declared, whatever the initialiser list says, and later
// ones depend on earlier ones: `hasher` and `outbox` read `settings`, the limiters need the open
// `db`, and `ticketKeys` is derived from `keys`. Keep that order when adding or moving a member.
struct AuthService::Impl {
    AuthServiceSettings settings;
    KeyRing keys;
    PasswordHasher hasher;
    Outbox outbox;
    std::mutex mutex; // guards db, the limiters and the hooks
    SqlDatabase db;
    // Kept in db; their keys start "a:" (account and address), "c:" (address),
    // "r:" (reset mails of an account), "s:" (sign-ups from an address).
    AttemptLimiter accountAttempts, clientAttempts, resetMails, signUps;
    std::vector<std::function<void(const std::string&)>> deletedHooks;
    rooms::RoomTicketKeys ticketKeys;

    Impl(AuthServiceSettings s, KeyRing k, const std::string& dbPath)
        : settings(std::move(s)), keys(k), hasher(settings.cost, settings.maxConcurrentHashes, settings.hashWait),
          outbox(settings.outboxFolder), db(dbPath), accountAttempts(PrepareSchema(db), settings.accountLimits),
          clientAttempts(db, settings.clientLimits), resetMails(db, settings.resetLimits),
          signUps(db, settings.signUpLimits), ticketKeys(rooms::RoomTicketKeysFromSeed(keys.Seed(KeyPurpose::RoomTicket))) {}

    // Called from the initialiser of the first limiter, the earliest point after `db` is open, and
    // hands `db` back so that the call can stand as that limiter's argument.
    static SqlDatabase& PrepareSchema(SqlDatabase& db) {
        db.Exec(kSchema);
        // Stores made before sessions were renewed lack the column.
        try {
            // SQLite has no IF NOT EXISTS for columns, so a store that already has this one raises
            // an error, which is the expected case and is swallowed. Rows from older stores get 0,
            // which UidOf copes with.
            db.Exec("ALTER TABLE sessions ADD COLUMN renewed INTEGER NOT NULL DEFAULT 0");
        } catch (const SqlError&) {
        }
        return db;
    }

    // Session ages, locks and expiry times all come from here, so a clock given in the settings
    // moves them together.
    std::chrono::system_clock::time_point Now() const {
        return settings.clock ? settings.clock() : std::chrono::system_clock::now();
    }
    std::int64_t NowSeconds() const {
        return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
    }

    // Callers hold the mutex.
    std::string NewSession(const std::string& uid) {
        // The raw token leaves only through the return value. The table gets its hash, so a lost
        // token cannot be looked up again, only replaced by a new session.
        std::string token = RandomToken();
        db.Prepare("INSERT INTO sessions(token_hash, uid, created, renewed) VALUES(?, ?, ?, ?)")
            .BindBlob(1, TokenHash(token))
            .Bind(2, uid)
            .Bind(3, NowSeconds())
            .Bind(4, NowSeconds())
            .Run();
        return token;
    }

    // The user of a session that has not ended; a use renews it.
    std::optional<std::string> UidOf(std::string_view token) {
        if (token.empty()) return std::nullopt;
        std::string key = TokenHash(token);
        // With two arguments SQLite's MAX compares the columns of one row rather than aggregating.
        // A session whose `renewed` is still 0 is therefore aged from `created`.
        auto& q = db.Prepare("SELECT uid, MAX(created, renewed) FROM sessions WHERE token_hash = ?");
        q.BindBlob(1, key);
        if (!q.Step() || q.IsNull(0)) {
            q.Reset();
            return std::nullopt;
        }
        std::string uid = q.Text(0);
        std::int64_t renewed = q.Int(1), now = NowSeconds();
        // The values are copied out before the reset, and the reset ends the read before the
        // statements below change the same table.
        q.Reset();
        // A session ends when its age equals the lifetime, not one second later. Its row is
        // removed when the token is next presented.
        if (now - renewed >= settings.sessionLifetime.count()) {
            db.Prepare("DELETE FROM sessions WHERE token_hash = ?").BindBlob(1, key).Run();
            return std::nullopt;
        }
        // Renewal is written at most once a minute per session, which spares a write on most
        // closely spaced requests. The price is precision: a use 59 s after the last renewal is
        // not recorded, so the session may end up to a minute earlier than its last use suggests.
        if (now - renewed >= 60)
            db.Prepare("UPDATE sessions SET renewed = ? WHERE token_hash = ?").Bind(1, now).BindBlob(2, key).Run();
        return uid;
    }

    // Checks the current password of an account that has one, counting the
    // attempt like a sign-in from the session's own account.
    Result<void> CheckCurrentPassword(const std::string& uid, std::string_view password) {
        // This method locks the mutex itself, twice, so callers must not hold it. The key has the
        // uid where SignIn's has the hashed address, so wrong passwords given here are counted in
        // a row of their own.
        std::string stored, key = "a:" + uid + "|session";
        {
            std::lock_guard lock(mutex);
            auto& q = db.Prepare("SELECT password_hash FROM accounts WHERE uid = ?");
            q.Bind(1, uid);
            if (q.Step() && !q.IsNull(0)) stored = q.Text(0);
            q.Reset();
            if (stored.empty()) return {}; // nothing to check: an account without a password
            if (auto wait = accountAttempts.Blocked(key, NowSeconds()); wait.count() > 0)
                return TooMany(wait, "wrong passwords");
            accountAttempts.Count(key, NowSeconds());
        }
        // Verified without the lock so that other requests can reach the store meanwhile. The
        // attempt is already counted, and a mismatch leaves it counted; only a match clears the
        // key.
        auto match = hasher.Verify(stored, password);
        if (!match) return match.error();
        if (!match.value()) return Error{ErrorCode::InvalidCredentials, "the current password is incorrect"};
        std::lock_guard lock(mutex);
        accountAttempts.Succeeded(key);
        return {};
    }

    // Callers hold the mutex. An account counts as anonymous when it has no sealed address; if
    // there is one but it cannot be unsealed, `email` is empty and `anonymous` is still false.
    std::optional<UserInfo> LoadUser(const std::string& uid) {
        auto& q = db.Prepare("SELECT email_sealed FROM accounts WHERE uid = ?");
        q.Bind(1, uid);
        if (!q.Step()) return std::nullopt;
        UserInfo user;
        user.uid = uid;
        if (!q.IsNull(0)) user.email = keys.Unseal(q.Blob(0), KeyPurpose::EmailSeal).value_or("");
        user.anonymous = q.IsNull(0);
        q.Reset();
        return user;
    }

    // Expects the output of NormaliseEmail: lookups compare the index byte for byte, so another
    // spelling of the same address would not find the account.
    std::string EmailKey(std::string_view normalised) const { return keys.Index(normalised, KeyPurpose::EmailIndex); }
};

AuthService::AuthService(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because destroying a unique_ptr to it needs the full type.
AuthService::~AuthService() = default;

Result<std::shared_ptr<AuthService>> AuthService::Open(AuthServiceSettings settings) {
    if (settings.dataFolder.empty()) return Error{ErrorCode::InvalidArgument, "no data folder"};
    if (settings.outboxFolder.empty()) settings.outboxFolder = settings.dataFolder + "/outbox";
    std::error_code ec;
    std::filesystem::create_directories(settings.dataFolder, ec);
    auto keys = KeyRing::Open(settings.dataFolder);
    if (!keys) return keys.error();
    try {
        // Built before the next statement moves `settings`, and the data folder name with it, into
        // Impl.
        std::string path = settings.dataFolder + "/auth.sqlite";
        auto impl = std::make_unique<Impl>(std::move(settings), keys.value(), path);
        return std::shared_ptr<AuthService>(new AuthService(std::move(impl)));
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

Result<SessionGrant> AuthService::SignUp(std::string_view emailIn, std::string_view password, std::string_view client) {
    auto& m = *impl_;
    std::string email = NormaliseEmail(emailIn);
    // Address and password are checked for form first, so a mistyped form uses up none of the
    // address's sign-ups.
    if (!PlausibleEmail(email)) return BadEmail();
    if (!AcceptablePassword(password)) return BadPassword();
    std::string emailKey = m.EmailKey(email);
    try {
        {
            std::lock_guard lock(m.mutex);
            std::string byClient = "s:" + std::string(client);
            if (auto wait = m.signUps.Blocked(byClient, m.NowSeconds()); wait.count() > 0)
                return TooMany(wait, "new accounts from this address");
            // Counted before the lookup, so requests that end in EmailTaken use up the allowance
            // too; otherwise one client could ask about registered addresses without limit.
            m.signUps.Count(byClient, m.NowSeconds());
            auto& q = m.db.Prepare("SELECT 1 FROM accounts WHERE email_index = ?");
            q.BindBlob(1, emailKey);
            bool taken = q.Step();
            q.Reset();
            // This early answer only spares the hash. Another request can still register the
            // address while the lock is released, and then the UNIQUE email_index makes the insert
            // fail.
            if (taken) return EmailTaken();
        }
        auto hash = m.hasher.Hash(password);
        if (!hash) return hash.error();
        std::lock_guard lock(m.mutex);
        // Account and first session become permanent together at Commit, so no account is left
        // behind if creating its session throws.
        SqlDatabase::Transaction tx(m.db);
        std::string uid = RandomUid();
        m.db.Prepare("INSERT INTO accounts(uid, email_index, email_sealed, password_hash, created) VALUES(?, ?, ?, ?, ?)")
            .Bind(1, uid)
            .BindBlob(2, emailKey)
            .BindBlob(3, m.keys.Seal(email, KeyPurpose::EmailSeal))
            .Bind(4, hash.value())
            .Bind(5, m.NowSeconds())
            .Run();
        std::string token = m.NewSession(uid);
        tx.Commit();
        engine::Log::Info("auth: account created: ", uid);
        return SessionGrant{UserInfo{uid, email, "", false}, token};
    } catch (const SqlError& e) {
        if (e.IsConstraint()) return EmailTaken(); // registered meanwhile by another request
        return StoreFailed(e);
    }
}

Result<SessionGrant> AuthService::SignIn(std::string_view emailIn, std::string_view password, std::string_view client) {
    auto& m = *impl_;
    std::string email = NormaliseEmail(emailIn);
    std::string emailKey = m.EmailKey(email);
    // An account is limited per address trying it, so that guesses from elsewhere
    // never lock its owner out; an address is limited over all accounts too.
    std::string byAccount = "a:" + Hex(emailKey) + "|" + std::string(client);
    std::string byClient = "c:" + std::string(client);
    try {
        std::string uid, stored;
        {
            // Checked and counted in one step, before the password is: guesses
            // made at once are let in one by one up to the limit.
            std::lock_guard lock(m.mutex);
            std::int64_t now = m.NowSeconds();
            // The longer of the two waits is reported. A blocked attempt returns before it is
            // counted, so trying again during a lock does not lengthen it.
            auto wait = std::max(m.accountAttempts.Blocked(byAccount, now), m.clientAttempts.Blocked(byClient, now));
            if (wait.count() > 0) return TooMany(wait, "failed sign-ins");
            m.accountAttempts.Count(byAccount, now);
            m.clientAttempts.Count(byClient, now);
            // Input that no account could match gets the same answer as a wrong password, and only
            // after it has been counted.
            if (!PlausibleEmail(email) || !AcceptablePassword(password)) return WrongCredentials();
            auto& q = m.db.Prepare("SELECT uid, password_hash FROM accounts WHERE email_index = ?");
            q.BindBlob(1, emailKey);
            // An account without a password leaves both strings empty and is treated like an
            // unknown address.
            if (q.Step() && !q.IsNull(1)) {
                uid = q.Text(0);
                stored = q.Text(1);
            }
            q.Reset();
        }
        // An unknown address still goes through the hasher instead of returning early, so it takes
        // the same route as a wrong password.
        Result<bool> match = stored.empty() ? m.hasher.VerifyNothing(password) : m.hasher.Verify(stored, password);
        if (!match) return match.error();
        if (!match.value()) return WrongCredentials();
        std::lock_guard lock(m.mutex);
        // The account key is cleared, but the address gets back only this one attempt. With 4
        // earlier failures, Count made it 5 and Refund returns it to 4; clearing it would let a
        // client erase its guesses at other accounts by signing in to its own.
        m.accountAttempts.Succeeded(byAccount);
        m.clientAttempts.Refund(byClient);
        auto user = m.LoadUser(uid);
        if (!user) return WrongCredentials(); // deleted between the two steps
        std::string token = m.NewSession(uid);
        engine::Log::Info("auth: signed in: ", uid);
        return SessionGrant{*user, token};
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

// The same installation secret gives the same index value and so leads back to the same account,
// with a further session on each call.
Result<SessionGrant> AuthService::SignInAnonymously(std::string_view installation) {
    auto& m = *impl_;
    if (installation.size() < 32) return Error{ErrorCode::InvalidArgument, "installation secret too short"};
    std::string key = m.keys.Index(installation, KeyPurpose::InstallationIndex);
    try {
        // There is no password to hash, so one lock covers lookup, insert and session. Two first
        // sign-ins of one installation therefore run one after the other, and the second finds the
        // account made by the first.
        std::lock_guard lock(m.mutex);
        SqlDatabase::Transaction tx(m.db);
        std::string uid;
        {
            auto& q = m.db.Prepare("SELECT uid FROM accounts WHERE installation_index = ?");
            q.BindBlob(1, key);
            if (q.Step()) uid = q.Text(0);
            q.Reset();
        }
        if (uid.empty()) {
            uid = RandomUid();
            m.db.Prepare("INSERT INTO accounts(uid, installation_index, created) VALUES(?, ?, ?)")
                .Bind(1, uid)
                .BindBlob(2, key)
                .Bind(3, m.NowSeconds())
                .Run();
            engine::Log::Info("auth: anonymous account created: ", uid);
        }
        // Cannot be empty: the row was found or inserted above, and the lock has been held since.
        auto user = m.LoadUser(uid);
        std::string token = m.NewSession(uid);
        tx.Commit();
        return SessionGrant{*user, token};
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

Result<void> AuthService::SignOut(std::string_view token) {
    auto& m = *impl_;
    try {
        std::lock_guard lock(m.mutex);
        // An unknown or already removed token deletes nothing and still succeeds, so signing out
        // twice does no harm.
        m.db.Prepare("DELETE FROM sessions WHERE token_hash = ?").BindBlob(1, TokenHash(token)).Run();
        return {};
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

Result<UserInfo> AuthService::CurrentUser(std::string_view token) {
    auto& m = *impl_;
    try {
        std::lock_guard lock(m.mutex);
        // Counts as a use of the session, so asking for the current user can renew it.
        auto uid = m.UidOf(token);
        if (!uid) return NoSession();
        auto user = m.LoadUser(*uid);
        if (!user) return NoSession();
        return *user;
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

// Takes the mutex itself, so it must not be called with the mutex held. A store failure is logged
// and then looks like a missing session, because the return type has no room for an error.
std::optional<std::string> AuthService::SessionUser(std::string_view token) {
    auto& m = *impl_;
    try {
        std::lock_guard lock(m.mutex);
        return m.UidOf(token);
    } catch (const SqlError& e) {
        StoreFailed(e);
        return std::nullopt;
    }
}

Result<void> AuthService::DeleteUser(std::string_view token) {
    auto& m = *impl_;
    try {
        std::lock_guard lock(m.mutex);
        auto uid = m.UidOf(token);
        if (!uid) return NoSession();
        // Sessions and reset tokens go with the account (foreign keys cascade).
        m.db.Prepare("DELETE FROM accounts WHERE uid = ?").Bind(1, *uid).Run();
        engine::Log::Info("auth: account deleted: ", *uid);
        for (auto& hook : m.deletedHooks) hook(*uid);
        return {};
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

// Hooks run in the order they were added, on the thread that called DeleteUser and after the
// account row is gone. The mutex is held meanwhile, so a hook that calls a locking method of this
// service would deadlock, and a slow one delays every request that needs the store.
void AuthService::OnUserDeleted(std::function<void(const std::string& uid)> hook) {
    std::lock_guard lock(impl_->mutex);
    impl_->deletedHooks.push_back(std::move(hook));
}

Result<UserInfo> AuthService::UpdateEmail(std::string_view token, std::string_view emailIn,
                                          std::string_view currentPassword) {
    auto& m = *impl_;
    std::string email = NormaliseEmail(emailIn);
    if (!PlausibleEmail(email)) return BadEmail();
    auto owner = SessionUser(token);
    if (!owner) return NoSession();
    // Passes at once for an account without a password, so an anonymous account can be given an
    // address here and a password through UpdatePassword.
    if (auto checked = m.CheckCurrentPassword(*owner, currentPassword); !checked) return checked.error();
    try {
        std::lock_guard lock(m.mutex);
        // Looked up again because the lock was released during the password check, and the session
        // or its account may have ended since.
        auto uid = m.UidOf(token);
        if (!uid) return NoSession();
        m.db.Prepare("UPDATE accounts SET email_index = ?, email_sealed = ? WHERE uid = ?")
            .BindBlob(1, m.EmailKey(email))
            .BindBlob(2, m.keys.Seal(email, KeyPurpose::EmailSeal))
            .Bind(3, *uid)
            .Run();
        engine::Log::Info("auth: e-mail changed: ", *uid);
        return *m.LoadUser(*uid);
    } catch (const SqlError& e) {
        // No lookup comes before the update; the UNIQUE email_index reports an address held by
        // another account. Setting the account's own address again conflicts with nothing.
        if (e.IsConstraint()) return EmailTaken();
        return StoreFailed(e);
    }
}

Result<void> AuthService::UpdatePassword(std::string_view token, std::string_view password,
                                         std::string_view currentPassword) {
    auto& m = *impl_;
    if (!AcceptablePassword(password)) return BadPassword();
    auto owner = SessionUser(token);
    if (!owner) return NoSession();
    if (auto checked = m.CheckCurrentPassword(*owner, currentPassword); !checked) return checked.error();
    // Made before the lock is taken, so a slow hash does not hold up other requests; the session
    // is then resolved afresh below.
    auto hash = m.hasher.Hash(password);
    if (!hash) return hash.error();
    try {
        std::lock_guard lock(m.mutex);
        // The new password and the removal of the other sessions take effect together. The session
        // making the change is excluded by its token hash and stays signed in.
        SqlDatabase::Transaction tx(m.db);
        auto uid = m.UidOf(token);
        if (!uid) return NoSession();
        m.db.Prepare("UPDATE accounts SET password_hash = ? WHERE uid = ?").Bind(1, hash.value()).Bind(2, *uid).Run();
        // Whoever else was signed in with the old password is signed out.
        m.db.Prepare("DELETE FROM sessions WHERE uid = ? AND token_hash != ?")
            .Bind(1, *uid)
            .BindBlob(2, TokenHash(token))
            .Run();
        tx.Commit();
        engine::Log::Info("auth: password changed: ", *uid);
        return {};
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

// Only a malformed address is reported. An unknown address, too many requests, a store failure and
// an undelivered mail all return success, so the answer does not reveal whether an account exists;
// the log tells the last three apart.
Result<void> AuthService::SendPasswordReset(std::string_view emailIn) {
    auto& m = *impl_;
    std::string email = NormaliseEmail(emailIn);
    if (!PlausibleEmail(email)) return BadEmail();
    std::string token;
    // Worked out once so that the stored expiry and the time named in the mail agree.
    std::int64_t expires = m.NowSeconds() + m.settings.resetTokenLifetime.count();
    try {
        std::lock_guard lock(m.mutex);
        // Each request also sweeps out the expired tokens of all accounts; no other step removes
        // tokens that nobody presents.
        m.db.Prepare("DELETE FROM reset_tokens WHERE expires <= ?").Bind(1, m.NowSeconds()).Run();
        std::string uid;
        {
            auto& q = m.db.Prepare("SELECT uid FROM accounts WHERE email_index = ?");
            q.BindBlob(1, m.EmailKey(email));
            if (q.Step()) uid = q.Text(0);
            q.Reset();
        }
        if (uid.empty()) return {}; // same answer as for an existing account
        // A few mails per account and hour; beyond that the answer stays the same
        // but nothing is sent, so that nobody can flood an inbox through us.
        std::string byAccount = "r:" + uid;
        if (m.resetMails.Blocked(byAccount, m.NowSeconds()).count() > 0) {
            engine::Log::Info("auth: password reset not mailed (too many): ", uid);
            return {};
        }
        // Reached only when a mail will be attempted, so requests turned away above do not extend
        // the lock.
        m.resetMails.Count(byAccount, m.NowSeconds());
        token = RandomToken();
        m.db.Prepare("INSERT INTO reset_tokens(token_hash, uid, expires) VALUES(?, ?, ?)")
            .BindBlob(1, TokenHash(token))
            .Bind(2, uid)
            .Bind(3, expires)
            .Run();
        engine::Log::Info("auth: password reset mailed: ", uid);
    } catch (const SqlError& e) {
        StoreFailed(e);
        return {};
    }
    // Delivered after the lock is released, so writing the mail does not block the store. The mail
    // carries the raw token, which the database cannot supply later.
    Mail mail{email, "Reset your password",
              "Someone asked to reset the password of the account with this address.\n"
              "If it was you, use this token to choose a new password:\n\n"
              "Reset token: " + token + "\n\n"
              "It works once and expires at " + FormatUtc(expires) + ".\n"};
    if (!m.outbox.Deliver(mail)) engine::Log::Error("auth: the reset mail could not be written to the outbox");
    return {};
}

Result<void> AuthService::ConsumeResetToken(std::string_view token, std::string_view password) {
    auto& m = *impl_;
    if (!AcceptablePassword(password)) return BadPassword();
    Error invalid{ErrorCode::InvalidToken, "the reset token is not valid (unknown, used or expired)"};
    if (token.empty()) return invalid;
    // Hashed before the token is looked up, because lookup, removal and password change must share
    // one lock and the hash should not be made under it. An invalid token therefore costs a hash
    // as well.
    auto hash = m.hasher.Hash(password);
    if (!hash) return hash.error();
    try {
        std::lock_guard lock(m.mutex);
        SqlDatabase::Transaction tx(m.db);
        std::string uid;
        std::int64_t expires = 0;
        std::string key = TokenHash(token);
        {
            auto& q = m.db.Prepare("SELECT uid, expires FROM reset_tokens WHERE token_hash = ?");
            q.BindBlob(1, key);
            if (q.Step()) {
                uid = q.Text(0);
                expires = q.Int(1);
            }
            q.Reset();
        }
        // Removed whether or not it has expired. Since lookup and removal share the lock, two
        // requests with the same token cannot both succeed.
        m.db.Prepare("DELETE FROM reset_tokens WHERE token_hash = ?").BindBlob(1, key).Run();
        // A token is already invalid in the second it expires, the same boundary that
        // SendPasswordReset uses for its sweep.
        if (uid.empty() || expires <= m.NowSeconds()) {
            // Committed on the failure path too, so that the removal of an expired token stands.
            tx.Commit();
            return invalid;
        }
        m.db.Prepare("UPDATE accounts SET password_hash = ? WHERE uid = ?").Bind(1, hash.value()).Bind(2, uid).Run();
        // Unlike UpdatePassword this ends every session of the account, and no new one is granted;
        // the user has to sign in with the new password.
        m.db.Prepare("DELETE FROM sessions WHERE uid = ?").Bind(1, uid).Run();
        tx.Commit();
        engine::Log::Info("auth: password reset with a token: ", uid);
        return {};
    } catch (const SqlError& e) {
        return StoreFailed(e);
    }
}

// Resolves the session through SessionUser, which locks and unlocks by itself; the rest needs no
// lock because it reads only settings and keys that stay unchanged after construction.
Result<RoomTicketGrant> AuthService::IssueRoomTicket(std::string_view token) {
    auto uid = SessionUser(token);
    if (!uid) return NoSession();
    auto& m = *impl_;
    RoomTicketGrant grant;
    grant.expires = m.NowSeconds() + m.settings.roomTicketLifetime.count();
    // The user and the expiry are both part of what is signed, and the same expiry is returned
    // beside the ticket. No record of the ticket is stored here.
    grant.ticket = rooms::SignRoomTicket({*uid, grant.expires}, m.ticketKeys.secretKey);
    // An empty ticket is how a failed signature shows, so it must not be passed on as a grant.
    if (grant.ticket.empty()) return Error{ErrorCode::Internal, "the ticket could not be signed"};
    return grant;
}

// Belongs to the same pair as the secret key used in IssueRoomTicket, both derived from the key
// ring's room-ticket seed.
std::string AuthService::RoomTicketPublicKey() const { return impl_->ticketKeys.publicKey; }

int AuthService::PeakConcurrentHashes() const { return impl_->hasher.PeakConcurrent(); }

const std::string& AuthService::OutboxFolder() const { return impl_->outbox.Folder(); }

} // namespace platform::auth
