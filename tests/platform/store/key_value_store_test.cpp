/*
 * Exercises the string store against a real SQLite file in a temporary folder. Many tests write
 * through one store, close it and open another on the same path, so the values compared come from
 * disk and not from memory. Closing matters there: the scope blocks and the reset() calls end the
 * first store before the second opens. Other tests place damaged bytes at the path before opening,
 * or use sqlite3 directly to inspect the file or to lock it. LogCapture objects collect what is
 * logged while they live, so where one is declared decides which lines a test counts.
 */
#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/file_io.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

using engine::test::TempFolder;

class KeyValueStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder_ / KeyValueStore::kFileName; }

  // A failed open is reported with the store's own error text but does not end the test, because
  // EXPECT_TRUE carries on and the caller receives null. Tests that expect trouble at open
  // therefore assert on the result again before using it.
  std::unique_ptr<KeyValueStore> OpenStore() {
    std::string error;
    auto store = KeyValueStore::Open(File(), &error);
    EXPECT_TRUE(store) << error;
    return store;
  }

  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // bytes are in the file before a store opens it. Earlier contents are replaced, and binary mode
  // stops newline bytes from being translated.
  void WriteRaw(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }

  /// The kept copies of damaged stores ("prefs.sqlite.damaged.<UTC stamp>"), sorted by name.
  std::vector<std::filesystem::path> DamagedCopies() const {
    std::vector<std::filesystem::path> copies;
    const std::string prefix = std::string(KeyValueStore::kFileName) + ".damaged.";
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      const std::string name = entry.path().filename().string();
      // A write-ahead log lying beside a copy shares its prefix and ends in "-wal". It is not a
      // copy of its own and would spoil the counts.
      if (name.starts_with(prefix) && !name.ends_with("-wal")) copies.push_back(entry.path());
    }
    // Directory iteration has no promised order. The stamps in the names have a fixed width, so
    // sorting by name puts the oldest copy first, which the test of the last five copies relies
    // on.
    std::sort(copies.begin(), copies.end());
    return copies;
  }

  TempFolder folder_;
};

// A fixed seed gives the same bytes on every run and platform, because the output of mt19937 is
// set by the C++ standard. A failing case can thus be repeated.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
  return bytes;
}

TEST_F(KeyValueStoreTest, SavedValuesSurviveReopening) {
  {
    auto store = OpenStore();
    store->SetString("savedata", "{\"session\":1}");
    store->SetString("other", "x");
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->HasPendingWrites());
    // The second Save() writes a key that is already in the file, so it has to replace the row,
    // while "savedata" must come through untouched.
    store->SetString("other", "y");
    ASSERT_TRUE(store->Save());
  }
  auto store = OpenStore();
  EXPECT_EQ(store->GetString("savedata"), "{\"session\":1}");
  EXPECT_EQ(store->GetString("other"), "y");
}

