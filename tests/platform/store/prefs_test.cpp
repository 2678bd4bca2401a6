/*
 * Checks that the static Prefs calls reach whichever store Use() attached, and what they do with
 * none attached. The fixture owns a real store in a temporary folder and passes Prefs a raw
 * pointer.
 */
#include "platform/store/prefs.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    store_ = KeyValueStore::Open(folder_ / KeyValueStore::kFileName, &error);
    ASSERT_TRUE(store_) << error;
  }
  // The attached pointer outlasts a test, so it is cleared before the fixture destroys the store
  // it points to.
  void TearDown() override { Prefs::Use(nullptr); }

  engine::test::TempFolder folder_;
  std::unique_ptr<KeyValueStore> store_;
};

TEST_F(PrefsTest, ForwardsToTheAttachedStore) {
  Prefs::Use(store_.get());
  Prefs::SetString("savedata", "{}");
  Prefs::SetString("gone", "soon");
  Prefs::DeleteKey("gone");
  EXPECT_EQ(Prefs::GetString("savedata"), "{}");
  EXPECT_TRUE(Prefs::HasKey("savedata"));
  EXPECT_FALSE(Prefs::HasKey("gone"));
  EXPECT_TRUE(Prefs::Save());
  EXPECT_FALSE(store_->HasPendingWrites());
  EXPECT_EQ(store_->GetString("savedata"), "{}");
}

TEST_F(PrefsTest, WithoutAStoreReadsAreEmptyAndWritesDroppedWithOneWarning) {
  store_->SetString("savedata", "stored");
  ASSERT_TRUE(store_->Save());
  Prefs::Use(store_.get());
  Prefs::Use(nullptr);

  LogCapture log;
  EXPECT_EQ(Prefs::GetString("savedata"), "");
  EXPECT_FALSE(Prefs::HasKey("savedata"));
  Prefs::SetString("savedata", "lost");
  Prefs::SetString("savedata", "lost again");
  Prefs::DeleteKey("savedata");
  EXPECT_FALSE(Prefs::Save());
  // Two reads, three dropped writes and a failed Save() share one line.
  EXPECT_EQ(log.Lines(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("savedata")) << log.Text();

  Prefs::Use(store_.get());
  // Writes made while detached are not queued for the store attached later.
  EXPECT_FALSE(store_->HasPendingWrites());
  EXPECT_EQ(Prefs::GetString("savedata"), "stored");
}

}  // namespace
}  // namespace engine
