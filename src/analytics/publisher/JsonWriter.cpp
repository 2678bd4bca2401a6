/*
 * Builds a flat JSON object by appending straight to one string, so nothing written can be changed
 * afterwards. The member functions first go through Key, which places the comma and the escaped
 * name, and then append the value. Texts pass through AppendString, which checks UTF-8 so that the
 * result stays valid JSON whatever bytes come in.
 */
#include "analytics/publisher/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace makeover {
namespace {

// The length of the valid UTF-8 sequence at `s[i]`, or 0 when it is not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  const std::size_t left = s.size() - i;
  auto cont = [&](std::size_t k) { return (b(k) & 0xC0) == 0x80; };
  // Lead bytes start at C2 because C0 and C1 could only encode characters that fit in one byte.
  if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (left < 3 || !cont(i + 1) || !cont(i + 2)) return 0;
    if (c == 0xE0 && b(i + 1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(i + 1) >= 0xA0) return 0;  // surrogates
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (left < 4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    // Below 90 the four bytes would encode a character that fits in three; after F4, 90 and above
    // would pass U+10FFFF, the last code point.
    if (c == 0xF0 && b(i + 1) < 0x90) return 0;
    if (c == 0xF4 && b(i + 1) >= 0x90) return 0;
    return 4;
  }
  return 0;
}

}  // namespace

// Works on whole characters beyond ASCII and on single bytes within it. After an invalid byte it
// moves on by one byte only, so a valid character right behind it survives.
void JsonWriter::AppendString(std::string& out, std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < value.size();) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
          if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    const std::size_t n = Utf8Length(value, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no valid character
      ++i;
    } else {
      out.append(value.substr(i, n));
      i += n;
    }
  }
  out += '"';
}

void JsonWriter::Key(std::string_view key) {
  if (!first_) text_ += ',';
  first_ = false;
  AppendString(text_, key);
  text_ += ':';
}

void JsonWriter::Text(std::string_view key, std::string_view value) {
  Key(key);
  AppendString(text_, value);
}

void JsonWriter::Int(std::string_view key, std::int64_t value) {
  Key(key);
  // The longest 64-bit value, the minimum with its sign, takes 20 characters, so the conversion
  // cannot run out of room.
  char buffer[24];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  text_.append(buffer, ptr);
}

void JsonWriter::Double(std::string_view key, double value) {
  Key(key);
  // JSON has no form for infinity or NaN.
  if (!std::isfinite(value)) {
    text_ += "null";
    return;
  }
  // The shortest form of a double needs at most 24 characters. As examples, 3 is written as 3.0,
  // while 0.25 and 1e+20 stay as they are.
  char buffer[32];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string_view number(buffer, static_cast<std::size_t>(ptr - buffer));
  text_ += number;
  // A whole double still reads back as a double.
  if (number.find_first_of(".eE") == std::string_view::npos) text_ += ".0";
}

}  // namespace makeover
