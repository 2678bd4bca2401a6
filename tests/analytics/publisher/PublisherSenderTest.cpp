// The sender against a local collector: the reply check, failures in a row and the slower flushes
// (on the test clock), servers that are down, silent, failing, talking garbage or cutting their reply
// off, the 100-record limit, the queue stored at a stop and read back by the next run, damaged stored
// queues, TLS with and without a trusted certificate, the request's headers and the kept-alive
// connection.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "publisher_test_support.h"

namespace makeover::testing {
namespace {

// Shared helpers for the sender tests. All records are ads of one type, so on fresh data their
// apiIds run 0, 1, 2 and so on, and `ApiIds` can tell which of them reached a collector.
class PublisherSenderTest : public PublisherTest {
 protected:
  void AddAds(int n, const std::string& where = "Daily") {
    for (int i = 0; i < n; ++i) DWHLog::Log.AdsLog(AdType::Reward, where);
  }
  /// Moves the clock by `ms` a second at a time, running what falls due.
  void Pass(std::int64_t ms) {
    // Small steps matter: one jump of 30 s would call `RunDue` once at the end and could not show
    // when a flush happened. The last step takes what is left, so 2,500 ms are moved as 1000, 1000
    // and 500.
    for (std::int64_t t = 0; t < ms; t += 1000) {
      clock_->Advance(std::min<std::int64_t>(1000, ms - t));
      Scheduler().RunDue();
    }
  }
  // A set hides repeats, so a test that needs "once each" also checks how many were taken. A post
  // without an apiId adds -1, which makes the comparison fail.
  static std::set<int> ApiIds(const std::vector<Received>& posts) {
    std::set<int> ids;
    for (const auto& p : posts) ids.insert(p.data.value("apiId", -1));
    return ids;
  }
};

TEST(DataWrapperReplyTest, TheSuccessReplyIsSSWhateverTheCaseAndControlCharacters) {
  struct Case {
    const char* reply;
    bool success;
  };
  // Control characters are dropped wherever they stand and the rest is compared without regard to
  // case. A space is not a control character, so "S S" and " SS" fail, and "SS\n\nextra" leaves
  // "SSextra". In "\x01S" the escape ends before the S, which is no hexadecimal digit.
  for (const Case& c : {Case{"SS", true}, Case{"ss\r\n", true}, Case{"Ss\n", true}, Case{"\tS\x01S\r", true},
                        Case{"", false}, Case{"S", false}, Case{"SSS", false}, Case{"S S", false},
                        Case{"OK", false}, Case{" SS", false}, Case{"SS\n\nextra", false}}) {
    EXPECT_EQ(DataWrapper::IsSuccessReply(c.reply), c.success) << '"' << c.reply << '"';
  }
}

TEST_F(PublisherSenderTest, ALowerCaseReplyWithCarriageReturnAndLineFeedIsASuccess) {
  TestCollector collector;
  collector.SetAnswer(TestCollector::Answer::LowerCaseCrLf);
  StartSdk(collector.Url());
  AddAds(2);
  Flush();
  EXPECT_EQ(collector.Count(), 2u);
  EXPECT_EQ(Sender().QueueSize(), 0u);
  // The normal interval shows that the reply was not counted as a failure on the way.
  EXPECT_EQ(Sender().FlushIntervalMs(), MessageSender::kFlushIntervalMs);
}

TEST_F(PublisherSenderTest, ThreeFailuresInARowEndTheFlushAndLaterFlushesWait30Seconds) {
  TestCollector collector;
  collector.SetAnswer(TestCollector::Answer::Status500);
  StartSdk(collector.Url());
  AddAds(5);
  engine::LogCapture log;
  // Stops one second before the first flush is due, so the next step alone brings it.
  Pass(4000);
  EXPECT_EQ(collector.Count(), 0u) << "the first flush comes 5 s after the start";
  Pass(1000);
  EXPECT_EQ(collector.Count(), 3u) << "the flush ended on the third failure";
  EXPECT_EQ(Sender().QueueSize(), 5u) << "nothing lost";
  EXPECT_TRUE(log.Contains("Sending message to server fail counting 3"));
  EXPECT_TRUE(log.Contains("Sending message fail 3 times, slowing the message send duration to 30 sec/flush"));
  EXPECT_EQ(Sender().FlushIntervalMs(), MessageSender::kSlowFlushIntervalMs);
  // The failed ones went to the end, one failure more each.
  const auto queued = Sender().Queued();
  // Records 0, 1 and 2 failed and went to the back, which makes the order 3, 4, 0, 1, 2. The front
  // has not been tried yet and the back has failed once.
  EXPECT_EQ(queued.front().FailCount(), 0);
  EXPECT_EQ(queued.back().FailCount(), 1);

  collector.SetAnswer(TestCollector::Answer::Success);
  // The wait is measured from the flush that failed. 29 s are one step short of the slow interval,
  // and the second after them completes it.
  Pass(29000);
  EXPECT_EQ(collector.Count(), 3u) << "no flush within 30 s of the slowed one";
  Pass(1000);
  // The 3 failed posts of the first flush plus all 5 records now.
  EXPECT_EQ(collector.Count(), 8u);
  EXPECT_EQ(Sender().QueueSize(), 0u);
  EXPECT_EQ(Sender().FlushIntervalMs(), MessageSender::kSlowFlushIntervalMs) << "for the rest of the run";
}

TEST_F(PublisherSenderTest, ASuccessBetweenFailuresStartsTheCountAgain) {
  // Fail, success, fail, success...: never three failures in a row, so one flush takes everything.
  TestCollector collector;
  collector.SetAnswer(TestCollector::Answer::Alternate);
  StartSdk(collector.Url());
  AddAds(4);
  // With records A, B, C, D the posts go: A fails, B passes, C fails, D passes, A fails, C passes,
  // A fails, A passes. That is 8 posts for 4 records, and the count of failures never gets beyond
  // 1.
  Flush();
  EXPECT_EQ(Sender().QueueSize(), 0u);
  EXPECT_EQ(collector.Count(), 8u) << "every other post failed; the failed ones went round again";
  EXPECT_EQ(collector.TakenCount(), 4u);
  EXPECT_EQ(Sender().FlushIntervalMs(), MessageSender::kFlushIntervalMs);
}

// One way for a server to fail. `make` starts the server it needs in one of the two pointers and
// returns its address. The test owns the pointers, so the server lives until the test replaces it;
// for a closed port both stay empty.
struct FailingServer {
  const char* name;
  std::function<std::string(std::unique_ptr<TestCollector>&, std::unique_ptr<SilentServer>&)> make;
};

class FailingServerTest : public PublisherSenderTest, public ::testing::WithParamInterface<FailingServer> {};

TEST_P(FailingServerTest, NothingIsLostAndEveryRecordArrivesOnceTheServerIsBack) {
  std::unique_ptr<TestCollector> collector;
  std::unique_ptr<SilentServer> silent;
  const std::string host = GetParam().make(collector, silent);
  // The short time-out keeps the silent server affordable: three failures end a flush, so it costs
  // about 0.9 s.
  StartSdk(host, /*timeoutSeconds=*/0.3);
  AddAds(6);
  Flush();
  EXPECT_EQ(Sender().QueueSize(), 6u);
  // A second flush meets the same failure with the queue reordered by the first one. Again no
  // record may be lost or doubled.
  Flush();
  EXPECT_EQ(Sender().QueueSize(), 6u);

  // The server comes back (a good one on the same address).
  const int port = std::stoi(host.substr(host.rfind(':') + 1));
  // The old server must let go of its port before the good one can take it, so both possible
  // owners are ended first.
  silent.reset();
  if (collector) collector->Stop();
  collector.reset();
  TestCollector good(port);
  // Had the port not been free, the good server would be somewhere else and the SDK would keep
  // posting to the old address.
  ASSERT_EQ(good.Port(), port);
  // (A loaded machine may make one post outlast the short time-out; it is then retried.)
  for (int i = 0; i < 5 && Sender().QueueSize() > 0; ++i) Flush();
  EXPECT_EQ(Sender().QueueSize(), 0u);
  EXPECT_EQ(good.TakenCount(), 6u);
  // Six taken and six different ids together rule out both a lost record and a doubled one. The
  // set alone would hide a repeat.
  EXPECT_EQ(ApiIds(good.Posts()), (std::set<int>{0, 1, 2, 3, 4, 5})) << "each record once";
}

// The kinds of failure differ in where the exchange breaks: no connection, no reply, or a reply
// that must not count as success. The name of each row becomes the name of its test.
INSTANTIATE_TEST_SUITE_P(
    Sender, FailingServerTest,
    ::testing::Values(
        FailingServer{"Down", [](auto&, auto&) { return "http://127.0.0.1:" + std::to_string(ClosedPort()); }},
        FailingServer{"NeverAnswers",
                      [](auto&, std::unique_ptr<SilentServer>& s) {
                        s = std::make_unique<SilentServer>();
                        return s->Url();
                      }},
        FailingServer{"Answers500",
                      [](std::unique_ptr<TestCollector>& c, auto&) {
                        c = std::make_unique<TestCollector>();
                        c->SetAnswer(TestCollector::Answer::Status500);
                        return c->Url();
                      }},
        FailingServer{"AnswersGarbage",
                      [](std::unique_ptr<TestCollector>& c, auto&) {
                        c = std::make_unique<TestCollector>();
                        c->SetAnswer(TestCollector::Answer::Garbage);
                        return c->Url();
                      }},
        FailingServer{"ClosesMidReply",
                      [](std::unique_ptr<TestCollector>& c, auto&) {
                        c = std::make_unique<TestCollector>();
                        c->SetAnswer(TestCollector::Answer::CutOff);
                        return c->Url();
                      }},
        FailingServer{"AnswersTooMuch",
                      [](std::unique_ptr<TestCollector>& c, auto&) {
                        c = std::make_unique<TestCollector>();
                        c->SetAnswer(TestCollector::Answer::Huge);
                        return c->Url();
                      }}),
    [](const ::testing::TestParamInfo<FailingServer>& info) { return info.param.name; });

TEST_F(PublisherSenderTest, OneHundredAndFiftyRecordsQueuedWhileDownArriveAsTheNewestHundred) {
  const int port = ClosedPort();
  StartSdk("http://127.0.0.1:" + std::to_string(port), 0.3);
  AddAds(150);
  // The limit holds while records are being added: each one beyond 100 pushes out the oldest, so
  // ids 0 to 49 are gone before anything is sent.
  EXPECT_EQ(Sender().QueueSize(), 100u);
  Flush();
  // Failed posts move to the back of the full queue without costing it a record.
  EXPECT_EQ(Sender().QueueSize(), 100u);
  TestCollector good(port);
  ASSERT_EQ(good.Port(), port);
  // One flush is normally enough. The others are for a slow machine on which a post outlasts the
  // 0.3 s.
  for (int i = 0; i < 3 && Sender().QueueSize() > 0; ++i) Flush();
  std::set<int> expected;
  // 150 records less the 100 kept leaves 50 as the first id expected.
  for (int id = 50; id < 150; ++id) expected.insert(id);
  EXPECT_EQ(ApiIds(good.Posts()), expected);
  EXPECT_EQ(good.TakenCount(), 100u);
}

TEST_F(PublisherSenderTest, TheQueueStoredAtAStopIsSentAfterARestart) {
  TestCollector collector;
  collector.SetAnswer(TestCollector::Answer::Status500);
  StartSdk(collector.Url());
  AddAds(4);
  // Opened just before the stop, since the line looked for is the one the stop writes when it
  // stores the queue.
  engine::LogCapture log;
  VelquinMain::RaiseGameStop();
  // With logging switched off there may be no such line, so the text is required only when it is
  // on. The stored value below is checked either way.
  EXPECT_TRUE(log.Contains("Unsent requests Save success : 4 requests") || !engine::Log::Enabled());
  EXPECT_TRUE(Data().GetString(MessageSender::CachedRequestList));
  // The app is killed after the stop: nothing more is stored.
  PublisherSdk::Shutdown();
  // Clears the start-up state, so that the next `StartSdk` behaves like a new process over the
  // same data folder.
  VelquinMain::ResetForTests();

  collector.SetAnswer(TestCollector::Answer::Success);
  StartSdk(collector.Url());
  // The four come from storage alone, as the first sender and its queue are gone.
  EXPECT_EQ(Sender().QueueSize(), 4u);
  Flush();
  EXPECT_EQ(collector.TakenCount(), 4u);
  EXPECT_EQ(ApiIds(collector.Posts()), (std::set<int>{0, 1, 2, 3}));
}

TEST_F(PublisherSenderTest, AContinueAfterAStopDoesNotQueueTheStoredRecordsTwice) {
  StartSdk("");
  AddAds(3);
  VelquinMain::RaiseGameStop();
  VelquinMain::RaiseGameContinue();
  // The records are still in memory while the same three lie in storage. A continue that simply
  // read the stored text would end with 6.
  EXPECT_EQ(Sender().QueueSize(), 3u);
}

TEST_F(PublisherSenderTest, AContinueReadsAQueueSomeoneElseStored) {
  StartSdk("");
  AddAds(2);
  VelquinMain::RaiseGameStop();
  // Written in the sender's own stored form, so the text is a valid queue that differs from what
  // the stop stored. That difference is what makes the continue read it.
  const std::string other = MessageSender::WriteStoredQueue({DataWrapper("DwhAdLog", "/ads-log", R"({"apiId":77})")});
  Data().SetString(MessageSender::CachedRequestList, other);
  VelquinMain::RaiseGameContinue();
  auto queued = Sender().Queued();
  // The one foreign record plus the two still in memory.
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued.front().Data, R"({"apiId":77})") << "read in front of what waits";
}

TEST_F(PublisherSenderTest, WithNoHostRecordsStayQueuedAndStoredAndTheLogSaysSoOnce) {
  engine::LogCapture log;
  StartSdk("");
  AddAds(120);
  Flush();
  Flush();
  EXPECT_EQ(Sender().QueueSize(), 100u);
  std::size_t said = 0;
  // Counts the occurrences by searching again one character after each hit. A plain `Contains`
  // would not notice the message being repeated by the second flush.
  for (std::size_t at = log.Text().find("no data-warehouse host"); at != std::string::npos;
       at = log.Text().find("no data-warehouse host", at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << log.Text();
  // Ends the first run with the queue in storage, which is the sole source of the hundred records
  // the second run sends.
  EndRun();

  // A later run with a host sends the stored hundred there.
  TestCollector collector;
  StartSdk(collector.Url());
  EXPECT_EQ(Sender().QueueSize(), 100u);
  Flush();
  EXPECT_EQ(collector.TakenCount(), 100u);
  // The records were made without a host. The address is completed in the run that sends them, and
  // the path is unchanged.
  EXPECT_EQ(collector.Posts()[0].path, "/ads-log");
}

struct DamagedQueue {
  const char* name;
  std::string text;
};

class DamagedQueueTest : public PublisherSenderTest, public ::testing::WithParamInterface<DamagedQueue> {};

TEST_P(DamagedQueueTest, IsLoggedKeptAsideAndReplacedByAnEmptyQueue) {
  {
    // The inner block closes the data before the SDK opens the same folder, so two owners never
    // write to it at once.
    std::string error;
    std::filesystem::create_directories(dir_ / "data");
    auto data = PublisherData::Open(dir_ / "data", &error);
    ASSERT_TRUE(data) << error;
    data->SetString(MessageSender::CachedRequestList, GetParam().text);
    // A sequence number is planted beside the bad queue, to show that setting the queue aside does
    // not reset its neighbours.
    data->SetInt("DwhAdLogapp_id", 9);
  }
  engine::LogCapture log;
  StartSdk("");
  EXPECT_TRUE(log.Contains("the stored unsent requests are unreadable")) << log.Text();
  EXPECT_EQ(Sender().QueueSize(), 0u);
  // The unreadable text is moved to its own key character for character, so it can still be
  // examined.
  EXPECT_EQ(Data().GetString(MessageSender::kUnreadableKey), GetParam().text);
  // An empty list replaces the bad text, so the next start reads a valid queue and does not report
  // the same damage again.
  EXPECT_EQ(Data().GetString(MessageSender::CachedRequestList), "[]");
  EXPECT_EQ(Data().GetInt("DwhAdLogapp_id"), 9) << "the rest of the data is untouched";
  AddAds(1);
  // The planted 9 is the last number used, so the next ad record gets 10.
  EXPECT_EQ(QueuedRecords().at(0)["apiId"], 10);
}

// Builds n valid records in the stored form. With 101 the single thing wrong is the number, one
// above the limit of 100.
std::string ManyRequests(int n) {
  std::vector<DataWrapper> list;
  for (int i = 0; i < n; ++i) list.emplace_back("DwhAdLog", "/ads-log", R"({"apiId":1})");
  return MessageSender::WriteStoredQueue(list);
}

// Each text breaks a single rule, and one broken entry is enough to refuse the whole queue.
// "Oversized" is a valid empty list padded with spaces to `kMaxStoredBytes` + 2 bytes, so nothing
// but the size can refuse it.
INSTANTIATE_TEST_SUITE_P(
    Sender, DamagedQueueTest,
    ::testing::Values(DamagedQueue{"NotJson", "[{\"MessageType\": \"DwhAdLog\", "},
                      DamagedQueue{"NotAList", R"({"MessageType":"DwhAdLog"})"},
                      DamagedQueue{"NotObjects", "[1, 2]"},
                      DamagedQueue{"UnknownType", R"([{"MessageType":"Evil","URL":"/x","Data":"{}"}])"},
                      DamagedQueue{"DataNotARecord", R"([{"MessageType":"DwhAdLog","URL":"/ads-log","Data":"[]"}])"},
                      DamagedQueue{"NoAddress", R"([{"MessageType":"DwhAdLog","Data":"{}"}])"},
                      DamagedQueue{"NegativeFailures",
                                   R"([{"MessageType":"DwhAdLog","URL":"/a","Data":"{}","failCount":-1}])"},
                      DamagedQueue{"MoreThanAHundred", ManyRequests(101)},
                      DamagedQueue{"Oversized", "[" + std::string(MessageSender::kMaxStoredBytes, ' ') + "]"}),
    [](const ::testing::TestParamInfo<DamagedQueue>& info) { return info.param.name; });

TEST_F(PublisherSenderTest, TheStoredFormReadsBackWhatWasWritten) {
  // One record has failures and a full address, the other has neither but holds a letter of two
  // bytes. Both forms must survive the round trip.
  std::vector<DataWrapper> list = {DataWrapper("DwhAdLog", "http://h/ads-log", R"({"a":1})", 2),
                                   DataWrapper("DwhSessionLog", "/session-log", R"({"b":"é"})")};
  std::string why;
  auto back = MessageSender::ReadStoredQueue(MessageSender::WriteStoredQueue(list), &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, list);
  EXPECT_EQ((*back)[0].FailCount(), 2);
}

TEST_F(PublisherSenderTest, TheRequestCarriesOnlyItsOwnHeadersAndOneConnectionServesAFlush) {
  TestCollector collector;
  StartSdk(collector.Url());
  AddAds(5);
  Flush();
  const auto posts = collector.Posts();
  ASSERT_EQ(posts.size(), 5u);
  std::set<std::string> names;
  for (const auto& [k, v] : posts[0].headers) names.insert(k);
  // The set is compared whole, so a header that the HTTP library adds by itself would fail the
  // test just as a missing one would.
  EXPECT_EQ(names, (std::set<std::string>{"Host", "User-Agent", "Content-Type", "Content-Length"}));
  EXPECT_EQ(posts[0].headers.find("User-Agent")->second, "Makeover/1.2.3 VelquinSDK/2.2.3");
  EXPECT_EQ(posts[0].headers.find("Content-Type")->second, "application/json");
  // A new connection would normally come from another client port, so one distinct port over five
  // posts means the connection was kept.
  std::set<std::string> ports;
  for (const auto& p : posts) ports.insert(p.remotePort);
  EXPECT_EQ(ports.size(), 1u) << "the flush kept one connection";
}

TEST_F(PublisherSenderTest, ATlsServerWithItsOwnCertificateIsRefusedUnlessTrusted) {
  const std::string cert = std::string(MO_TEST_FIXTURES) + "/publisher/collector-cert.pem";
  const std::string key = std::string(MO_TEST_FIXTURES) + "/publisher/collector-key.pem";
  TestCollector tls(0, cert.c_str(), key.c_str());
  // Port 0 asks the system for a free one. A positive number means the server loaded its
  // certificate and key and is listening.
  ASSERT_GT(tls.Port(), 0);
  StartSdk(tls.Url("https"));
  AddAds(2);
  engine::LogCapture log;
  Flush();
  // The refusal happens in the TLS handshake, before a record is handed over, so the two stay
  // queued like after any other failed post.
  EXPECT_EQ(tls.TakenCount(), 0u) << "the certificate is not trusted by the system";
  EXPECT_EQ(Sender().QueueSize(), 2u);
  EndRun();

  PublisherSettings trusted = Settings(tls.Url("https"));
  // The server's own certificate serves as the trusted one. Nothing else differs from the first
  // run, so it alone explains the success.
  trusted.caFile = cert;
  StartSdk(trusted);
  EXPECT_EQ(Sender().QueueSize(), 2u);
  Flush();
  EXPECT_EQ(tls.TakenCount(), 2u);
  EXPECT_EQ(Sender().QueueSize(), 0u);
}

TEST_F(PublisherSenderTest, TheSchedulerThreadFlushesOnItsOwn) {
  TestCollector collector;
  auto settings = Settings(collector.Url());
  // The thread is switched on here instead of the test calling for the flush itself, so nothing
  // below may rely on the send being finished when a call returns.
  settings.schedulerThread = true;
  StartSdk(settings);
  AddAds(3);
  // The hand-moved clock says when: five seconds on, the thread flushes within its next look.
  clock_->Advance(5000);
  // Looks every 10 ms and leaves as soon as the three have arrived. The limit of 400 rounds, about
  // 4 s of real time, keeps a broken thread from hanging the test.
  for (int i = 0; i < 400 && collector.TakenCount() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(collector.TakenCount(), 3u);
}

}  // namespace
}  // namespace makeover::testing

namespace makeover::testing {
namespace {

TEST_F(PublisherSenderTest, SendNowPostsOutsideTheQueueAndThrowsWhenItFails) {
  TestCollector collector;
  StartSdk(collector.Url());
  const DataWrapper wrapper("DwhSessionLog", "/session-log", R"({"sessionTime":0})");
  // Returning without an exception is the sign of success, and the count below confirms that the
  // post was made before the call returned.
  Sender().SendNow(wrapper);
  EXPECT_EQ(collector.TakenCount(), 1u);
  EXPECT_EQ(Sender().QueueSize(), 0u);
  collector.SetAnswer(TestCollector::Answer::Status500);
  // The two exceptions tell the failures apart: here the server answered but not with success,
  // while after `Stop` there is no server to answer.
  EXPECT_THROW(Sender().SendNow(wrapper), DwhRejectedException);
  collector.Stop();
  EXPECT_THROW(Sender().SendNow(wrapper), DwhNetworkException);
  EXPECT_EQ(Sender().QueueSize(), 0u) << "not queued for a retry";
}

}  // namespace
}  // namespace makeover::testing
