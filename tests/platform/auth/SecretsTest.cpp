// No password, token or e-mail address in the log or in any stored file, only
// their hashed or sealed forms; the outbox, which is the mail itself, aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "platform/auth/service/Outbox.h"
#include "support/CloudRig.h"

using namespace platform;
using namespace testsupport;

namespace {

// Takes one account through sign-up, a wrong and a right sign-in, an e-mail change, a password
// change and a reset, once per backend. Each password, address, access token and reset token it
// uses goes into one list, which grows as the service hands out tokens. The client call logs are
// searched for that list while the device is open; the files under the rig's root and the captured
// log are searched after the device is gone.
class SecretsTest : public ::testing::TestWithParam<CloudBackend> {};

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_P(SecretsTest, NoSecretInTheLogOrTheStoredFiles) {
    // Capturing starts before the rig does, at Debug level, so start-up messages are searched
    // along with the rest.
    engine::LogCapture log;
    engine::Log::SetMinLevel(engine::LogLevel::Debug);
    // Addresses stand in both spellings because find() is case-sensitive: a lower-cased copy of
    // secrets[0] would slip past a search for the mixed-case form alone.
    std::vector<std::string> secrets = {"Secret.Person@Example.org", "secret.person@example.org",
                                        "Renamed.Person@Example.org", "renamed.person@example.org",
                                        "first pass phrase", "second pass phrase", "reset pass phrase"};
    CloudRig rig(GetParam());
    ASSERT_TRUE(rig.Started());
    {
        // The inner scope destroys the device before the files are read, while the rig and its
        // folders live on.
        auto device = rig.Open();
        auto& auth = device->Auth();
        ASSERT_TRUE(Finishes(auth.CreateUserWithEmailAndPassword(secrets[0], secrets[4])));
        secrets.push_back(auth.AccessToken());
        std::string uid = auth.CurrentUser()->uid;
        ASSERT_TRUE(Finishes(device->Database().SetRawJsonValue("users/" + uid + "/Records", "{\"Name\":\"x\"}")));
        auth.SignOut();
        Finishes(auth.SignInWithEmailAndPassword(secrets[1], "a wrong guess"));
        ASSERT_TRUE(Finishes(auth.SignInWithEmailAndPassword(secrets[1], secrets[4])));
        secrets.push_back(auth.AccessToken());
        ASSERT_TRUE(Finishes(auth.UpdateEmail(secrets[2], secrets[4])));
        ASSERT_TRUE(Finishes(auth.UpdatePassword(secrets[5], secrets[4])));
        ASSERT_TRUE(Finishes(auth.SendPasswordResetEmail(secrets[2])));
        auto mails = auth::Outbox(rig.ServiceFolder() + "/outbox").Mails();
        ASSERT_EQ(mails.size(), 1u);
        // 13 is the length of "Reset token: ", so the token runs from there to the line's end: in
        // "Reset token: abc\n" at is 13, the newline is at 16, and three characters are taken.
        auto at = mails[0].body.find("Reset token: ") + 13;
        secrets.push_back(mails[0].body.substr(at, mails[0].body.find('\n', at) - at));
        ASSERT_TRUE(rig.OpenAuthService()->ConsumeResetToken(secrets.back(), secrets[6]).ok());
        ASSERT_TRUE(Finishes(auth.SignInWithEmailAndPassword(secrets[3], secrets[6])));
        secrets.push_back(auth.AccessToken());
        // find("") matches at position 0 of any text, so an empty token would make each search
        // below report a leak.
        for (auto& s : secrets) ASSERT_FALSE(s.empty());
        std::string calls = auth.Calls().Text() + device->Database().Calls().Text();
        for (auto& s : secrets) EXPECT_EQ(calls.find(s), std::string::npos) << "in the call log: " << s;
    }
    engine::Log::SetMinLevel(engine::LogLevel::Info);

    std::string outbox = (std::filesystem::path(rig.ServiceFolder()) / "outbox").string();
    std::size_t scanned = 0;
    bool sawAccounts = false;
    for (auto& entry : std::filesystem::recursive_directory_iterator(rig.Root())) {
        // rfind with position 0 matches at the start or not at all, which makes it a prefix test
        // on the outbox path.
        if (!entry.is_regular_file() || entry.path().string().rfind(outbox, 0) == 0) continue;
        std::string bytes = ReadFile(entry.path());
        scanned += bytes.size();
        sawAccounts |= entry.path().filename() == "auth.sqlite";
        for (auto& s : secrets)
            EXPECT_EQ(bytes.find(s), std::string::npos) << s << " is stored in " << entry.path();
    }
    // Without these two checks a scan of the wrong folder, or of no files, would pass.
    EXPECT_TRUE(sawAccounts);
    EXPECT_GT(scanned, 0u);
    std::string text = log.Text();
    EXPECT_FALSE(text.empty());
    for (auto& s : secrets) EXPECT_EQ(text.find(s), std::string::npos) << "in the log: " << s;
}

INSTANTIATE_TEST_SUITE_P(Backends, SecretsTest, ::testing::Values(CloudBackend::Embedded, CloudBackend::Http),
                         [](const auto& info) { return std::string(CloudBackendName(info.param)); });
