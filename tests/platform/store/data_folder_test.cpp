/*
 * Checks how the data folder is chosen and created. The default follows environment variables, Set
 * overrides it until it is given an empty path, and Ensure creates the current folder. Both the
 * override and the environment are shared by the whole process, so the fixture and ScopedEnv undo
 * their changes when a test ends.
 */
#include "platform/store/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "platform/core/log.h"
#include "platform/store/file_io.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

// Sets or unsets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // A null value unsets the variable, while "" sets it to empty. Only the name's pointer is kept,
  // so the name must outlive this object; the tests pass literals.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied at once, because the text getenv returns may change when the
    // variable is set. An empty optional records that the variable was not set.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A null variable means unset, which is a separate case from the empty string.
struct DefaultCase {
  const char* name;
  const char* xdgDataHome;
  const char* home;
  const char* expected;
};
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.name; }

class DataFolderDefaultTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DataFolderDefaultTest, FollowsTheEnvironment) {
  ScopedEnv xdg("XDG_DATA_HOME", GetParam().xdgDataHome);
  ScopedEnv home("HOME", GetParam().home);
  LogCapture log;  // the last case warns about the fallback
  EXPECT_EQ(DataFolder::Default(), std::filesystem::path(GetParam().expected));
}

// An empty or relative XDG_DATA_HOME is ignored in favour of HOME. With neither variable set, the
// result is a path relative to the working directory.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderDefaultTest,
    ::testing::Values(DefaultCase{"XdgSet", "/xdg/data", "/home/p", "/xdg/data/makeover"},
                      DefaultCase{"XdgEmpty", "", "/home/p", "/home/p/.local/share/makeover"},
                      DefaultCase{"XdgUnset", nullptr, "/home/p", "/home/p/.local/share/makeover"},
                      DefaultCase{"XdgRelative", "data", "/home/p", "/home/p/.local/share/makeover"},
                      DefaultCase{"NothingSet", nullptr, nullptr, ".makeover"}),
    [](const auto& info) { return std::string(info.param.name); });

class DataFolderTest : public ::testing::Test {
 protected:
  // Runs after failed assertions too, so a folder chosen by one test never reaches the next.
  void TearDown() override { DataFolder::Set({}); }
  engine::test::TempFolder temp_;
};

TEST_F(DataFolderTest, SetReplacesTheDefaultUntilCleared) {
  ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
  DataFolder::Set(temp_ / "chosen");
  EXPECT_EQ(DataFolder::Get(), temp_ / "chosen");
  DataFolder::Set({});
  EXPECT_EQ(DataFolder::Get(), std::filesystem::path("/xdg/data/makeover"));
}

TEST_F(DataFolderTest, EnsureMakesNestedFolders) {
  DataFolder::Set(temp_ / "a" / "b" / "makeover");
  std::string error;
  ASSERT_TRUE(DataFolder::Ensure(&error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(temp_ / "a" / "b" / "makeover"));
  EXPECT_TRUE(DataFolder::Ensure(&error)) << "an existing folder is fine: " << error;
}

TEST_F(DataFolderTest, EnsureFailsWhenAFileIsInTheWay) {
  ASSERT_TRUE(WriteAllText(temp_ / "makeover", "a file"));
  // A regular file already holds the name, so no folder can be made there, and the error has to
  // mention the full path.
  DataFolder::Set(temp_ / "makeover");
  std::string error;
  EXPECT_FALSE(DataFolder::Ensure(&error));
  EXPECT_NE(error.find((temp_ / "makeover").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
