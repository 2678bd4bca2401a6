/*
 * Turns the command line into an Options value, or into a sentence saying why it was refused. One
 * constant table pairs each option's wording with a reader function: the parser looks an argument
 * up there and hands the text after it to the reader, which writes the field and judges the value.
 * The usage line, the help text and the public list are built from the same table, so a new option
 * needs one entry there and a field in Options.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>

#include "platform/services/ad_mediation_service.h"

namespace makeover {
namespace {

// Accepts the text only when the number fills it to the last character, so "12x", " 12" and the
// empty text are refused. A value too large for T is refused as well, and `out` then keeps what it
// had.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Splits at the first 'x': "1080x1920" gives 1080 and 1920, while "800x600x2" fails because
// "600x2" is not a number to its end. `w` may already be changed when `h` is refused; ParseOptions
// then drops the whole Options.
bool ParseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0 &&
         w <= 8192 && h <= 8192;
}

// The field is a template argument, so each switch gets a plain function that fits
// OptionEntry::read, with no captured state.
template <bool Options::*flag>
bool Switch(const std::string&, Options& o) {
  o.*flag = true;
  return true;
}

// Stores the value before judging it; a refused one never leaves ParseOptions.
template <std::string Options::*field, bool emptyAllowed = false>
bool Text(const std::string& value, Options& o) {
  o.*field = value;
  return emptyAllowed || !value.empty();
}

// One option: how --help shows it, what a refused value should have been, and how its value is read
// (a switch's reader gets an empty value).
struct OptionEntry {
  OptionInfo info;
  std::string_view needs;
  bool (*read)(const std::string& value, Options& o);
};

// The command line. Each option is here once: the parser, the usage line and --help all read this table.
constexpr OptionEntry kOptionTable[] = {
    {{"--help", "-h", "", "prints every option with what it does, and exits"}, "", Switch<&Options::help>},
    {{"--headless", "", "", "no window; a fixed 1/60 s step, as fast as the machine goes"},
     "",
     Switch<&Options::headless>},
    {{"--screen", "", "WxH", "the drawing surface (default 1080x1920 headless); in a window, its size"},
     "WxH",
     [](const std::string& v, Options& o) {
       o.screenGiven = ParseSize(v, o.screenWidth, o.screenHeight);
       return o.screenGiven;
     }},
    {{"--data-dir", "", "DIR",
      "the data folder: store, pictures, event log (default $XDG_DATA_HOME/makeover)"},
     "a folder",
     Text<&Options::dataDir>},
    {{"--assets", "", "DIR", "the packaged resources (default: the build's)"},
     "a folder",
     Text<&Options::assetsDir>},
    {{"--frames", "", "N", "stops after N frames"},
     "a positive number",
     [](const std::string& v, Options& o) { return ParseNumber(v, o.frames) && o.frames >= 1; }},
    {{"--seconds", "", "S", "stops after S seconds of game time"},
     "a positive number",
     [](const std::string& v, Options& o) { return ParseNumber(v, o.seconds) && o.seconds > 0; }},
    {{"--seed", "", "N", "seeds all randomness"},
     "a number",
     [](const std::string& v, Options& o) {
       // Read into a local first, so the optional is filled only by a good number; seed 0 stays
       // distinct from no seed given.
       unsigned long long seed = 0;
       if (!ParseNumber(v, seed)) return false;
       o.seed = seed;
       return true;
     }},
    {{"--now", "", "YYYY-MM-DDTHH:MM:SS",
      "the wall clock starts at that local time (headless, it advances with game time)"},
     "YYYY-MM-DDTHH:MM:SS",
     Text<&Options::now, true>},
    {{"--level", "", "N", "starts straight in the level at catalogue position N (a developer's shortcut)"},
     "a number from 1",
     [](const std::string& v, Options& o) { return ParseNumber(v, o.level) && o.level >= 1; }},
    {{"--autoplay", "", "N",
      "a bot plays N levels through the real input path, a line per level, then quits (exit 1 when one is "
      "given up or falls back to level 1)"},
     "a number from 1",
     [](const std::string& v, Options& o) { return ParseNumber(v, o.autoplay) && o.autoplay >= 1; }},
    {{"--autoplay-menu", "", "",
      "a bot goes round the menu: claims the daily reward, buys a room item, replays a level; then quits"},
     "",
     Switch<&Options::autoplayMenu>},
    {{"--demo", "", "", "the engine showcase: skins, a scratch card, a recycling list, a slider and buttons"},
     "",
     Switch<&Options::demo>},
    {{"--screenshot", "", "FILE", "saves the last frame as PNG at exit"},
     "a file",
     Text<&Options::screenshot>},
    {{"--contact-sheet", "", "DIR",
      "tiles each level the bot plays (its first, mid-way and finished frames) into DIR/Level N.png; without "
      "--autoplay every packaged level is played"},
     "a folder",
     Text<&Options::contactSheet>},
    {{"--print-save", "", "", "prints the saved record (the text under \"savedata\") and exits"},
     "",
     Switch<&Options::printSave>},
    {{"--hack", "", "", "developer switch: every level open"}, "", Switch<&Options::hack>},
    {{"--debug", "", "", "developer switch: the log on"}, "", Switch<&Options::debug>},
    {{"--remote-config", "", "ADDRESS",
      "fetches the remote configuration from ADDRESS (http, https or file:) instead of the packaged one"},
     "an http, https or file: address",
     [](const std::string& v, Options& o) {
       o.remoteConfig = v;
       return v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0 || (v.rfind("file:", 0) == 0 && v.size() > 5);
     }},
    {{"--consent", "", "MODE",
      "the consent information for this run: required (the form shows), not-required, obtained or error"},
     "required, not-required, obtained or error",
     [](const std::string& v, Options& o) {
       o.consent = v;
       return v == "required" || v == "not-required" || v == "obtained" || v == "error";
     }},
    {{"--publisher-url", "", "ADDRESS",
      "sends the publisher SDK's records and A/B request to ADDRESS (http or https host) instead of the packaged one"},
     "an http or https address",
     [](const std::string& v, Options& o) {
       o.publisherUrl = v;
       return (v.rfind("http://", 0) == 0 && v.size() > 7) || (v.rfind("https://", 0) == 0 && v.size() > 8);
     }},
    {{"--ads", "", "MODE",
      "how the rewarded videos end: fill (the default), no-fill, fail-to-show, close-early, late-reward, "
      "too-late-reward"},
     "fill, no-fill, fail-to-show, close-early, late-reward or too-late-reward",
     [](const std::string& v, Options& o) {
       o.ads = v;
       return engine::ParseAdMode(v).has_value();
     }},
};

const OptionEntry* Find(const std::string& arg) {
  for (const OptionEntry& e : kOptionTable) {
    // Without the emptiness test, an empty argument would match the first option that has no short
    // name, --headless.
    if (arg == e.info.name || (!e.info.shortName.empty() && arg == e.info.shortName)) return &e;
  }
  return nullptr;
}

// "--screen WxH", "-h, --help"
std::string Label(const OptionInfo& o, bool withShortName) {
  std::string label;
  if (withShortName && !o.shortName.empty()) label.append(o.shortName).append(", ");
  label.append(o.name);
  if (!o.value.empty()) label.append(" ").append(o.value);
  return label;
}

}  // namespace

std::span<const OptionInfo> KnownOptions() {
  // The table embeds each OptionInfo in a larger entry, so a span needs them copied side by side.
  // The copy is static and built on the first call, which keeps the returned span valid
  // afterwards.
  static const std::vector<OptionInfo> known = [] {
    std::vector<OptionInfo> infos;
    for (const OptionEntry& e : kOptionTable) infos.push_back(e.info);
    return infos;
  }();
  return known;
}

std::string Usage() {
  constexpr std::size_t kWidth = 100;
  const std::string indent(16, ' ');  // under the first option, after "usage: makeover "
  std::string text = "usage: makeover";
  std::size_t lineStart = 0;
  for (const OptionEntry& e : kOptionTable) {
    std::string item = "[" + Label(e.info, false) + "]";
    // Adds up the current line, a space and the new item. After "[--frames N]" the first line is
    // 97 characters long; "[--seconds S]" would make it 111, so it opens the next line.
    if (text.size() - lineStart + 1 + item.size() > kWidth) {
      text += "\n";
      lineStart = text.size();
      text += indent;
      text += item;
    } else {
      text += " " + item;
    }
  }
  return text + "\n(makeover --help says what each does)";
}

std::string HelpText() {
  std::size_t width = 0;
  // The first pass finds the widest label, so the subtraction below cannot go under zero. "--now
  // YYYY-MM-DDTHH:MM:SS" sets it at 25; "-h, --help" has 10 and gets 17 spaces, the widest gets 2.
  for (const OptionEntry& e : kOptionTable) width = std::max(width, Label(e.info, true).size());
  std::string text = "usage: makeover [options]\n\n";
  for (const OptionEntry& e : kOptionTable) {
    std::string label = Label(e.info, true);
    text += "  " + label + std::string(width - label.size() + 2, ' ');
    text.append(e.info.help).append("\n");
  }
  return text + "\nUnknown options are refused with exit code 2.\n";
}

// Reads left to right and stops at the first bad argument, so an unknown option before --help is
// still refused. When an option is repeated, the later value overwrites the earlier.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  Options o;
  auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const OptionEntry* entry = Find(args[i]);
    if (!entry) return fail("unknown option " + args[i]);
    bool takesValue = !entry->info.value.empty();
    bool valueThere = !takesValue || i + 1 < args.size();
    // The value is taken as it stands, even when it looks like an option: "--assets --debug" sets
    // the folder to "--debug". `valueThere` keeps ++i inside the arguments.
    std::string value = takesValue && valueThere ? args[++i] : std::string();
    // A missing value skips the reader and gives the same message as a refused one, such as
    // "--frames needs a positive number".
    if (!valueThere || !entry->read(value, o)) {
      return fail(std::string(entry->info.name) + " needs " + std::string(entry->needs));
    }
    // Asking for help is answered whatever follows.
    if (o.help) break;
  }
  return {o, {}};
}

}  // namespace makeover