TEST_F(KeyValueStoreTest, FileUsesWriteAheadLog) {
  auto store = OpenStore();
  sqlite3* raw = nullptr;
  // Write-ahead mode is recorded in the database file itself, so a separate read-only connection
  // reports it while the store is still open.
  ASSERT_EQ(sqlite3_open_v2(File().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  // The column text belongs to the statement, so it is compared before this call. Finalizing must
  // also come before closing, since sqlite3_close() refuses while a statement is outstanding.
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
}

// Writes wait in memory for Save(): a store closed (or a process killed) before it keeps the
// values of the last Save() and nothing newer.
TEST_F(KeyValueStoreTest, UnsavedWritesAreGoneAfterReopening) {
  // Declared outside the block because the warning is logged when the store closes at the block's
  // end.
  LogCapture log;
  {
    auto store = OpenStore();
    store->SetString("kept", "saved");
    ASSERT_TRUE(store->Save());
    store->SetString("kept", "changed but not saved");
    store->SetString("fresh", "never saved");
    store->DeleteKey("kept");
  }
  // Three calls came after the save but they touch two keys: "kept" was set and then deleted,
  // "fresh" was set. Pending writes are counted by key, with the last one standing, hence 2.
  EXPECT_TRUE(log.Contains("2 unsaved writes")) << log.Text();
  auto store = OpenStore();
  EXPECT_EQ(store->GetString("kept"), "saved");
  EXPECT_FALSE(store->HasKey("fresh"));
}

TEST_F(KeyValueStoreTest, ReadsSeePendingWritesAndDeletes) {
  auto store = OpenStore();
  store->SetString("a", "1");
  store->SetString("b", "2");
  ASSERT_TRUE(store->Save());

  store->SetString("a", "changed");
  store->DeleteKey("b");
  store->SetString("c", "new");
  EXPECT_EQ(store->GetString("a"), "changed");
  EXPECT_FALSE(store->HasKey("b"));
  // A key with a pending delete reads as empty although its row is still in the file, so the
  // pending delete hides the saved "2".
  EXPECT_EQ(store->GetString("b"), "");
  EXPECT_EQ(store->GetString("c"), "new");

  store->DeleteKey("c");  // set then deleted before any save: never reaches the file
  store->SetString("b", "back");
  ASSERT_TRUE(store->Save());
  // The assignment below would open the new store before dropping the old one. Resetting first
  // closes the file, so the reads that follow come from a fresh open.
  store.reset();
  store = OpenStore();
  EXPECT_EQ(store->GetString("a"), "changed");
  EXPECT_EQ(store->GetString("b"), "back");
  EXPECT_FALSE(store->HasKey("c"));
}

TEST_F(KeyValueStoreTest, MissingKeyReadsEmptyAndEmptyValueIsAKey) {
  auto store = OpenStore();
  EXPECT_EQ(store->GetString("savedata"), "");
  EXPECT_FALSE(store->HasKey("savedata"));
  // GetString() gives "" for a missing key and for an empty value alike, so HasKey() is what tells
  // them apart, also after a reopen.
  store->SetString("empty", "");
  ASSERT_TRUE(store->Save());
  store.reset();
  store = OpenStore();
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty"), "");
  EXPECT_FALSE(store->HasKey("savedata"));
}

TEST_F(KeyValueStoreTest, SaveWithNothingPendingSucceeds) {
  auto store = OpenStore();
  EXPECT_TRUE(store->Save());
}

TEST_F(KeyValueStoreTest, HostileAndLargeTextRoundTripsExactly) {
  std::string allBytes;
  // Starts at 1 because the zero byte has its own case below, where a lost tail would be easy to
  // see.
  for (int c = 1; c < 256; ++c) allBytes.push_back(static_cast<char>(c));
  std::string big(20 * 1024, 'x');
  // Puts a quote at 0, 97, 194 and so on, 212 in all, so the large value needs correct quoting
  // along its whole length.
  for (size_t i = 0; i < big.size(); i += 97) big[i] = '"';
  // Text that would go wrong if it were pasted into SQL, cut at a zero byte or checked as UTF-8.
  // The "with nul" value passes its length, 6 + 1 + 5 = 12, since a plain literal would stop at
  // "before".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"quote's", "it's \"quoted\""},
      {"x'); DROP TABLE prefs; --", "'); DELETE FROM prefs; --"},
      {"?1", "?2"},
      {"", "empty key"},
      {"unicode \xC3\xA9\xE2\x82\xAC", "\xF0\x9F\x8E\xA8 colour"},
      {"every byte", allBytes},
      {"not utf-8", "\xFF\xFE\xC0"},
      {"with nul", std::string("before\0after", 12)},
      {"big", big},
  };
  {
    auto store = OpenStore();
    for (const auto& [key, value] : cases) store->SetString(key, value);
    ASSERT_TRUE(store->Save());
  }
  auto store = OpenStore();
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetString(key), value) << key;
  }
}

