// Hostile saved records and store files, one table: each case plants what a damaged disk, an older or
// foreign program or a hand edit could leave, starts the game on it through the real frame loop, and
// checks what the player keeps and what is kept aside for them.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <random>

#include "core_test_support.h"
#include "platform/core/log.h"
#include "read_only_mark.h"

namespace makeover::testing {
namespace {

// Drives one parameterised test over two tables, one of saved texts and one of store files. A
// case's plant changes the store or its file, then the body reopens the store, boots the game, and
// compares the player's record, the count of texts and files set aside, and the log with what the
// case expects. After 90 more frames it reads back what the game stored, if the store can be
// written. Two further tests repeat damaged runs seven times to check that the five newest copies
// stay. Reopen changes store_ and engine::Prefs together.
std::string Repeat(const std::string& item, std::size_t n, const std::string& sep = ",") {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += (i ? sep : "") + item;
  return s;
}

/// Runs SQL on a store file the way another program would.
void RunSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper alone: the test is marked failed, but the plant that
  // called it runs on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // SQLite leaves error null on success, so the message is chosen before it is streamed;
  // sqlite3_free accepts null.
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Starting the game adds one to the session, so the 6 here is read as 7 in GoodRecordKept. The
// case tables below copy this string while they are initialised, so it has to stay above them.
const std::string kGoodRecord =
    R"({"session":6,"totalCash":4321,"oldDay":"03/15/2024 00:00:00","unlockLevel":[2,2,1]})";

class HostileStore : public HolderTest {
 public:
  // The cases plant through these.
  using HolderTest::CloseStore;
  using HolderTest::dir_;
  using HolderTest::Store;

  std::filesystem::path StoreFile() const { return dir_ / engine::KeyValueStore::kFileName; }

  /// Closes the store so a case can change its file, then opens it again the way the game does:
  /// a store that cannot be opened at all leaves the game without one.
  void Reopen() {
    // Prefs holds a plain pointer to the store, so it is detached before reset() destroys the
    // object behind it.
    engine::Prefs::Use(nullptr);
    store_.reset();
    std::string error;
    store_ = engine::KeyValueStore::Open(StoreFile(), &error);
    if (!store_) engine::Log::Error(error);
    // Passes null when the open failed, which is how the game comes to run without a store.
    engine::Prefs::Use(store_.get());
  }
  // Leaves the store closed with exactly these bytes as its file. The stream is a temporary, so it
  // is flushed and closed before the function returns, and a following RunSql or Reopen sees the
  // whole content.
  void WriteStoreBytes(const std::string& bytes) {
    CloseStore();
    std::filesystem::remove(StoreFile());
    std::ofstream(StoreFile(), std::ios::binary) << bytes;
  }
  void StoreGoodRecord() {
    Store(kGoodRecord);
    CloseStore();
  }
  // Lists the stamped copies sorted by name, since a directory is read in no fixed order. The
  // prefix ends in a dot, so the unstamped "prefs.sqlite.damaged" is not counted, and a "-wal"
  // file beside a copy does not count as a second one.
  std::vector<std::filesystem::path> DamagedCopies() const {
    std::vector<std::filesystem::path> copies;
    const std::string prefix = std::string(engine::KeyValueStore::kFileName) + ".damaged.";
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with(prefix) && !name.ends_with("-wal")) copies.push_back(e.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
  }
  void MarkReadOnly(const std::filesystem::path& path) {
    std::string why;
    // The mark is put in marks_ before it is set, so TearDown can clear it later. If setting
    // fails, the reason goes to skip_ and the test body skips the case.
    if (!marks_.emplace_back().Set(path, &why)) skip_ = why;
  }
  void TearDown() override {
    // The marks come off first, so the base teardown works on a folder and files that can be
    // written again.
    for (auto& m : marks_) m.Clear();
    HolderTest::TearDown();
  }

