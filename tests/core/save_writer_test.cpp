// The writer thread that commits the saved record: the newest text wins, nothing handed over is lost
// at a flush or when the writer goes.

#include "core/SaveWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/store/key_value_store.h"
#include "support/temp_folder.h"

namespace makeover {
namespace {

class SaveWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    store_ = engine::KeyValueStore::Open(folder_.Path() / "prefs.sqlite", &error);
    ASSERT_TRUE(store_) << error;
  }
  // Closes the first store before opening the file again, so the test reads what reached the disk.
  // The writer must be finished with the old pointer by then, through Flush or its destructor.
  std::unique_ptr<engine::KeyValueStore> Reopened() {
    store_.reset();
    std::string error;
    return engine::KeyValueStore::Open(folder_.Path() / "prefs.sqlite", &error);
  }
  // Declared before the store, so it is destroyed after it and the database is closed before its
  // folder goes.
  engine::test::TempFolder folder_;
  std::unique_ptr<engine::KeyValueStore> store_;
};

TEST_F(SaveWriterTest, TextsHandedOverQuicklyEndWithTheNewestOnDisk) {
  SaveWriter writer;
  for (int i = 0; i < 200; ++i) writer.Submit(store_.get(), "savedata", "text " + std::to_string(i));
  writer.Flush();
  // How many texts are skipped depends on thread timing, so only the bounds are fixed: one commit
  // at least, one per text at most.
  EXPECT_GE(writer.Commits(), 1u);
  EXPECT_LE(writer.Commits(), 200u) << "texts waiting behind a commit are replaced, not queued";
  EXPECT_EQ(writer.Failures(), 0u);
  EXPECT_FALSE(store_->HasPendingWrites());
  auto again = Reopened();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetString("savedata"), "text 199");
}

// The inner block ends the writer without a Flush, so its destructor alone must commit "last".
TEST_F(SaveWriterTest, AWriterThatGoesCommitsWhatIsWaiting) {
  {
    SaveWriter writer;
    writer.Submit(store_.get(), "savedata", "first");
    writer.Submit(store_.get(), "savedata", "last");
  }
  auto again = Reopened();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetString("savedata"), "last");
}

// Waiting for a commit that never comes would hang here.
TEST_F(SaveWriterTest, FlushWithNothingHandedOverReturnsAtOnce) {
  SaveWriter writer;
  writer.Flush();
  EXPECT_EQ(writer.Commits(), 0u);
}

}  // namespace
}  // namespace makeover