// Another writer holding the file makes Save() fail; nothing is lost, and the next Save() commits.
TEST_F(KeyValueStoreTest, FailedSaveKeepsWritesForTheNextSave) {
  auto store = OpenStore();
  store->SetString("savedata", "v1");
  ASSERT_TRUE(store->Save());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once without changing anything. SQLite allows one
  // writer at a time, so the store's Save() cannot commit until the rollback below.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetString("savedata", "v2");
  {
    LogCapture log;
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    EXPECT_TRUE(log.Contains(File().string())) << log.Text();
  }
  EXPECT_TRUE(store->HasPendingWrites());
  // The failed save left "v2" pending, so reads still give it and not the committed "v1".
  EXPECT_EQ(store->GetString("savedata"), "v2");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  ASSERT_TRUE(store->Save());
  store.reset();
  store = OpenStore();
  EXPECT_EQ(store->GetString("savedata"), "v2");
}

TEST_F(KeyValueStoreTest, WritersOnSeveralThreadsLoseNothing) {
  {
    auto store = OpenStore();
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
      writers.emplace_back([&store, t] {
        for (int i = 0; i < 200; ++i) {
          // The thread number is part of the key, so no two threads write the same one and each
          // can expect its own value back at once, whatever the others are doing.
          std::string key = std::to_string(t) + "/" + std::to_string(i);
          store->SetString(key, key);
          EXPECT_EQ(store->GetString(key), key);
          // Saves at i = 49, 99, 149 and 199. The last falls after the thread's final write, so no
          // write is left waiting when the store closes.
          if (i % 50 == 49) {
            EXPECT_TRUE(store->Save());
          }
        }
      });
    }
    // The threads hold a reference to the local store, so they must end before the block destroys
    // it.
    for (std::thread& writer : writers) writer.join();
  }
  auto store = OpenStore();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 200; ++i) {
      std::string key = std::to_string(t) + "/" + std::to_string(i);
      ASSERT_EQ(store->GetString(key), key);
    }
  }
}

// The name becomes part of the generated test name, so it must be unique in the suite and made of
// letters, digits or underscores.
struct DamagedCase {
  const char* name;
  std::string bytes;
};
// GoogleTest finds this by argument lookup when it prints a parameter. It keeps up to 100 KB of
// raw bytes out of the output.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedStoreTest : public KeyValueStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndAnEmptyStoreStarts) {
  const std::string& bytes = GetParam().bytes;
  WriteRaw(File(), bytes);

  LogCapture log;
  auto store = OpenStore();
  ASSERT_TRUE(store);
  // One line has to name both the store's path and the kept copy, so a reader of the log can find
  // the old data.
  EXPECT_EQ(log.Lines(), 1) << log.Text();
  EXPECT_TRUE(log.Contains(File().string())) << log.Text();
  const auto copies = DamagedCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(log.Contains(copies[0].string())) << "the keep names its copy\n" << log.Text();
  EXPECT_EQ(ReadAllText(copies[0]), bytes);
  EXPECT_FALSE(store->HasKey("savedata"));

  // The replacement at the same path must work as a normal store, including a save and a clean
  // reopen.
  store->SetString("savedata", "fresh");
  ASSERT_TRUE(store->Save());
  store.reset();
  store = OpenStore();
  EXPECT_EQ(store->GetString("savedata"), "fresh");
}

