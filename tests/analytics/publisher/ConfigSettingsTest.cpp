// The publisher block of the packaged services settings: read as written, and every bad value logged
// with its default kept while the rest still counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/publisher/VelquinSettings.h"
#include "platform/core/log.h"

namespace makeover {
namespace {

TEST(ConfigSettingsTest, TheBlockIsReadAsWritten) {
  engine::LogCapture log;
  // The two raw strings are adjacent literals, so they join into one JSON text.
  // `remoteConfigAddress` stands beside the block to show that a neighbouring key neither disturbs
  // the read nor gets a log line.
  const VelquinSettings s = VelquinSettings::Read(
      R"({"remoteConfigAddress":"","publisher":{"publisherUrl":"https://dwh.example.invalid:8443","gameId":"g-1",)"
      R"("timeoutSeconds":2.5,"trustedCaFile":"certs/ca.pem"}})",
      "test");
  EXPECT_EQ(s.publisherUrl, "https://dwh.example.invalid:8443");
  EXPECT_EQ(s.gameId, "g-1");
  EXPECT_DOUBLE_EQ(s.timeoutSeconds, 2.5);
  EXPECT_EQ(s.trustedCaFile, "certs/ca.pem");
  EXPECT_EQ(log.Lines(), 0) << log.Text();
}

TEST(ConfigSettingsTest, BadValuesAreLoggedAndTheirDefaultsKept) {
  struct Case {
    std::string text, logged;
    std::string url, gameId;
    double timeout;
  };
  // The first two texts spoil the whole document or the whole block, so all three values fall
  // back: "", "makeover" and 60. The others spoil one value and keep its neighbours: with an ftp
  // address the url is dropped to "" while gameId "g" still counts. A negative time-out gets the
  // same log text as one written as a string.
  const std::vector<Case> cases = {
      {"not json", "is not a JSON object", "", "makeover", 60},
      {R"({"publisher":[1]})", "\"publisher\" is not an object", "", "makeover", 60},
      {R"({"publisher":{"publisherUrl":"ftp://x","gameId":"g"}})", "is not an http or https address", "", "g", 60},
      {R"({"publisher":{"publisherUrl":7,"gameId":"g"}})", "publisherUrl is not text", "", "g", 60},
      {R"({"publisher":{"publisherUrl":"http://h","gameId":false}})", "gameId is not text", "http://h", "makeover", 60},
      {R"({"publisher":{"publisherUrl":"http://h","timeoutSeconds":"5"}})", "timeoutSeconds is not a number", "http://h",
       "makeover", 60},
      {R"({"publisher":{"publisherUrl":"http://h","timeoutSeconds":-1}})", "timeoutSeconds is not a number", "http://h",
       "makeover", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh capture for each case, so that the count of one line below covers this text alone.
    engine::LogCapture log;
    const VelquinSettings s = VelquinSettings::Read(c.text, "Services.json");
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    // The second argument of `Read` is the name the log gives the source, so a reader can tell
    // which settings text was bad.
    EXPECT_TRUE(log.Contains("Services.json")) << log.Text();
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_EQ(s.publisherUrl, c.url);
    EXPECT_EQ(s.gameId, c.gameId);
    EXPECT_DOUBLE_EQ(s.timeoutSeconds, c.timeout);
  }
  // No block at all is the defaults, said nothing about.
  engine::LogCapture log;
  EXPECT_EQ(VelquinSettings::Read(R"({"remoteConfigAddress":""})", "x").publisherUrl, "");
  EXPECT_EQ(log.Lines(), 0);
}

}  // namespace
}  // namespace makeover
