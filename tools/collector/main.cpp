// makeover-collector: receives the publisher SDK's records and A/B requests on this machine and keeps
// them in an SQLite file (see the README's "Publisher collector").
//
//   makeover-collector --port P --db FILE [--configs FILE] [--tls-cert C --tls-key K] [--host H]
//
// Port 0 picks a free port; the port is printed on the first line of standard output. SIGINT or
// SIGTERM stops it; every record it has answered is committed by then.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "collector_server.h"

namespace {

int Usage(const char* why) {
  std::fprintf(stderr, "makeover-collector: %s\n", why);
  std::fprintf(stderr,
               "usage: makeover-collector --port P --db FILE [--configs FILE] [--tls-cert C --tls-key K] "
               "[--host H]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  makeover::collector::CollectorSettings settings;
  bool havePort = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--help" || arg == "-h") {
      Usage("the publisher records' local collector");
      return 0;
    } else if (arg == "--port" && (v = value())) {
      char* end = nullptr;
      long port = std::strtol(v, &end, 10);
      if (*v == '\0' || *end != '\0' || port < 0 || port > 65535) return Usage("--port takes 0 to 65535");
      settings.port = static_cast<int>(port);
      havePort = true;
    } else if (arg == "--db" && (v = value())) {
      settings.dbPath = v;
    } else if (arg == "--configs" && (v = value())) {
      settings.configsPath = v;
    } else if (arg == "--tls-cert" && (v = value())) {
      settings.tlsCert = v;
    } else if (arg == "--tls-key" && (v = value())) {
      settings.tlsKey = v;
    } else if (arg == "--host" && (v = value())) {
      settings.host = v;
    } else {
      return Usage(("unknown or incomplete option " + std::string(arg)).c_str());
    }
  }
  if (!havePort) return Usage("--port is needed (0 picks a free one)");
  if (settings.dbPath.empty()) return Usage("--db is needed");

  // The server's threads inherit the blocked signals, so only the wait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  makeover::collector::CollectorServer server(settings);
  if (!server.Start()) {
    std::fprintf(stderr, "makeover-collector: %s\n", server.Error().c_str());
    return 1;
  }
  std::printf("%d\n", server.Port());
  std::fflush(stdout);
  std::fprintf(stderr, "makeover-collector: listening on %s://%s:%d, storing into %s\n",
               settings.tlsCert.empty() ? "http" : "https", settings.host.c_str(), server.Port(),
               settings.dbPath.c_str());

  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.Stop();
  std::fprintf(stderr, "makeover-collector: stopped by %s; %llu records stored, %llu bodies refused\n",
               signal == SIGINT ? "SIGINT" : "SIGTERM", static_cast<unsigned long long>(server.Stored()),
               static_cast<unsigned long long>(server.Refused()));
  return 0;
}