// The cases range from 14 bytes, less than SQLite's 16-byte file signature, to 100 KB of noise.
// The last has a correct signature, with its closing zero byte kept by the explicit length 16, so
// looking at the signature alone would not reveal the damage.
INSTANTIATE_TEST_SUITE_P(
    Garbage, DamagedStoreTest,
    ::testing::Values(DamagedCase{"Short", "not a database"}, DamagedCase{"Random4K", RandomBytes(4096, 1)},
                      DamagedCase{"Random100K", RandomBytes(100 * 1024, 2)},
                      DamagedCase{"HeaderThenGarbage",
                                  std::string("SQLite format 3\0", 16) + RandomBytes(8192, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

// A file whose header and schema are fine but whose table page is not: found at open, not later.
TEST_F(KeyValueStoreTest, DamagedTablePageIsFoundAtOpen) {
  {
    // Closing the last connection moves the write-ahead log into the main file, so the bytes read
    // below include the saved row.
    auto store = OpenStore();
    store->SetString("savedata", std::string(100, 'v'));
    ASSERT_TRUE(store->Save());
  }
  auto bytes = ReadAllText(File());
  ASSERT_TRUE(bytes);
  const size_t pageSize = 4096;
  // Two pages are needed because bytes 4096 to 8191 are overwritten while page 1, with the header
  // and schema, stays intact.
  ASSERT_GE(bytes->size(), 2 * pageSize);
  // Page 2 is the first table made in the file: the key-value table itself.
  bytes->replace(pageSize, pageSize, RandomBytes(pageSize, 4));
  WriteRaw(File(), *bytes);

  LogCapture log;
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_TRUE(log.Contains("damaged")) << log.Text();
  EXPECT_FALSE(store->HasKey("savedata"));
}

TEST_F(KeyValueStoreTest, UnopenablePathsGiveNullWithThePath) {
  std::filesystem::path folderInTheWay = folder_ / "taken";
  std::filesystem::create_directory(folderInTheWay);
  std::filesystem::path inMissingFolder = folder_ / "missing" / "deeper" / "prefs.sqlite";
  for (const auto& path : {folderInTheWay, inMissingFolder}) {
    std::string error;
    LogCapture log;
    EXPECT_EQ(KeyValueStore::Open(path, &error), nullptr) << path;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    // Open() reports this kind of failure through the error string alone and leaves it to the
    // caller to log.
    EXPECT_EQ(log.Lines(), 0) << log.Text();
  }
  // Not being able to open is not damage: the folder in the way is left alone.
  EXPECT_TRUE(std::filesystem::is_directory(folderInTheWay));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "taken.damaged"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

TEST_F(KeyValueStoreTest, KeysWithAPrefixCountPendingWritesAndDeletes) {
  auto store = OpenStore();
  for (const char* key : {"savedata.unreadable.2", "savedata.unreadable.1", "savedata", "savedata.unreadablex", "z"})
    store->SetString(key, "v");
  ASSERT_TRUE(store->Save());
  store->SetString("savedata.unreadable.3", "pending");
  store->DeleteKey("savedata.unreadable.1");
  // The result merges file and pending state: ".2" is saved, ".3" is pending, and ".1" is hidden
  // by its pending delete. "savedata" and "savedata.unreadablex" lack the full prefix with its
  // closing dot.
  EXPECT_EQ(store->KeysWithPrefix("savedata.unreadable."),
            (std::vector<std::string>{"savedata.unreadable.2", "savedata.unreadable.3"}));
  EXPECT_TRUE(store->KeysWithPrefix("nothing").empty());
}

TEST_F(KeyValueStoreTest, UtcStampsSortByTime) {
  const std::string first = KeyValueStore::UtcStamp();
  // The stamps carry six fractional digits, so a gap of 2 ms is enough to make them differ.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const std::string second = KeyValueStore::UtcStamp();
  // The equal length of stamps is what lets plain string comparison follow time. The sample here
  // lends its length, 23, and not its value.
  EXPECT_EQ(first.size(), std::string("20240315T100000.123456Z").size()) << first;
  EXPECT_LT(first, second);
  EXPECT_EQ(first.back(), 'Z');
}

// A damaged store, then five more: the newest five copies stay, each keep and each removal is logged.
TEST_F(KeyValueStoreTest, TheLastFiveDamagedCopiesAreKept) {
  // Rounds 0 to 4 fill the five places. Round 5 keeps a sixth copy and removes "damaged 0", and
  // round 6 removes "damaged 1", which leaves "damaged 2" to "damaged 6".
  for (int i = 0; i < 7; ++i) {
    WriteRaw(File(), "damaged " + std::to_string(i));
    LogCapture log;
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(log.Contains("kept it as")) << log.Text();
    EXPECT_EQ(log.Contains("removed the oldest kept damaged copy"), i >= 5) << log.Text();
  }
  const auto copies = DamagedCopies();
  ASSERT_EQ(copies.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadAllText(copies[i]), "damaged " + std::to_string(i + 2));
}

}  // namespace
}  // namespace engine
