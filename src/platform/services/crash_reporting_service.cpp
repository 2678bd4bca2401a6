#include "platform/services/crash_reporting_service.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/core/log.h"
#include "platform/store/data_folder.h"
#include "platform/store/file_io.h"

namespace engine {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kPathMax = 4096;
constexpr std::size_t kContextMax = 512;

std::atomic<bool> g_on{false};
std::atomic<bool> g_reporting{false};  // a report is being written: a second fault only ends the process
char g_folder[kPathMax];               // "<data-dir>/crashes", without a trailing slash
// The context lines, double-buffered: the main thread fills the idle buffer, then flips the index.
char g_context[2][kContextMax];
std::atomic<int> g_contextIndex{0};
std::string g_lastContext;
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
std::terminate_handler g_previousTerminate = nullptr;
alignas(16) char g_altStack[64 * 1024];

// ---- async-signal-safe helpers ----

std::size_t Length(const char* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

void Put(int fd, const char* s) {
  std::size_t n = Length(s);
  while (n > 0) {
    const ssize_t w = ::write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Writes `value` in decimal into `out` (at least 24 bytes); returns the end.
char* Decimal(char* out, unsigned long long value) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n > 0) *out++ = digits[--n];
  *out = '\0';
  return out;
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
  }
  return "signal";
}

// Opens a new report file; -1 when it cannot.
int OpenReport() {
  char path[kPathMax + 64];
  std::size_t n = Length(g_folder);
  if (n == 0 || n >= kPathMax) return -1;
  std::memcpy(path, g_folder, n);
  char* p = path + n;
  const char prefix[] = "/crash-";
  std::memcpy(p, prefix, sizeof prefix - 1);
  p += sizeof prefix - 1;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  p = Decimal(p, static_cast<unsigned long long>(now.tv_sec));
  *p++ = '-';
  p = Decimal(p, static_cast<unsigned long long>(getpid()));
  const char suffix[] = ".txt";
  std::memcpy(p, suffix, sizeof suffix);
  return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

void WriteReport(const char* kindLine, const char* detail) {
  const int fd = OpenReport();
  if (fd < 0) return;
  Put(fd, "makeover crash report\n");
  Put(fd, kindLine);
  Put(fd, detail);
  Put(fd, "\n");
  Put(fd, g_context[g_contextIndex.load(std::memory_order_acquire)]);
  Put(fd, "backtrace:\n");
  void* frames[64];
  const int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, fd);
  fsync(fd);
  ::close(fd);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  if (!g_reporting.exchange(true)) WriteReport("signal: ", SignalName(sig));
  // Hand the signal to whoever had it before (the default action, or a sanitizer's report): a sent
  // signal is raised again; a fault happens again when the faulting instruction runs on return.
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    if (kSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
  if (!info || info->si_code <= 0) raise(sig);
}

void OnTerminate() {
  // Not a signal handler: the exception's text may be read with the usual calls.
  std::string what = "unknown exception";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      what = std::string("uncaught exception: ") + ex.what();
    } catch (...) {
      what = "uncaught exception of a type that is not std::exception";
    }
  } else {
    what = "terminate called without an exception";
  }
  if (!g_reporting.exchange(true)) WriteReport("exception: ", what.c_str());
  if (g_previousTerminate && g_previousTerminate != OnTerminate) g_previousTerminate();
  std::abort();
}

void Install() {
  std::error_code ec;
  const std::filesystem::path folder = CrashReportingService::Folder();
  std::filesystem::create_directories(folder, ec);
  if (ec) Log::Warning("crash reporting: cannot make " + folder.string() + ": " + ec.message());
  const std::string text = folder.string();
  if (text.size() >= kPathMax) {
    Log::Warning("crash reporting: the data folder's path is too long; no reports can be written");
    g_folder[0] = '\0';
  } else {
    std::memcpy(g_folder, text.c_str(), text.size() + 1);
  }
  // backtrace loads its unwinder on first use (not safe inside a handler): load it now.
  void* warm[4];
  backtrace(warm, 4);

  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK | SA_SIGINFO;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
  g_previousTerminate = std::set_terminate(OnTerminate);
}

void Uninstall() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  std::set_terminate(g_previousTerminate);
}

}  // namespace

void CrashReportingService::UseAlternateStackOnThisThread() {
  // Once: the stack belongs to the first thread that asks (the main thread).
  static const bool done = [] {
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    return sigaltstack(&stack, nullptr) == 0;
  }();
  if (!done) Log::Warning("crash reporting: no alternate signal stack; a stack overflow leaves no report");
}

void CrashReportingService::SetReportUncaughtExceptionsAsFatal(bool on) {
  if (on == g_on.load()) return;
  if (on) Install();
  else Uninstall();
  g_on = on;
}

bool CrashReportingService::ReportUncaughtExceptionsAsFatal() { return g_on; }

void CrashReportingService::SetContext(std::string_view version, std::string_view scene, int level) {
  std::string text = "version: " + std::string(version) + "\nscene: " + std::string(scene) +
                     "\nlevel: " + std::to_string(level) + "\n";
  if (text == g_lastContext) return;
  if (text.size() >= kContextMax) text.resize(kContextMax - 1);
  const int idle = 1 - g_contextIndex.load(std::memory_order_relaxed);
  std::memcpy(g_context[idle], text.c_str(), text.size() + 1);
  g_contextIndex.store(idle, std::memory_order_release);
  g_lastContext = std::move(text);
}

std::filesystem::path CrashReportingService::Folder() { return DataFolder::Get() / kFolderName; }

std::vector<std::filesystem::path> CrashReportingService::PendingReports() {
  std::error_code ec;
  if (!std::filesystem::is_directory(Folder(), ec)) return {};
  return ListFiles(Folder(), ".txt");
}

int CrashReportingService::LogPendingReports() {
  const auto reports = PendingReports();
  for (const auto& report : reports) Log::Warning("crash reporting: a crash report is waiting: " + report.string());
  return static_cast<int>(reports.size());
}

}  // namespace engine
