// Crash reports: a child process that crashes on purpose (a fatal signal, an uncaught exception)
// leaves a readable report in <data-dir>/crashes/, and the next start says that one is waiting.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "../core/core_test_support.h"
#include "platform/core/log.h"
#include "platform/services/crash_reporting_service.h"
#include "platform/store/data_folder.h"
#include "support/temp_folder.h"

namespace makeover::testing {
namespace {

struct CrashCase {
  const char* name;
  std::function<void()> crash;
  const char* kindLine;
};
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

class CrashReportTest : public ::testing::TestWithParam<CrashCase> {
 protected:
  void SetUp() override { engine::DataFolder::Set(folder_.Path()); }
  void TearDown() override { engine::DataFolder::Set({}); }

  /// Runs `crash` in a child process with crash reporting on; returns the child's wait status.
  int CrashInAChild(const std::function<void()>& crash) {
    const pid_t child = fork();
    if (child == 0) {
      engine::CrashReportingService::UseAlternateStackOnThisThread();
      engine::CrashReportingService::SetContext("9.8.7", "Play", 3);
      engine::CrashReportingService::SetReportUncaughtExceptionsAsFatal(true);
      // Nothing may carry an exception back into the test runner: what escapes ends the process the
      // way an exception no frame catches does.
      [&crash]() noexcept { crash(); }();
      _exit(0);  // not reached
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  engine::test::TempFolder folder_;
};

TEST_P(CrashReportTest, TheCrashLeavesAReadableReport) {
  const CrashCase& c = GetParam();
  ASSERT_TRUE(engine::CrashReportingService::PendingReports().empty());
  const int status = CrashInAChild(c.crash);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child was not ended by its crash";

  const auto reports = engine::CrashReportingService::PendingReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].parent_path(), folder_.Path() / "crashes");
  const std::string text = ReadFile(reports[0]);
  EXPECT_EQ(text.rfind("makeover crash report\n", 0), 0u) << text;
  EXPECT_NE(text.find(c.kindLine), std::string::npos) << text;
  EXPECT_NE(text.find("\nversion: 9.8.7\nscene: Play\nlevel: 3\nbacktrace:\n"), std::string::npos) << text;
  // At least a few frames follow the backtrace line.
  const std::string frames = text.substr(text.find("backtrace:\n") + 11);
  EXPECT_GE(std::count(frames.begin(), frames.end(), '\n'), 3) << text;

  engine::LogCapture log;
  EXPECT_EQ(engine::CrashReportingService::LogPendingReports(), 1);
  EXPECT_TRUE(log.Contains("crash reporting: a crash report is waiting: " + reports[0].string())) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    CrashReporting, CrashReportTest,
    ::testing::Values(CrashCase{"Segfault", [] { raise(SIGSEGV); }, "\nsignal: SIGSEGV\n"},
                      CrashCase{"Abort", [] { std::abort(); }, "\nsignal: SIGABRT\n"},
                      CrashCase{"UncaughtException",
                                [] { throw std::runtime_error("the level template ran away"); },
                                "\nexception: uncaught exception: the level template ran away\n"}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return info.param.name; });

TEST(CrashReporting, WithTheSwitchOffNoReportIsWritten) {
  engine::test::TempFolder folder;
  engine::DataFolder::Set(folder.Path());
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGABRT, SIG_DFL);
    std::abort();
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(engine::CrashReportingService::PendingReports().empty());
  engine::DataFolder::Set({});
}

}  // namespace
}  // namespace makeover::testing
