/*
 * Exercises a key-value store backed by one JSON file, mostly by writing through one PrefsStore,
 * closing it and reading through another on the same path. The constructor loads the file or sets
 * a damaged one aside, setters change memory, and Save or the destructor writes to disk. A store
 * also holds its file while open, so scopes and destruction order matter: a second opener waits
 * for the holder to close, or becomes read-only when its wait runs out. Errors are checked through
 * a log capture that has to exist before the store is opened.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;

// A folder of its own for each test, with a random name so that parallel runs do not meet. Declare
// it before any PrefsStore that uses it: locals are destroyed in reverse, so the store's closing
// save then happens before the folder is removed.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("prefs-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
        // Directory order is unspecified. Sorting also puts "prefs.json" ahead of longer names
        // that begin with it, which the tests rely on when they index the result.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Binary mode keeps line endings as given. The stream is a temporary, so the file is flushed and
// closed by the end of the statement, before a store opens it.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each block stands for one run of the game: its closing brace destroys the store, and the next
// block can only know what reached the disk.
TEST(PrefsStore, ValuesSurviveARestart) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.json";
    {
        PrefsStore prefs(file);
        EXPECT_FALSE(prefs.HasKey("money"));  // a missing store starts empty
        prefs.SetFloat("money", 25000.5f);
        prefs.SetInt("level", 7);
        prefs.SetString("name", "Ünïcødé \"quoted\"\nline");
        prefs.SetInt("gone", 1);
        EXPECT_EQ(prefs.GetInt("level"), 7);  // visible at once, before any save
        prefs.DeleteKey("gone");
        EXPECT_TRUE(prefs.Save());
    }
    {
        PrefsStore prefs(file);
        EXPECT_EQ(prefs.GetFloat("money"), 25000.5f);
        EXPECT_EQ(prefs.GetInt("level"), 7);
        EXPECT_EQ(prefs.GetString("name"), "Ünïcødé \"quoted\"\nline");
        EXPECT_FALSE(prefs.HasKey("gone"));
        prefs.SetInt("level", 8);  // no Save: the destructor flushes
    }
    {
        PrefsStore prefs(file);
        EXPECT_EQ(prefs.GetInt("level"), 8);
        prefs.DeleteAll();
        prefs.Save();
    }
    PrefsStore prefs(file);
    EXPECT_FALSE(prefs.HasKey("level"));
    EXPECT_FALSE(prefs.HasKey("money"));
}

TEST(PrefsStore, ReadAsAnotherTypeGivesTheDefault) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.json";
    // The first pass saves through the destructor at the end of the loop body, and the second sets
    // nothing, so its answers come from the file.
    for (int pass = 0; pass < 2; ++pass) {  // in memory, then after a reload
        PrefsStore prefs(file);
        if (pass == 0) {
            prefs.SetInt("i", 5);
            prefs.SetFloat("f", 3.f);  // a whole-number float stays a float
            prefs.SetString("s", "12");
            prefs.SetInt("changed", 1);
            prefs.SetString("changed", "now text");  // setting replaces the type
        }
        SCOPED_TRACE(pass);
        // Types are not converted on reading: the int 5 is not offered as 5.0, nor the string "12"
        // as 12. A mismatch acts like a missing key.
        EXPECT_EQ(prefs.GetFloat("i", -1.f), -1.f);
        EXPECT_EQ(prefs.GetString("i", "d"), "d");
        EXPECT_EQ(prefs.GetInt("f", -1), -1);
        EXPECT_EQ(prefs.GetFloat("f", -1.f), 3.f);
        EXPECT_EQ(prefs.GetInt("s", -1), -1);
        EXPECT_EQ(prefs.GetInt("changed", -1), -1);
        EXPECT_EQ(prefs.GetString("changed"), "now text");
        EXPECT_EQ(prefs.GetInt("missing", 42), 42);
        EXPECT_EQ(prefs.GetString("missing", "dflt"), "dflt");
    }
}

TEST(PrefsStore, FloatsAndIntsRoundTripExactly) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.json";
    // These are values that text formats tend to lose: the sign of -0, denormals, the extremes of
    // the range, and infinities, for which JSON has no number. 16777216 is 2^24, beyond which
    // floats skip integers.
    const float floats[] = {0.1f, 1.f / 3.f, -0.f, 16777216.f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), -std::numeric_limits<float>::min(), 1e-40f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    const int ints[] = {0, -1, INT_MAX, INT_MIN};
    {
        PrefsStore prefs(file);
        for (size_t i = 0; i < std::size(floats); ++i) prefs.SetFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(ints); ++i) prefs.SetInt("i" + std::to_string(i), ints[i]);
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        prefs.SetString("", "empty key");
        prefs.SetString("empty", "");
    }
    PrefsStore prefs(file);
    for (size_t i = 0; i < std::size(floats); ++i) {
        // Bits are compared because == would accept 0 for -0. The default 99 is not in the list,
        // so a lost key fails as well.
        EXPECT_EQ(std::bit_cast<uint32_t>(prefs.GetFloat("f" + std::to_string(i), 99.f)), std::bit_cast<uint32_t>(floats[i]))
            << floats[i];
    }
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(prefs.GetInt("i" + std::to_string(i), 99), ints[i]);
    // NaN is unequal to itself, so it is kept out of the list and tested with isnan.
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
    EXPECT_EQ(prefs.GetString(""), "empty key");
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_EQ(prefs.GetString("empty", "d"), "");
}

TEST(PrefsStore, DamagedStoreIsKeptAsideAndTheStoreStartsEmpty) {
    // Each text breaks a different rule: whole JSON, an object at the top, a known format number,
    // an object of values, and entries with a known type and a fitting value. 4294967296 is 2^32,
    // which would become 0 if cut to 32 bits. In the last, "ok" is valid but "z" has no value, and
    // the whole store is still refused.
    const std::string damaged[] = {
        "",
        "{\"format\": 1, \"values\": {\"a\": {\"type\": \"int\", \"value\": 1}",  // cut short
        "[1, 2]",
        "{\"values\": {}}",
        "{\"format\": 9, \"values\": {}}",
        "{\"format\": 1, \"values\": []}",
        "{\"format\": 1, \"values\": {\"a\": 5}}",
        "{\"format\": 1, \"values\": {\"a\": {\"type\": \"int\", \"value\": \"x\"}}}",
        "{\"format\": 1, \"values\": {\"a\": {\"type\": \"int\", \"value\": 1e20}}}",
        "{\"format\": 1, \"values\": {\"a\": {\"type\": \"int\", \"value\": 4294967296}}}",
        "{\"format\": 1, \"values\": {\"a\": {\"type\": \"float\", \"value\": \"lots\"}}}",
        "{\"format\": 1, \"values\": {\"a\": {\"type\": \"bool\", \"value\": true}}}",
        "{\"format\": 1, \"values\": {\"ok\": {\"type\": \"int\", \"value\": 1}, \"z\": {\"type\": \"string\"}}}",
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        TempDir dir;
        const fs::path file = dir.path / "prefs.json";
        WriteText(file, text);
        // Created before the store, because the error is logged while the constructor loads the
        // file.
        engine::LogCapture log;
        {
            PrefsStore prefs(file);
            EXPECT_FALSE(prefs.HasKey("a"));
            EXPECT_FALSE(prefs.HasKey("ok"));  // nothing half-loaded from a damaged store
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(file.string()));
            prefs.SetInt("fresh", 1);
            EXPECT_TRUE(prefs.Save());
        }
        const auto files = dir.Files();
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0], "prefs.json");
        EXPECT_EQ(files[1].rfind("prefs.json.damaged-", 0), 0u) << files[1];
        EXPECT_EQ(ReadText(dir.path / files[1]), text);  // kept byte for byte
        // The block above has closed its store, so this one can open the file and find the newly
        // saved value.
        EXPECT_EQ(PrefsStore(file).GetInt("fresh"), 1);
    }
}

TEST(PrefsStore, SecondDamagedStoreDoesNotReplaceTheFirstSetAside) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.json";
    WriteText(file, "first");
    { PrefsStore prefs(file); }
    // The first damaged file has been moved away by now, so this writes a new one under the same
    // name. Nothing is set in either store, so the two files expected are the two set aside.
    WriteText(file, "second");
    { PrefsStore prefs(file); }
    const auto files = dir.Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(ReadText(dir.path / files[0]), ReadText(dir.path / files[1]));
}

TEST(PrefsStore, SaveLeavesNoTemporaryFiles) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.json";
    WriteText(dir.path / "prefs.json.tmp", "left over from a crash");
    WriteText(dir.path / "prefs.json.tmp-Qx81zA", "left over from a crash of a later save");
    PrefsStore prefs(file);
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("a", 2);
    ASSERT_TRUE(prefs.Save());
    // Listed while the store is still open, so neither the leftovers nor anything used to hold the
    // file may appear in the folder.
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"prefs.json"});
    // prefs still holds the file, so this opener gets no ownership, but it must still read the
    // last saved value.
    EXPECT_EQ(PrefsStore(file).GetInt("a"), 2);
}

TEST(PrefsStore, ASecondOpenerOfAHeldStoreReadsItReadOnly) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.json";
    PrefsStore owner(file);
    owner.SetInt("money", 500);
    ASSERT_TRUE(owner.Save());
    engine::LogCapture log;
    {
        // The short wait keeps the test quick, since owner stays open throughout and the wait has
        // to run out. Both stores live in one process, so the hold must work there too.
        PrefsStore second(file, std::chrono::milliseconds(30));
        EXPECT_TRUE(second.readOnly());
        EXPECT_TRUE(log.Contains("in use by another game process"));
        EXPECT_EQ(second.GetInt("money"), 500);
        second.SetInt("money", 1);
        EXPECT_EQ(second.GetInt("money"), 1);  // kept in memory
        EXPECT_FALSE(second.Save());
        EXPECT_FALSE(second.Save());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);  // said once, not on every save
    }
    // Holding is per file: another path opens for writing at once, even though its folder does not
    // exist yet.
    EXPECT_EQ(PrefsStore(dir.path / "other" / "prefs.json").readOnly(), false);
    EXPECT_EQ(owner.GetInt("money"), 500);
    // Checked after the second store is destroyed, so its destructor must not have written the 1
    // either.
    EXPECT_NE(ReadText(file).find("500"), std::string::npos) << "the read-only opener wrote the file";
    EXPECT_FALSE(owner.readOnly());
}

TEST(PrefsStore, AWaitingOpenerGetsTheStoreWithTheHoldersLastValues) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.json";
    auto owner = std::make_unique<PrefsStore>(file);
    owner->SetInt("level", 7);  // unsaved: the holder's closing save must land before it lets go
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        owner.reset();
    });
    // The 20 seconds are only an upper limit; the holder closes after about 100 ms. If it let go
    // before saving, this store could load a file without "level" and the check for 7 would fail.
    PrefsStore next(file, std::chrono::seconds(20));
    closer.join();
    EXPECT_FALSE(next.readOnly());
    EXPECT_EQ(next.GetInt("level"), 7);
    next.SetInt("level", 8);
    EXPECT_TRUE(next.Save());
}

TEST(PrefsStore, FailedSaveIsReportedAndKeepsTheValues) {
    TempDir dir;
    // A plain file in the place of the parent folder makes the save fail without depending on file
    // permissions.
    WriteText(dir.path / "blocker", "a file where a folder should be");
    const fs::path file = dir.path / "blocker" / "prefs.json";
    engine::LogCapture log;
    PrefsStore prefs(file);
    prefs.SetInt("a", 3);
    EXPECT_FALSE(prefs.Save());
    // Still dirty after the failure, so the values count as unsaved and a later save has something
    // to write.
    EXPECT_TRUE(prefs.dirty());
    EXPECT_EQ(prefs.GetInt("a"), 3);
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("prefs.json"));
}

} // namespace
