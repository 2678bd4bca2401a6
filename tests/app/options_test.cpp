/*
 * Feeds argument lists straight to ParseOptions and checks both shapes of its result: options that
 * can be read, or no options and an error text saying why. The last test runs one sample per
 * option against KnownOptions, which holds the parser, the help text and the usage line to the
 * same list. The argument lists leave out the program's own name, and nothing is carried from one
 * parse to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"

namespace makeover {
namespace {

TEST(OptionsTest, ReadsTheCoreOptions) {
  // Values are elements of their own, not joined to the name with "=". The single text "540x960"
  // has to fill both screenWidth and screenHeight.
  auto r = ParseOptions({"--headless", "--data-dir", "/tmp/d", "--frames", "120", "--seconds", "2.5",
                         "--seed", "7", "--screen", "540x960"});
  // ASSERT rather than EXPECT, because the checks below read through r.options, which holds
  // nothing after a refusal.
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
  // The rows differ in why they are refused: an unknown name, an option with no value after it, a
  // value that is no number or out of range (-3 frames, 0 seconds), a consent word that is not
  // taken, an address with the wrong scheme or nothing behind it, and a bare word without dashes.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--bogus"},
                                                                {"--frames"},
                                                                {"--frames", "ten"},
                                                                {"--frames", "-3"},
                                                                {"--seconds", "0"},
                                                                {"--screen", "wide"},
                                                                {"--data-dir"},
                                                                {"--remote-config", "ftp://host/rc.json"},
                                                                {"--remote-config", "file:"},
                                                                {"--consent", "policy"},
                                                                {"--consent", "yes"},
                                                                {"--consent"},
                                                                {"--publisher-url", "file:/tmp/x"},
                                                                {"--publisher-url", "https://"},
                                                                {"level", "3"}}) {
    auto r = ParseOptions(args);
    EXPECT_FALSE(r.options) << args[0];
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(OptionsTest, HelpIsAskedForEitherWayAndAnsweredWhateverFollows) {
  // The last two rows would be refused without the help: --bogus is unknown and --frames has no
  // value. They pass because nothing after the help is judged.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"--headless", "-h"}, {"--help", "--bogus"}, {"-h", "--frames"}}) {
    auto r = ParseOptions(args);
    ASSERT_TRUE(r.options) << args[0] << ": " << r.error;
    EXPECT_TRUE(r.options->help) << args[0];
  }
  EXPECT_FALSE(ParseOptions({"--headless"}).options->help);
  EXPECT_FALSE(ParseOptions({"--bogus", "--help"}).options) << "what comes before it is still read";
}

// Every option the game takes, with what it does to the options. A new option gets a row here.
TEST(OptionsTest, EveryOptionIsReadAndHasItsLineInTheHelp) {
  // args[0] must be the long name exactly as KnownOptions gives it, since the loop below finds the
  // row by it.
  struct Case {
    std::vector<std::string> args;
    std::function<bool(const Options&)> took;
  };
  // A sample value has to differ from the default of its field, or the check would hold even if
  // the option were ignored.
  const std::vector<Case> cases = {
      {{"--help"}, [](const Options& o) { return o.help; }},
      {{"--headless"}, [](const Options& o) { return o.headless; }},
      {{"--screen", "720x1280"},
       [](const Options& o) { return o.screenGiven && o.screenWidth == 720 && o.screenHeight == 1280; }},
      {{"--data-dir", "/tmp/d"}, [](const Options& o) { return o.dataDir == "/tmp/d"; }},
      {{"--assets", "/tmp/a"}, [](const Options& o) { return o.assetsDir == "/tmp/a"; }},
      {{"--frames", "3"}, [](const Options& o) { return o.frames == 3; }},
      {{"--seconds", "1.5"}, [](const Options& o) { return o.seconds == 1.5; }},
      {{"--seed", "9"}, [](const Options& o) { return o.seed == 9u; }},
      {{"--now", "2024-05-01T10:00:00"}, [](const Options& o) { return o.now == "2024-05-01T10:00:00"; }},
      {{"--level", "4"}, [](const Options& o) { return o.level == 4; }},
      {{"--autoplay", "2"}, [](const Options& o) { return o.autoplay == 2; }},
      {{"--autoplay-menu"}, [](const Options& o) { return o.autoplayMenu; }},
      {{"--demo"}, [](const Options& o) { return o.demo; }},
      {{"--screenshot", "shot.png"}, [](const Options& o) { return o.screenshot == "shot.png"; }},
      {{"--contact-sheet", "sheets"}, [](const Options& o) { return o.contactSheet == "sheets"; }},
      {{"--print-save"}, [](const Options& o) { return o.printSave; }},
      {{"--hack"}, [](const Options& o) { return o.hack; }},
      {{"--debug"}, [](const Options& o) { return o.debug; }},
      {{"--remote-config", "http://127.0.0.1:8080/rc.json"},
       [](const Options& o) { return o.remoteConfig == "http://127.0.0.1:8080/rc.json"; }},
      {{"--consent", "required"}, [](const Options& o) { return o.consent == "required"; }},
      {{"--publisher-url", "http://127.0.0.1:8090"},
       [](const Options& o) { return o.publisherUrl == "http://127.0.0.1:8090"; }},
      {{"--ads", "late-reward"}, [](const Options& o) { return o.ads == "late-reward"; }},
  };
  const std::string help = HelpText();
  std::vector<std::string> lines;
  // Cuts the help into lines, with or without a final newline. For "ab\ncd" it takes 0 to 2, then
  // 3 to 5, where the missing newline is replaced by the size; start becomes 6 and the loop ends.
  for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    if (end == std::string::npos) end = help.size();
    lines.push_back(help.substr(start, end - start));
  }
  for (const OptionInfo& option : KnownOptions()) {
    std::string name(option.name);
    SCOPED_TRACE(name);
    auto row = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.args[0] == name; });
    ASSERT_NE(row, cases.end()) << "an option without a row in this test";
    auto r = ParseOptions(row->args);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(row->took(*r.options));
    // The name alone must fail here, so an option cannot quietly fall back to a default when its
    // value is forgotten.
    if (!option.value.empty()) {
      EXPECT_FALSE(ParseOptions({name}).options) << "its value is required";
    }
    // Its line: "  [-h, ]--name [VALUE]   what it does".
    std::string label = (option.shortName.empty() ? "" : std::string(option.shortName) + ", ") + name +
                        (option.value.empty() ? "" : " " + std::string(option.value));
    int found = 0;
    for (const std::string& line : lines) {
      // A search from position 0 tests how the line begins, so an option mentioned inside
      // another's description is not counted. The blank after the label keeps a longer name with
      // the same beginning from matching.
      if (line.rfind("  " + label + " ", 0) != 0) continue;
      ++found;
      // An empty help text would be found in any line, so its length is checked as well.
      EXPECT_GT(option.help.size(), 10u);
      EXPECT_NE(line.find(option.help), std::string::npos);
    }
    EXPECT_EQ(found, 1) << help;
    EXPECT_NE(Usage().find("[" + name), std::string::npos);
  }
  // The loop proved that the known options have rows; equal counts then leave no row over.
  EXPECT_EQ(KnownOptions().size(), cases.size()) << "a row for an option the parser does not read";
}

}  // namespace
}  // namespace makeover
