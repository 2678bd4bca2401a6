#pragma once
// Crash reporting. With the switch on, a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or an
// uncaught exception writes one report to <data-dir>/crashes/crash-<seconds>-<pid>.txt:
//
//   makeover crash report
//   signal: SIGSEGV            (or: exception: <what() of the exception>)
//   version: 1.0.0
//   scene: Play
//   level: 3
//   backtrace:
//   <one frame a line>
//
// The signal handler uses only async-signal-safe calls (open, write, close, clock_gettime, getpid,
// backtrace_symbols_fd on a backtrace warmed up at switch-on) on its own stack, then hands the signal
// to the handler it replaced (the default action ends the process as it would have). The folder and
// the context lines are prepared beforehand.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CrashReportingService {
 public:
  static constexpr const char* kFolderName = "crashes";

  /// Gives the calling thread (the main thread, once) the stack the handler runs on, so even a stack
  /// overflow there leaves a report. The switch may be turned on from any thread.
  static void UseAlternateStackOnThisThread();
  /// On: the handlers are installed (for the data folder as it is now). Off: the previous ones are back.
  static void SetReportUncaughtExceptionsAsFatal(bool on);
  static bool ReportUncaughtExceptionsAsFatal();
  /// What the next report names: the game's version, the active scene and the level being played.
  /// Main thread; cheap when nothing changed.
  static void SetContext(std::string_view version, std::string_view scene, int level);

  /// <data-dir>/crashes.
  static std::filesystem::path Folder();
  /// The reports waiting in Folder(), oldest name first.
  static std::vector<std::filesystem::path> PendingReports();
  /// Logs one line per report waiting; returns how many.
  static int LogPendingReports();
};

}  // namespace engine
