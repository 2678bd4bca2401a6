/*
 * Loads packaged, inline and malformed JSON into LocalizationTable and checks the current language
 * and the texts Get returns. The first listed language is the default, and a lookup tries the
 * current language, then the default, then returns the key. A chosen language is kept through
 * Prefs and picked up by a later load that still lists it. The Resources root and the Prefs store
 * are shared state, so a test sets them before the load that needs them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/services/localization_table.h"
#include "platform/store/key_value_store.h"
#include "platform/store/prefs.h"
#include "services_fixture.h"

namespace engine {
namespace {

// French is listed but has no texts, and "Only Default" has no Spanish one. Both are valid, since
// a key need not cover every language.
constexpr const char* kTable = R"({
  "languages": ["English", "Spanish", "French"],
  "strings": {
    "Share Success": {"English": "Share Success", "Spanish": "¡Compartido!"},
    "Only Default": {"English": "Default text"}
  }})";

TEST(LocalizationTableTest, ThePackagedTableLoads) {
  // Load() is given no path here and looks below this root, so the root has to be set first.
  Resources::SetRoot(MO_TEST_FIXTURES "/../../assets");
  LocalizationTable table;
  ASSERT_TRUE(table.Load());
  EXPECT_EQ(table.currentLanguage(), "English");
  EXPECT_TRUE(table.KnowsLanguage("Spanish"));
  EXPECT_NE(table.Get("Ads Not Available"), "");
  EXPECT_TRUE(table.SetLanguage("Spanish"));
  EXPECT_EQ(table.Get("Ads Not Available"), "Anuncios no disponibles");
}

TEST(LocalizationTableTest, KnowsOnlyItsOwnLanguages) {
  LocalizationTable table;
  ASSERT_TRUE(table.LoadJson(kTable, "inline"));
  EXPECT_EQ(table.languages().size(), 3u);
  EXPECT_EQ(table.currentLanguage(), "English") << "the first language is the default";
  for (const char* known : {"English", "Spanish", "French"}) EXPECT_TRUE(table.KnowsLanguage(known)) << known;
  // Names match exactly: a different case or a trailing space makes a language unknown.
  for (const char* unknown : {"german", "english", "", "Spanish "}) {
    EXPECT_FALSE(table.KnowsLanguage(unknown)) << unknown;
  }

  ASSERT_TRUE(table.SetLanguage("French"));
  LogCapture log;
  EXPECT_FALSE(table.SetLanguage("Klingon"));
  EXPECT_EQ(table.currentLanguage(), "French") << "an unknown language is not applied";
  EXPECT_EQ(log.Lines(), 1);
  EXPECT_TRUE(log.Contains("Klingon"));
}

TEST(LocalizationTableTest, TextsFallBackToTheDefaultLanguageThenTheKey) {
  LocalizationTable table;
  ASSERT_TRUE(table.LoadJson(kTable, "inline"));
  ASSERT_TRUE(table.SetLanguage("Spanish"));
  struct Case {
    const char* key;
    const char* expected;
  } cases[] = {
      {"Share Success", "¡Compartido!"},
      {"Only Default", "Default text"},
      {"Not In The Table", "Not In The Table"},
      {"", ""},
  };
  // With Spanish current, "Only Default" falls back to its English text, while a key absent from
  // the table comes back as itself, even when empty.
  for (const Case& c : cases) EXPECT_EQ(table.Get(c.key), c.expected) << c.key;
}

TEST(LocalizationTableTest, ABrokenTableLeavesEnglishAndTheKeys) {
  // One bad entry rejects the whole table. That includes a language listed twice and a text for
  // "Martian", which the languages list does not name.
  const char* broken[] = {
      "not json",
      "[]",
      R"({"strings": {}})",
      R"({"languages": []})",
      R"({"languages": ["English", 3]})",
      R"({"languages": ["English", "English"]})",
      R"({"languages": ["English"], "strings": []})",
      R"({"languages": ["English"], "strings": {"a": "b"}})",
      R"({"languages": ["English"], "strings": {"a": {"English": 1}}})",
      R"({"languages": ["English"], "strings": {"a": {"Martian": "b"}}})",
  };
  for (const char* text : broken) {
    LocalizationTable table;
    // A good table set to Spanish comes first, so the checks below show that a failed load drops
    // the old languages, choice and texts. "¡Compartido!" surviving would fail the last one.
    ASSERT_TRUE(table.LoadJson(kTable, "inline"));
    ASSERT_TRUE(table.SetLanguage("Spanish"));
    LogCapture log;
    EXPECT_FALSE(table.LoadJson(text, "broken.json")) << text;
    EXPECT_EQ(log.Lines(), 1) << text;
    EXPECT_TRUE(log.Contains("broken.json")) << log.Text();
    EXPECT_EQ(table.languages(), std::vector<std::string>{"English"}) << text;
    EXPECT_EQ(table.currentLanguage(), "English") << text;
    EXPECT_EQ(table.Get("Share Success"), "Share Success") << text;
  }
  LocalizationTable missing;
  testing::ScratchFolder emptyAssets;
  Resources::SetRoot(emptyAssets.Path());
  LogCapture log;
  EXPECT_FALSE(missing.Load("Data/Localization"));
  EXPECT_EQ(log.Lines(), 1) << log.Text();
}

TEST(LocalizationTableTest, TheChosenLanguageComesBackAtTheNextStart) {
  testing::ScratchFolder folder;
  std::string error;
  auto store = KeyValueStore::Open(folder / KeyValueStore::kFileName, &error);
  ASSERT_NE(store, nullptr) << error;
  // Prefs gets a raw pointer while this test keeps ownership, so Prefs must be detached before the
  // store is replaced or destroyed.
  Prefs::Use(store.get());
  {
    LocalizationTable first;
    ASSERT_TRUE(first.LoadJson(kTable, "inline"));
    ASSERT_TRUE(first.SetLanguage("French"));
    // The choice has to reach the file here, because the store opened below starts from what is on
    // disk.
    ASSERT_TRUE(Prefs::Save());
  }
  Prefs::Use(nullptr);
  store = KeyValueStore::Open(folder / KeyValueStore::kFileName, &error);
  ASSERT_NE(store, nullptr) << error;
  Prefs::Use(store.get());
  LocalizationTable next;
  ASSERT_TRUE(next.LoadJson(kTable, "inline"));
  EXPECT_EQ(next.currentLanguage(), "French");

  LocalizationTable fewer;  // a later table without that language starts at its default
  // "French" is still the saved choice when this table loads, but the table does not list it, so
  // the default applies.
  ASSERT_TRUE(fewer.LoadJson(R"({"languages": ["English", "Spanish"]})", "inline"));
  EXPECT_EQ(fewer.currentLanguage(), "English");
  Prefs::Use(nullptr);
}

}  // namespace
}  // namespace engine
