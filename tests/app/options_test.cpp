#include <gtest/gtest.h>

#include "app/options.h"

namespace makeover {
namespace {

TEST(OptionsTest, ReadsTheCoreOptions) {
  auto r = ParseOptions({"--headless", "--data-dir", "/tmp/d", "--frames", "120", "--seconds", "2.5",
                         "--seed", "7", "--screen", "540x960"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_TRUE(r.options->headless);
  EXPECT_EQ(r.options->dataDir, "/tmp/d");
  EXPECT_EQ(r.options->frames, 120);
  EXPECT_DOUBLE_EQ(r.options->seconds, 2.5);
  EXPECT_EQ(r.options->seed, 7u);
  EXPECT_EQ(r.options->screenWidth, 540);
  EXPECT_EQ(r.options->screenHeight, 960);
}

TEST(OptionsTest, RefusesWhatItDoesNotKnow) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--bogus"},
                                                                {"--frames"},
                                                                {"--frames", "ten"},
                                                                {"--frames", "-3"},
                                                                {"--seconds", "0"},
                                                                {"--screen", "wide"},
                                                                {"--data-dir"},
                                                                {"level", "3"}}) {
    auto r = ParseOptions(args);
    EXPECT_FALSE(r.options) << args[0];
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace
}  // namespace makeover
