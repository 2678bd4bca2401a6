#include "app/options.h"

#include <charconv>
#include <cstdio>

namespace makeover {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0 &&
         w <= 8192 && h <= 8192;
}

}  // namespace

std::string Usage() {
  return "usage: makeover [--headless] [--screen WxH] [--data-dir DIR] [--assets DIR] [--now "
         "YYYY-MM-DDTHH:MM:SS]\n"
         "                [--level N] [--autoplay N] [--frames N] [--seconds S] [--seed N] [--demo]\n"
         "                [--screenshot FILE] [--print-save] [--hack] [--debug]";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  Options o;
  auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--print-save") {
      o.printSave = true;
    } else if (a == "--hack") {
      o.hack = true;
    } else if (a == "--debug") {
      o.debug = true;
    } else if (a == "--screen") {
      if (!value(v) || !ParseSize(v, o.screenWidth, o.screenHeight)) return fail("--screen needs WxH");
      o.screenGiven = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--assets") {
      if (!value(o.assetsDir) || o.assetsDir.empty()) return fail("--assets needs a folder");
    } else if (a == "--now") {
      if (!value(o.now)) return fail("--now needs YYYY-MM-DDTHH:MM:SS");
    } else if (a == "--screenshot") {
      if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file");
    } else if (a == "--frames") {
      if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 1)
        return fail("--frames needs a positive number");
    } else if (a == "--seconds") {
      if (!value(v) || !ParseNumber(v, o.seconds) || !(o.seconds > 0))
        return fail("--seconds needs a positive number");
    } else if (a == "--seed") {
      unsigned long long s = 0;
      if (!value(v) || !ParseNumber(v, s)) return fail("--seed needs a number");
      o.seed = s;
    } else if (a == "--level") {
      if (!value(v) || !ParseNumber(v, o.level) || o.level < 1) return fail("--level needs a number from 1");
    } else if (a == "--autoplay") {
      if (!value(v) || !ParseNumber(v, o.autoplay) || o.autoplay < 1)
        return fail("--autoplay needs a number from 1");
    } else {
      return fail("unknown option " + a);
    }
  }
  return {o, {}};
}

}  // namespace makeover
