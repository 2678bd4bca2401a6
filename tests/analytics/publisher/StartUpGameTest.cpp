// The game itself against the collector: a headless run of one level with --publisher-url delivers
// its level record, the session of its quit, its retention day and its A/B request; the next run of
// the same installation goes on numbering (the session id one higher, the level record's apiId 1).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "collector_server.h"
#include "sdk_fixture.h"

// Runs the built game twice as a child process against a collector living in the test process,
// then checks the collector's database with SQL. RunGame blocks until the child has exited, so
// each query sees what that run delivered by its end. Both runs get the same arguments and data
// folder, and that folder is what carries the numbering from one to the next. The test exists only
// when MO_GAME_BIN is defined.
extern char** environ;

namespace makeover {
namespace {

#ifdef MO_GAME_BIN
int RunGame(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string bin = MO_GAME_BIN;
  // posix_spawn takes arrays of mutable char pointers ended by a null. They point into bin and the
  // string vectors, which must stay unchanged until the spawn.
  argv.push_back(bin.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  // This is the child's whole environment, as nothing is inherited; the dummy drivers let it run
  // without a screen or sound device.
  std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly. A failed start, a failed wait and a death by
  // signal all become -1, which no exit status can equal.
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(StartUpGameTest, AHeadlessRunDeliversItsRecordsAndTheNextRunGoesOnNumbering) {
  const auto dir = std::filesystem::temp_directory_path() / ("mo-sdk-game-" + std::to_string(::getpid()));
  // Data left by an earlier run would shift the ids and row counts expected below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  collector::CollectorSettings settings;
  settings.dbPath = (dir / "collector.sqlite").string();
  collector::CollectorServer server(settings);
  ASSERT_TRUE(server.Start()) << server.Error();
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port());
  const std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(), "--autoplay", "1",
                                         "--publisher-url", url};
  // Asserted, since the queries below mean nothing if the game did not finish normally.
  ASSERT_EQ(RunGame(args), 0);
  const auto db = dir / "collector.sqlite";
  auto levels = testing::QueryDb(db, "SELECT apiId, level, status, gameId FROM DwhLevelLog");
  ASSERT_EQ(levels.size(), 1u) << "the last flush at the quit delivered it";
  // QueryDb hands every column back as text, so numbers are compared as strings.
  EXPECT_EQ(levels[0], (std::vector<std::string>{"0", "1", "Pass", "makeover"}));
  auto sessions = testing::QueryDb(db, "SELECT sessionId, gameMode FROM DwhSessionLog");
  ASSERT_EQ(sessions.size(), 1u) << "the quit is a stop: its session record";
  EXPECT_EQ(sessions[0][1], "USER_TOTAL_TIME");
  EXPECT_EQ(testing::QueryDb(db, "SELECT day FROM DwhRetentionLog").size(), 1u);
  auto requests = testing::QueryDb(db, "SELECT gameId FROM AbRequest");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0][0], "makeover");

  ASSERT_EQ(RunGame(args), 0);
  // Ordered by row id so that index 1 is the second run's record.
  levels = testing::QueryDb(db, "SELECT apiId FROM DwhLevelLog ORDER BY id");
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[1][0], "1");
  sessions = testing::QueryDb(db, "SELECT sessionId FROM DwhSessionLog ORDER BY id");
  ASSERT_EQ(sessions.size(), 2u);
  // Only the step between the two runs is checked, not the first id's own value.
  EXPECT_EQ(std::stoi(sessions[1][0]), std::stoi(sessions[0][0]) + 1);
  EXPECT_EQ(testing::QueryDb(db, "SELECT day FROM DwhRetentionLog").size(), 1u) << "the same day: no second record";
  // Stopped before the folder holding its database is removed.
  server.Stop();
  std::filesystem::remove_all(dir);
}
#endif

}  // namespace
}  // namespace makeover
