/*
 * Drives Browser::OpenURL through a launcher that records argument lists, so the tests can inspect
 * what would be started without starting it. An accepted address ends up in the log when headless,
 * and otherwise at the launcher as part of an argument list. The headless flag, the launcher and
 * the list behind Browser::Opened() are shared by the whole process, so the fixture resets them
 * around each test. The last test drops the recorder and lets the built-in launcher run a script
 * found on PATH.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/browser.h"
#include "services_fixture.h"

namespace engine {
namespace {

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Browser::ClearOpened();
    // The lambda captures this fixture, so it must not stay installed after the test; TearDown
    // swaps it for an empty launcher. Returning true reports a successful start.
    Browser::SetLauncher([this](const std::vector<std::string>& argv) {
      launches_.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    Application::SetHeadless(true);
    Browser::SetLauncher({});
    Browser::ClearOpened();
  }
  std::vector<std::vector<std::string>> launches_;
};

TEST_F(BrowserTest, HeadlessOnlyLogs) {
  Application::SetHeadless(true);
  LogCapture log;
  EXPECT_TRUE(Browser::OpenURL("https://store.test/apps?id=com.makeover.game"));
  EXPECT_TRUE(launches_.empty()) << "nothing is started headless";
  EXPECT_EQ(Browser::Opened(), std::vector<std::string>{"https://store.test/apps?id=com.makeover.game"});
  EXPECT_TRUE(log.Contains("https://store.test/apps?id=com.makeover.game")) << log.Text();
}

TEST_F(BrowserTest, AWindowHandsTheAddressOverAsOneArgument) {
  Application::SetHeadless(false);
  // Quotes, backticks, a pipe, a semicolon and $(...) all mean something to a shell, so the
  // address has to stay a single, unchanged argv element.
  const std::string tricky = "https://a.test/?q=$(touch%20x);b=`id`&c='d'|e";
  for (const std::string& url : {std::string("market://details?id=com.makeover.game"), tricky}) {
    ASSERT_TRUE(Browser::OpenURL(url)) << url;
    EXPECT_EQ(launches_.back(), (std::vector<std::string>{"xdg-open", url}));
  }
  EXPECT_EQ(launches_.size(), 2u);
}

TEST_F(BrowserTest, OnlyWebAndStoreAddressesAreAccepted) {
  Application::SetHeadless(false);
  for (const char* ok : {"https://a.test/x", "HTTP://A.TEST", "http://a", "market://details?id=x"}) {
    EXPECT_TRUE(Browser::IsAllowed(ok)) << ok;
  }
  // The last entry has an accepted scheme and 3008 plain characters in all, so its length alone
  // gets it refused.
  const std::string refused[] = {
      "javascript:alert(1)",
      "JavaScript://%0aalert(1)",
      "file:///etc/passwd",
      "data:text/html,x",
      "",
      "https://",
      "http:///path",
      "https://a b",
      "https://a\nb",
      "-https://a.test",
      "a.test/page",
      "market:details",
      "https://a.test/\xc3\xa9",
      std::string(3000, 'h').insert(0, "https://"),
  };
  for (const std::string& url : refused) {
    LogCapture log;
    EXPECT_FALSE(Browser::OpenURL(url)) << url;
    EXPECT_EQ(log.Lines(), 1) << url;
    EXPECT_TRUE(log.Contains("refused")) << log.Text();
    EXPECT_EQ(log.Text().find('\n'), log.Text().size() - 1) << "one line, whatever the address holds";
  }
  EXPECT_TRUE(launches_.empty());
  EXPECT_TRUE(Browser::Opened().empty());
}

TEST_F(BrowserTest, TheRealOpenerGetsTheAddressUntouched) {
  // A stand-in "xdg-open" first on PATH writes down its arguments; no shell ever sees the address.
  testing::ScratchFolder bin;
  const auto record = bin / "args.txt";
  // The script writes the argument count and first argument to a temporary name, then renames it,
  // so the polling loop never finds a half-written record.
  testing::WriteText(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + record.string() +
                                           ".tmp\"\n"
                                           "mv \"" +
                                           record.string() + ".tmp\" \"" + record.string() + "\"\n");
  chmod((bin / "xdg-open").c_str(), 0755);
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin.Path().string() + ":" + oldPath).c_str(), 1);
  Browser::SetLauncher({});
  Application::SetHeadless(false);

  const std::string url = "https://a.test/?q=$(touch%20" + (bin / "pwned").string() + ")";
  EXPECT_TRUE(Browser::OpenURL(url));
  // OpenURL may return before the script has run, so this waits up to 500 x 10 ms, five seconds,
  // for the record.
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(testing::ReadText(record), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(bin / "pwned"));
}

}  // namespace
}  // namespace engine
