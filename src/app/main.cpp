#include <cstdio>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  // One line at a time, also into a pipe: what a run printed before it was killed is what it did.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = makeover::ParseOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "makeover: %s\n%s\n", parsed.error.c_str(), makeover::Usage().c_str());
    return 2;
  }
  // Help opens no window and leaves the data folder alone.
  if (parsed.options->help) {
    std::fputs(makeover::HelpText().c_str(), stdout);
    return 0;
  }
  return makeover::RunGame(*parsed.options);
}