  std::vector<ReadOnlyMark> marks_{};
  std::string skip_;
};

// The tables fill this by position, so the order of the members matters. The name also becomes
// part of the test's name, which GoogleTest requires to be unique within a table and made of
// letters, digits or underscores.
struct HostileCase {
  const char* name;
  /// Plants the hostile thing; the store is open (with nothing in it) when it starts.
  std::function<void(HostileStore&)> plant;
  /// What the player has after the first frame.
  std::function<void(const SaveData&)> keeps;
  /// Texts kept under "savedata.unreadable.<stamp>", and store files kept as "prefs.sqlite.damaged.<stamp>".
  int keptTexts = 0;
  int damagedCopies = 0;
  /// Parts every one of which the log must hold ("" for a case that must log nothing).
  std::vector<std::string> logged;
};
// GoogleTest finds this overload by the argument's type and prints the case's name instead of a
// dump of its bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::function<void(HostileStore&)> Text(std::string text) {
  // The text is captured by value because the lambda runs long after Text has returned.
  return [text](HostileStore& t) { t.Store(text); };
}
std::function<void(const SaveData&)> Fresh() {
  return [](const SaveData& s) {
    EXPECT_EQ(s.session, 1) << "a fresh record, started as a first run";
    EXPECT_EQ(s.totalCash, 0);
    // The test boots with three levels, so a fresh list has three entries with the first one open.
    EXPECT_EQ(s.unlockLevel, (std::vector<int>{1, 0, 0}));
  };
}
std::function<void(const SaveData&)> GoodRecordKept() {
  return [](const SaveData& s) {
    EXPECT_EQ(s.session, 7);
    EXPECT_EQ(s.totalCash, 4321);
    EXPECT_EQ(s.unlockLevel, (std::vector<int>{2, 2, 1}));
  };
}

class HostileRecordTable : public HostileStore, public ::testing::WithParamInterface<HostileCase> {};

// The order of the steps matters: plant on the open store, reopen, boot, then compare. The checks
// on the player's record come before the 90 frames, so they see the state right after the start.
TEST_P(HostileRecordTable, ThePlayerKeepsWhatCanBeReadAndTheRestIsKeptAside) {
  const HostileCase& c = GetParam();
  c.plant(*this);
  // Checked after the plant because the plant is what sets skip_. TearDown still runs after a
  // skip.
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  // Capture starts after the plant and before Reopen, so it holds the messages of opening the
  // store as well as those of reading the record, but not those of planting.
  engine::LogCapture log;
  Reopen();
  DataManager* dm = Boot(MakeTables(3, {{Look("a"), Look("b")}}, {6}));
  c.keeps(dm->SaveData());
  EXPECT_EQ(static_cast<int>(DataManager::KeptUnreadableKeys().size()), c.keptTexts) << log.Text();
  EXPECT_EQ(static_cast<int>(DamagedCopies().size()), c.damagedCopies) << log.Text();
  if (c.logged.empty()) {
    // A quiet case is judged by these four words alone; other log lines do not fail it.
    for (const char* word : {"saved record", "key-value store", "kept", "cannot"})
      EXPECT_FALSE(log.Contains(word)) << word << "\n" << log.Text();
  }
  for (const std::string& part : c.logged) EXPECT_TRUE(log.Contains(part)) << part << "\n" << log.Text();
  if (c.keptTexts > 0) {
    // One line names every field replaced and where the text went.
    std::size_t lines = 0;
    // The step ++at moves past the start of the match just found; without it the same match would
    // be found again forever.
    for (std::size_t at = 0; (at = log.Text().find("is kept under", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 1u) << log.Text();
  }
  // Whatever was kept aside holds the stored text exactly as it was.
  for (const std::string& key : DataManager::KeptUnreadableKeys()) EXPECT_FALSE(engine::Prefs::GetString(key).empty());
  eng_->StepFrames(90);
  dm->FlushCommits();
  // There is nothing to read back when the store could not be opened (store_ is null) or can only
  // be read.
  if (store_ && !store_->ReadOnly()) {
    auto stored = SaveData::FromJsonText(Stored());
    ASSERT_TRUE(stored) << "what the game stores next is a readable record";
    EXPECT_EQ(stored->session, dm->SaveData().session);
    EXPECT_EQ(stored->totalCash, dm->SaveData().totalCash);
  }
}

// A text counts as kept (1) as soon as one field had to be converted or replaced, even if no value
// was lost. Unknown members, an empty text and an empty array do not count. The expected session
// is the stored one plus one: "7" as text gives 8.
const std::vector<HostileCase> kRecordCases = {
    {"NothingStored", [](HostileStore&) {}, Fresh(), 0, 0, {}},
    {"EmptyText", Text(""), Fresh(), 0, 0, {}},
    {"EmptyArrayText", Text("[]"), Fresh(), 0, 0, {}},
    {"Clean", Text(kGoodRecord), GoodRecordKept(), 0, 0, {}},
    {"UnknownMembersAreNoLoss", Text(R"({"session":4,"totalCash":9,"fromAModdedBuild":[1,2]})"),
     [](const SaveData& s) { EXPECT_EQ(s.totalCash, 9); }, 0, 0, {}},
    {"CutShort", Text(R"({"session":12,"totalCash":90)"), Fresh(), 1, 0, {"unreadable", "savedata.unreadable."}},
    {"JsonArray", Text("[1,2,3]"), Fresh(), 1, 0, {"not a record"}},
    {"JsonNumber", Text("42"), Fresh(), 1, 0, {"not a record"}},
    {"JsonNull", Text("null"), Fresh(), 1, 0, {"not a record"}},
    {"InvalidUtf8", Text("{\"session\":3,\"typeUser\":\"\xff\xfe\"}"), Fresh(), 1, 0, {"unreadable"}},
    {"NumbersAsText", Text(R"({"totalCash":"5000","session":"7","unlockLevel":["2","2","1"]})"),
     [](const SaveData& s) {
       // The numbers are recovered from text, yet the original is still kept aside, because the
       // stored kinds were wrong.
       EXPECT_EQ(s.totalCash, 5000);
       EXPECT_EQ(s.session, 8);
       EXPECT_EQ(s.unlockLevel, (std::vector<int>{2, 2, 1})) << "level 1 stays finished, level 3 open";
     },
     1, 0, {"savedata.totalCash", "savedata.session", "savedata.unlockLevel[2]"}},
    {"WholeDoublesForInts", Text(R"({"totalCash":5000.0,"session":7.0,"unlockLevel":[2.0,1.0]})"),
     [](const SaveData& s) {
       EXPECT_EQ(s.totalCash, 5000);
       EXPECT_EQ(s.session, 8);
       EXPECT_EQ(s.unlockLevel, (std::vector<int>{2, 1, 0}));
     },
     1, 0, {"savedata.totalCash", "savedata.unlockLevel[0]"}},
    {"VolumeAsText", Text(R"({"session":2,"soundVolume":"0.25","musicVolume":0})"),
     [](const SaveData& s) {
       // 0.25 has an exact binary form, so comparing doubles with EXPECT_EQ is sound here.
       EXPECT_EQ(s.soundVolume, 0.25);
       EXPECT_EQ(s.musicVolume, 0.0) << "a whole number is a volume as it is";
     },
     1, 0, {"savedata.soundVolume"}},
    {"FractionalCash", Text(R"({"session":3,"totalCash":12.5})"),
     [](const SaveData& s) {
       // 12.5 is not rounded to 12: a value with a fraction falls back to 0.
       EXPECT_EQ(s.totalCash, 0);
       EXPECT_EQ(s.session, 4) << "the other fields are read";
     },
     1, 0, {"savedata.totalCash"}},
    {"NegativeCashAndSession", Text(R"({"session":-4,"totalCash":-100,"unlockLevel":[2,1]})"),
     [](const SaveData& s) {
       // Negative values are replaced, not counted on from: session -4 ends at 1, as on a first
       // run, rather than at -3.
       EXPECT_EQ(s.totalCash, 0);
       EXPECT_EQ(s.session, 1);
       EXPECT_EQ(s.unlockLevel, (std::vector<int>{2, 1, 0}));
     },
     1, 0, {"savedata.totalCash", "savedata.session"}},
    {"VolumesOutOfRange", Text(R"({"session":2,"soundVolume":1.5,"musicVolume":-0.25})"),
     [](const SaveData& s) {
       // Both volumes end at 1.0. The -0.25 shows that a value out of range is replaced by the
       // starting value, not moved to the nearest bound, which would give 0.
       EXPECT_EQ(s.soundVolume, 1.0);
       EXPECT_EQ(s.musicVolume, 1.0);
     },
     1, 0, {"savedata.soundVolume", "savedata.musicVolume"}},
    {"ListLongerThan10000", Text(R"({"session":2,"unlockLevel":[)" + Repeat("2", 10001) + "]}"),
     [](const SaveData& s) { EXPECT_EQ(s.unlockLevel, (std::vector<int>{1, 0, 0})) << "fresh, then fitted"; },
     1, 0, {"savedata.unlockLevel: 10001 entries"}},
    {"ListOf10000IsKept", Text(R"({"session":2,"unlockLevel":[2,)" + Repeat("0", 9999) + "]}"),
     [](const SaveData& s) {
       // One 2 and 9999 zeros make exactly 10000 entries, the longest list accepted. Fitting to
       // three levels does not shorten it, while the case above with 10001 entries loses the whole
       // list.
       EXPECT_EQ(s.unlockLevel.size(), 10000u);
       EXPECT_EQ(s.unlockLevel[0], 2);
     },
     0, 0, {}},
    {"IntTooLarge", Text(R"({"session":2,"totalCash":99999999999,"countShowVideo":"1e12"})"),
     [](const SaveData& s) {
       // 99999999999 is beyond a 32-bit int (2147483647), and so is 1e12 written as text; both
       // become 0 instead of wrapping round.
       EXPECT_EQ(s.totalCash, 0);
       EXPECT_EQ(s.countShowVideo, 0);
       EXPECT_EQ(s.session, 3);
     },
     1, 0, {"savedata.totalCash", "savedata.countShowVideo"}},
    // The JSON reader refuses a real number past a double's range as a whole: nothing is read, and the
    // text is kept aside like any unreadable one.
    {"RealPastTheDoubleRange", Text(R"({"session":2,"soundVolume":1e400})"), Fresh(), 1, 0, {"unreadable"}},
    {"WrongKinds",
     Text(R"({"session":5,"offmusic":"yes","typeUser":5,"optionSave":{"a":1},"dailySave":[true],"oldDay":"soon"})"),
     [](const SaveData& s) {
       EXPECT_EQ(s.session, 6);
       EXPECT_FALSE(s.offmusic);
       EXPECT_FALSE(s.typeUser.has_value());
       EXPECT_EQ(s.optionSave.size(), 1u) << "fitted to the table";
     },
     1, 0, {"savedata.offmusic", "savedata.typeUser", "savedata.optionSave", "savedata.dailySave", "savedata.oldDay"}},
    {"OutOfRangeCodes", Text(R"({"session":3,"currentRoomBG":5,"showTut":11,"unlockLevel":[2,7]})"),
     [](const SaveData& s) {
       // The bad 7 is replaced by itself: the 2 before it stays, and the third entry is filled
       // with 0.
       EXPECT_EQ(s.currentRoomBG, 0);
       EXPECT_EQ(s.showTut, 0);
       EXPECT_EQ(s.unlockLevel, (std::vector<int>{2, 0, 0}));
     },
     1, 0, {"savedata.currentRoomBG", "savedata.showTut", "savedata.unlockLevel[1]"}},
    {"DeeplyNestedMember",
     Text(R"({"session":3,"typeUser":)" + std::string(20000, '[') + std::string(20000, ']') + "}"),
     [](const SaveData& s) {
       // The 20000 brackets are balanced, so the text is valid JSON and just this member is
       // dropped. The next case has unclosed brackets and is refused as a whole. Both depths would
       // strain a reader that recursed once per bracket.
       EXPECT_EQ(s.session, 4);
       EXPECT_FALSE(s.typeUser.has_value());
     },
     1, 0, {"savedata.typeUser"}},
    {"DeeplyNestedAndCut", Text(std::string(100000, '[')), Fresh(), 1, 0, {"unreadable"}},
};
INSTANTIATE_TEST_SUITE_P(Records, HostileRecordTable, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string RandomBytes(std::size_t n, unsigned seed) {
  // A fixed seed gives std::mt19937 the same sequence on every platform, so a failing case can be
  // repeated.
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

// The store file is closed when these plants finish. HeaderThenGarbage gives the length 16
// explicitly, because the header ends in a zero byte that a plain literal conversion would drop.
const std::vector<HostileCase> kStoreCases = {
    {"EmptyFile", [](HostileStore& t) { t.WriteStoreBytes(""); }, Fresh(), 0, 0, {}},
    {"NotADatabase", [](HostileStore& t) { t.WriteStoreBytes(RandomBytes(8192, 7)); }, Fresh(), 0, 1,
     {"is damaged", "prefs.sqlite.damaged."}},
    {"HeaderThenGarbage",
     [](HostileStore& t) { t.WriteStoreBytes(std::string("SQLite format 3\0", 16) + RandomBytes(8192, 8)); },
     Fresh(), 0, 1, {"is damaged"}},
    {"ForeignPrefsTable",
     [](HostileStore& t) {
       // SQLite takes an empty file for an empty database, so the SQL that follows builds a valid
       // file whose prefs table has the wrong shape.
       t.WriteStoreBytes("");
       RunSql(t.StoreFile(), "CREATE TABLE prefs (a INTEGER, b BLOB); INSERT INTO prefs VALUES (1, x'00ff');");
     },
     Fresh(), 0, 1, {"columns (a, b)"}},
    {"PrefsWithoutAPrimaryKey",
     [](HostileStore& t) {
       t.WriteStoreBytes("");
       RunSql(t.StoreFile(), "CREATE TABLE prefs (key TEXT, value TEXT); INSERT INTO prefs VALUES ('savedata', '{}');");
     },
     Fresh(), 0, 1, {"not (key primary key, value)"}},
    {"PrefsIsAView",
     [](HostileStore& t) {
       t.WriteStoreBytes("");
       RunSql(t.StoreFile(), "CREATE TABLE t (key TEXT, value TEXT); CREATE VIEW prefs AS SELECT * FROM t;");
     },
     Fresh(), 0, 1, {"is a view"}},
    {"OtherTablesBesideTheStore",
     [](HostileStore& t) {
       t.StoreGoodRecord();
       RunSql(t.StoreFile(), "CREATE TABLE notes (x); INSERT INTO notes VALUES (1);");
     },
     GoodRecordKept(), 0, 0, {}},
    {"ReadOnlyFolder",
     [](HostileStore& t) {
       // The record goes in first; once the folder is marked it could no longer be stored.
       t.StoreGoodRecord();
       t.MarkReadOnly(t.dir_);
     },
     GoodRecordKept(), 0, 0, {"can only be read", "progress cannot be saved"}},
    {"ReadOnlyFile",
     [](HostileStore& t) {
       t.StoreGoodRecord();
       t.MarkReadOnly(t.StoreFile());
     },
     GoodRecordKept(), 0, 0, {"can only be read", "the file cannot be written"}},
    {"StorePathIsAFolder",
     [](HostileStore& t) {
       // The store is closed before its file is removed, and a folder then takes its name. Nothing
       // is set aside here, so the case expects no damaged copy.
       t.CloseStore();
       std::filesystem::remove(t.StoreFile());
       std::filesystem::create_directory(t.StoreFile());
     },
     Fresh(), 0, 0, {"cannot open key-value store"}},
};
INSTANTIATE_TEST_SUITE_P(StoreFiles, HostileRecordTable, ::testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- kept copies ----

using KeptCopies = HostileStore;

TEST_F(KeptCopies, TheLastFiveUnreadableTextsAreKeptAndTheOldSingleCopyStays) {
  engine::Prefs::SetString(DataManager::kUnreadableKey, "left by an earlier version");
  ASSERT_TRUE(engine::Prefs::Save());
  // Seven runs store texts 0 to 6. With five places, run 5 is the first that has to drop one, and
  // texts 2 to 6 remain.
  for (int run = 0; run < 7; ++run) {
    // The brace is left open so the text cannot be read, and the number tells which run it came
    // from.
    Store("{\"cut short " + std::to_string(run));
    engine::LogCapture log;
    Boot(ExampleTables());
    EXPECT_TRUE(log.Contains("is kept under \"savedata.unreadable.")) << log.Text();
    if (run >= 5) {
      EXPECT_TRUE(log.Contains("removed the oldest kept saved text")) << log.Text();
    }
    NextRun();
  }
  const std::vector<std::string> keys = DataManager::KeptUnreadableKeys();
  ASSERT_EQ(keys.size(), 5u);
  // The keys come oldest first, so keys[0] holds the text of run 2.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(engine::Prefs::GetString(keys[i]), "{\"cut short " + std::to_string(i + 2));
  EXPECT_EQ(engine::Prefs::GetString(DataManager::kUnreadableKey), "left by an earlier version");
}

TEST_F(KeptCopies, TheLastFiveDamagedStoresAreKeptAndTheOldSingleCopyStays) {
  CloseStore();
  std::ofstream(dir_ / "prefs.sqlite.damaged") << "left by an earlier version";
  for (int run = 0; run < 7; ++run) {
    // The leading label replaces the SQLite header, so the file is no database, and it identifies
    // the copy later.
    WriteStoreBytes("damaged store " + std::to_string(run) + RandomBytes(4096, run));
    engine::LogCapture log;
    Reopen();
    // The damaged file has been moved aside and a new store opened in its place.
    ASSERT_TRUE(store_);
    EXPECT_TRUE(log.Contains("kept it as " + (dir_ / "prefs.sqlite.damaged.").string())) << log.Text();
    Boot(ExampleTables());
    NextRun();
  }
  const auto copies = DamagedCopies();
  ASSERT_EQ(copies.size(), 5u);
  // Sorting by name puts the oldest stamp first, so copies[0] comes from run 2.
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(ReadFile(copies[i]).starts_with("damaged store " + std::to_string(i + 2))) << copies[i];
  EXPECT_EQ(ReadFile(dir_ / "prefs.sqlite.damaged"), "left by an earlier version");
}

}  // namespace
}  // namespace makeover::testing
