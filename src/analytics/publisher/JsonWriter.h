#pragma once
// A small writer of one flat JSON object, for the records' text: members go out in the order they are
// written, texts are escaped (invalid UTF-8 becomes U+FFFD), doubles in their shortest exact form and
// non-finite ones as null. A record is written on the main thread for every call of the log, so this
// stays one growing string with no tree in between.

#include <cstdint>
#include <string>
#include <string_view>

namespace makeover {

class JsonWriter {
 public:
  JsonWriter() {
    text_.reserve(640);
    text_ += '{';
  }
  void Text(std::string_view key, std::string_view value);
  void Int(std::string_view key, std::int64_t value);
  void Double(std::string_view key, double value);
  /// The finished object.
  std::string Finish() && {
    text_ += '}';
    return std::move(text_);
  }

  /// Appends `value` as a JSON string (quotes included).
  static void AppendString(std::string& out, std::string_view value);

 private:
  void Key(std::string_view key);
  std::string text_;
  bool first_ = true;
};

}  // namespace makeover
