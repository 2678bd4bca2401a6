/*
 * Checks an address, records it and passes it to the desktop's opener. OpenURL asks IsAllowed
 * first; an accepted address enters the list that Opened returns and, outside headless runs, goes
 * to the launcher set by SetLauncher or, without one, to Spawn. The list and the launcher live in
 * one static State.
 */
#include "platform/services/browser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/log.h"

extern char** environ;

namespace engine {
namespace {

constexpr std::size_t kMaxUrlLength = 2048;

struct State {
  std::vector<std::string> opened;
  Browser::Launcher launcher;
};

State& S() {
  static State state;
  return state;
}

/// A refused address may be anything: show a bounded, printable form of it.
std::string Printable(std::string_view url) {
  // A space counts as unprintable here too, and the text is cut at 120 characters before the dots
  // are added.
  std::string out;
  for (char c : url.substr(0, 120)) out.push_back(c > 0x20 && c < 0x7f ? c : '?');
  if (url.size() > 120) out += "...";
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// True means that the program was started; its exit status is not looked at.
bool Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which must outlive the posix_spawnp call.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno.
  const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    Log::Warning("Browser: cannot start " + args[0] + ": " + std::strerror(error));
    return false;
  }
  // The opener hands the address on and ends; collect it so it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

bool Browser::IsAllowed(std::string_view url, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (url.empty()) return refuse("empty address");
  if (url.size() > kMaxUrlLength) return refuse("address too long");
  // Bytes of 0x80 and above are refused whether char is signed or not: as negative values they
  // meet the first test, otherwise the second.
  for (char c : url) {
    // Spaces, control characters and raw non-ASCII bytes belong percent-encoded.
    if (c <= 0x20 || c >= 0x7f) return refuse("address with characters that must be encoded");
  }
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return refuse("address without a scheme");
  const std::string scheme = Lower(url.substr(0, colon));
  const std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (rest.substr(0, 2) != "//" || rest.size() < 3 || rest[2] == '/')
      return refuse("web address without a host");
    return true;
  }
  if (scheme == "market") {
    if (rest.size() < 3 || rest.substr(0, 2) != "//") return refuse("store address without a target");
    return true;
  }
  return refuse("scheme not allowed");
}

bool Browser::OpenURL(std::string_view url) {
  std::string why;
  if (!IsAllowed(url, &why)) {
    Log::Warning("Browser: refused \"" + Printable(url) + "\": " + why);
    return false;
  }
  State& s = S();
  // Recorded before the launch, so headless runs and failed launches appear in the list too.
  s.opened.emplace_back(url);
  if (Application::headless()) {
    Log::Info("Browser: open " + std::string(url) + " (headless: not launched)");
    return true;
  }
  Log::Info("Browser: open " + std::string(url));
  const std::vector<std::string> argv{"xdg-open", std::string(url)};
  return s.launcher ? s.launcher(argv) : Spawn(argv);
}

const std::vector<std::string>& Browser::Opened() { return S().opened; }

void Browser::ClearOpened() { S().opened.clear(); }

void Browser::SetLauncher(Launcher launcher) { S().launcher = std::move(launcher); }

}  // namespace engine
