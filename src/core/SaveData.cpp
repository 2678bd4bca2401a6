/*
 * Turns the saved record into compact JSON text and back, and repairs values that fall outside
 * what the content tables allow. ToJsonText feeds the members through Writer, which appends
 * straight to one string and places commas from a single flag. FromJsonText starts from a fresh
 * record and overwrites the members it can read, so a partly damaged record still loads. It does
 * not check ranges; ResetOutOfRange does that and has to run before stored values serve as
 * indices. The key names in the two directions must match, or a member falls back to its fresh
 * value on the next load.
 */
#include "core/SaveData.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/JsonFieldReader.h"

namespace makeover {
namespace {

using nlohmann::json;

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  // The lead byte gives the length n: 0xC3 starts a pair, since 0xC3 >> 5 is 6, while a stray
  // continuation byte such as 0x80 fits no pattern and gives 0. The size test comes before the
  // bytes after the lead are read, so a sequence cut off at the end of the text also gives 0.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  }
  if (n == 2 && c < 0xC2) return 0;                       // overlong
  if (n == 3 && c == 0xE0 && b(i + 1) < 0xA0) return 0;   // overlong
  if (n == 3 && c == 0xED && b(i + 1) >= 0xA0) return 0;  // surrogate
  // Four bytes cover U+10000 to U+10FFFF: F0 80..8F would be overlong, and F4 90 is already past
  // the end.
  if (n == 4 && (c > 0xF4 || (c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;
  return n;
}

// Writes the compact JSON form without building a document first: the record is written at every
// loss of focus and this keeps it cheap.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  // Clears needComma_ so that the value follows its colon directly; a key must therefore be
  // followed by exactly one value. The key is copied unescaped, which suits fixed names without
  // quotes, backslashes or control characters.
  void Key(std::string_view key) {
    if (needComma_) out_ += ',';
    out_ += '"';
    out_ += key;
    out_ += "\":";
    needComma_ = false;
  }
  void Begin(char c) {
    Separate();
    out_ += c;
    needComma_ = false;
  }
  // A closed array or object is itself a finished value, so whatever follows it in the enclosing
  // one needs a comma.
  void End(char c) {
    out_ += c;
    needComma_ = true;
  }
  void Bool(bool v) {
    Separate();
    out_ += v ? "true" : "false";
    needComma_ = true;
  }
  void Int(int v) {
    Separate();
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
    needComma_ = true;
  }
  void Double(double v) {
    Separate();
    needComma_ = true;
    if (!std::isfinite(v)) {
      out_ += "null";  // JSON has no such number; a reader keeps its fresh value
      return;
    }
    char buf[32];
    // Gives the shortest digits that read back as the same double, with a point in any locale.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    const std::string_view digits(buf, static_cast<std::size_t>(r.ptr - buf));
    out_ += digits;
    // 1.0 comes out of to_chars as "1" and is stored as 1.0, while 0.5 and 1e+30 stay as they are.
    if (digits.find_first_of(".e") == std::string_view::npos) out_ += ".0";
  }
  void String(std::string_view s) {
    Separate();
    needComma_ = true;
    out_ += '"';
    // The loop has no step of its own: every branch moves i past what it consumed, one byte for an
    // escape and n for a whole UTF-8 sequence.
    for (std::size_t i = 0; i < s.size();) {
      const char c = s[i];
      switch (c) {
        case '"':
          out_ += "\\\"";
          ++i;
          continue;
        case '\\':
          out_ += "\\\\";
          ++i;
          continue;
        case '\b':
          out_ += "\\b";
          ++i;
          continue;
        case '\f':
          out_ += "\\f";
          ++i;
          continue;
        case '\n':
          out_ += "\\n";
          ++i;
          continue;
        case '\r':
          out_ += "\\r";
          ++i;
          continue;
        case '\t':
          out_ += "\\t";
          ++i;
          continue;
        default:
          break;
      }
      if (static_cast<unsigned char>(c) < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        out_ += "\\u00";
        out_ += kHex[(c >> 4) & 0xF];
        out_ += kHex[c & 0xF];
        ++i;
        continue;
      }
      const std::size_t n = Utf8Length(s, i);
      if (n == 0) {
        out_ += "\xEF\xBF\xBD";  // a broken byte must not make the whole record unreadable
        // Skips one byte only, so valid text right after the broken byte is kept: 'a', 0xFF, 'b'
        // gives 'a', U+FFFD, 'b'.
        ++i;
      } else {
        out_.append(s, i, n);
        i += n;
      }
    }
    out_ += '"';
  }
  void Null() {
    Separate();
    out_ += "null";
    needComma_ = true;
  }
  void Ints(const std::vector<int>& v) {
    Begin('[');
    for (int x : v) Int(x);
    End(']');
  }
  void Bools(const std::vector<bool>& v) {
    Begin('[');
    for (bool x : v) Bool(x);
    End(']');
  }

 private:
  void Separate() {
    if (needComma_) out_ += ',';
  }
  std::string& out_;
  // True when the last thing written was a complete value, so the next key or array element has to
  // be preceded by a comma.
  bool needComma_ = false;
};

}  // namespace

std::string SaveData::ToJsonText() const {
  std::string out;
  // An estimate that saves regrowing the string, not a limit: a level state takes 2 bytes ("2,")
  // and a flag up to 6 ("false,"), so 50 levels add 100 + 300.
  out.reserve(256 + unlockLevel.size() * 2 + playAnimUnlockLevel.size() * 6 +
              pushEventTimePlaying.size() * 6 + optionSave.size() * 64 + roomSave.size() * 64);
  Writer w(out);
  w.Begin('{');
  w.Key("offmusic");
  w.Bool(offmusic);
  w.Key("offsound");
  w.Bool(offsound);
  w.Key("offvibra");
  w.Bool(offvibra);
  w.Key("rated");
  w.Bool(rated);
  w.Key("showGDPR");
  w.Bool(showGDPR);
  w.Key("session");
  w.Int(session);
  w.Key("countShowInter");
  w.Int(countShowInter);
  w.Key("countShowVideo");
  w.Int(countShowVideo);
  w.Key("showTut");
  w.Int(showTut);
  w.Key("totalCash");
  w.Int(totalCash);
  w.Key("totalStar");
  w.Int(totalStar);
  w.Key("currentRoomBG");
  w.Int(currentRoomBG);
  w.Key("currentDay");
  w.Int(currentDay);
  w.Key("oldDay");
  w.String(oldDay.ToGeneral());
  w.Key("pushEventTimePlaying");
  w.Bools(pushEventTimePlaying);
  w.Key("pushEventTimePlayingmorethantwentyfive");
  w.Bool(pushEventTimePlayingmorethantwentyfive);
  w.Key("unlockLevel");
  w.Ints(unlockLevel);
  w.Key("playAnimUnlockLevel");
  w.Bools(playAnimUnlockLevel);
  w.Key("typeUser");
  if (typeUser)
    w.String(*typeUser);
  else
    w.Null();
  w.Key("optionSave");
  w.Begin('[');
  for (const OptionSave& o : optionSave) {
    w.Begin('{');
    w.Key("nameItem"), w.String(o.nameItem);
    w.Key("unlock"), w.Ints(o.unlock);
    w.Key("numberToUnlock"), w.Ints(o.numberToUnlock);
    w.End('}');
  }
  w.End(']');
  w.Key("roomSave");
  w.Begin('[');
  for (const RoomSave& r : roomSave) {
    w.Begin('{');
    w.Key("unlockItems"), w.Bools(r.unlockItems);
    w.Key("unlockRoom"), w.Int(r.unlockRoom);
    w.End('}');
  }
  w.End(']');
  w.Key("dailySave");
  w.Begin('{');
  w.Key("takeReward");
  w.Bools(dailySave.takeReward);
  w.End('}');
  w.Key("soundVolume");
  w.Double(soundVolume);
  w.Key("musicVolume");
  w.Double(musicVolume);
  w.End('}');
  return out;
}

std::optional<SaveData> SaveData::FromJsonText(std::string_view text, std::vector<std::string>* problems,
                                               std::string* error) {
  // With exceptions off a syntax error gives a discarded value, which is tested before anything
  // else touches doc.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    if (error) *error = "the text is not JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    if (error) *error = "the text is JSON but not a record (not an object)";
    return std::nullopt;
  }
  // Fresh values first, so each Read below only has to replace what the text really holds.
  SaveData s;
  const JsonFieldReader r(doc, "savedata", problems, /*tolerant=*/true);
  r.Read("offmusic", s.offmusic);
  r.Read("offsound", s.offsound);
  r.Read("offvibra", s.offvibra);
  r.Read("rated", s.rated);
  r.Read("showGDPR", s.showGDPR);
  r.Read("session", s.session);
  r.Read("countShowInter", s.countShowInter);
  r.Read("countShowVideo", s.countShowVideo);
  r.Read("showTut", s.showTut);
  r.Read("totalCash", s.totalCash);
  r.Read("totalStar", s.totalStar);
  r.Read("currentRoomBG", s.currentRoomBG);
  r.Read("currentDay", s.currentDay);
  r.Read("oldDay", s.oldDay);
  r.Read("pushEventTimePlaying", s.pushEventTimePlaying);
  r.Read("pushEventTimePlayingmorethantwentyfive", s.pushEventTimePlayingmorethantwentyfive);
  r.Read("unlockLevel", s.unlockLevel);
  r.Read("playAnimUnlockLevel", s.playAnimUnlockLevel);
  r.Read("typeUser", s.typeUser);
  if (const json* groups = r.Array("optionSave")) {
    // Sized up front, so an entry that is not an object stays as an empty group and the later ones
    // keep their indices.
    s.optionSave.resize(groups->size());
    for (std::size_t g = 0; g < groups->size(); ++g) {
      const json& e = (*groups)[g];
      if (!e.is_object()) {
        r.Problem(r.PathOf("optionSave", g) + ": expected an object, read as an empty group");
        continue;
      }
      const JsonFieldReader o(e, r.PathOf("optionSave", g), problems, /*tolerant=*/true);
      o.Read("nameItem", s.optionSave[g].nameItem);
      o.Read("unlock", s.optionSave[g].unlock);
      o.Read("numberToUnlock", s.optionSave[g].numberToUnlock);
    }
  }
  if (const json* rooms = r.Array("roomSave")) {
    s.roomSave.resize(rooms->size());
    for (std::size_t i = 0; i < rooms->size(); ++i) {
      const json& e = (*rooms)[i];
      if (!e.is_object()) {
        r.Problem(r.PathOf("roomSave", i) + ": expected an object, read as an empty room");
        continue;
      }
      const JsonFieldReader o(e, r.PathOf("roomSave", i), problems, /*tolerant=*/true);
      o.Read("unlockItems", s.roomSave[i].unlockItems);
      o.Read("unlockRoom", s.roomSave[i].unlockRoom);
    }
  }
  if (const json* daily = r.Object("dailySave")) {
    JsonFieldReader(*daily, r.PathOf("dailySave"), problems, /*tolerant=*/true).Read("takeReward", s.dailySave.takeReward);
  }
  r.Read("soundVolume", s.soundVolume);
  r.Read("musicVolume", s.musicVolume);
  return s;
}

// The order of the steps matters: overlong lists are emptied first, so the entry-by-entry checks
// further down visit at most kMaxListLength entries per list and add no more lines than that for
// each.
void SaveData::ResetOutOfRange(const SaveDataLimits& limits, std::vector<std::string>* problems) {
  const auto note = [&](std::string line) {
    if (problems) problems->push_back(std::move(line));
  };
  const auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  const auto notNegative = [&](int& v, const char* name) {
    if (v >= 0) return;
    note(std::string("savedata.") + name + ": " + std::to_string(v) + " is below 0, reset to 0");
    v = 0;
  };
  notNegative(totalCash, "totalCash");
  notNegative(session, "session");
  const auto volume = [&](double& v, const char* name) {
    // Written as a test for being inside, so NaN, which fails both comparisons, is reset as well.
    if (v >= 0.0 && v <= 1.0) return;
    note(std::string("savedata.") + name + ": " + nlohmann::json(v).dump() + " is not a volume from 0 to 1, reset to 1.0");
    v = 1.0;
  };
  volume(soundVolume, "soundVolume");
  volume(musicVolume, "musicVolume");
  // No table comes near this length; a list this long only makes every later save and fit slow.
  const auto bounded = [&](auto& list, const std::string& name) {
    // A list of 10000 entries passes; one of 10001 is emptied as a whole rather than cut short.
    if (list.size() <= kMaxListLength) return;
    note("savedata." + name + ": " + std::to_string(list.size()) + " entries, more than " +
         std::to_string(kMaxListLength) + ", reset to none");
    list.clear();
  };
  bounded(pushEventTimePlaying, "pushEventTimePlaying");
  bounded(unlockLevel, "unlockLevel");
  bounded(playAnimUnlockLevel, "playAnimUnlockLevel");
  bounded(optionSave, "optionSave");
  bounded(roomSave, "roomSave");
  bounded(dailySave.takeReward, "dailySave.takeReward");
  for (std::size_t g = 0; g < optionSave.size(); ++g) {
    bounded(optionSave[g].unlock, "optionSave[" + std::to_string(g) + "].unlock");
    bounded(optionSave[g].numberToUnlock, "optionSave[" + std::to_string(g) + "].numberToUnlock");
  }
  for (std::size_t r = 0; r < roomSave.size(); ++r)
    bounded(roomSave[r].unlockItems, "roomSave[" + std::to_string(r) + "].unlockItems");
  // With 5 rooms, 0 to 4 pass. With none the range is 0 to -1 and nothing passes, so the second
  // test keeps a fresh 0 from being reported as replaced.
  if (!within(currentRoomBG, 0, limits.rooms - 1) && currentRoomBG != 0) {
    note("savedata.currentRoomBG: " + std::to_string(currentRoomBG) + " is not a room, reset to 0");
    currentRoomBG = 0;
  }
  // The day counter stops at the seventh day and indexes the daily table.
  const int lastDay = std::min(6, limits.dailyDays - 1);
  // A daily table of 10 days gives lastDay 6, one of 3 gives 2 and an empty one -1, where 0 is
  // again accepted without a line.
  if (!within(currentDay, 0, lastDay) && currentDay != 0) {
    note("savedata.currentDay: " + std::to_string(currentDay) + " is not a daily reward, reset to 0");
    currentDay = 0;
  }
  if (!within(showTut, 0, 3)) {
    note("savedata.showTut: " + std::to_string(showTut) + " is not a tutorial stage, reset to 0");
    showTut = 0;
  }
  for (std::size_t i = 0; i < unlockLevel.size(); ++i) {
    if (!within(unlockLevel[i], 0, 2)) {
      note("savedata.unlockLevel[" + std::to_string(i) + "]: " + std::to_string(unlockLevel[i]) +
           " is not a level state, reset to 0");
      unlockLevel[i] = 0;
    }
  }
  for (std::size_t g = 0; g < optionSave.size(); ++g) {
    auto& unlock = optionSave[g].unlock;
    for (std::size_t p = 0; p < unlock.size(); ++p) {
      // Only the bad entry goes back to 0 (locked); the group's other looks keep their state.
      if (!within(unlock[p], 0, 2)) {
        note("savedata.optionSave[" + std::to_string(g) + "].unlock[" + std::to_string(p) +
             "]: " + std::to_string(unlock[p]) + " is not a look state, reset to 0");
        unlock[p] = 0;
      }
    }
  }
}

}  // namespace makeover
