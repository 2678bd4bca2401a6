#pragma once
// The engine log. Game code logs free text; the data holder's `debug` value switches it on and off.
// Errors (bad data, failed loads) are always written: a broken file must never be silent.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);

  /// The log switch: when off, Info lines are dropped (warnings and errors still go out).
  static void SetEnabled(bool enabled);
  static bool Enabled();

  /// Tests capture lines here; an empty sink restores the default (stderr).
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void SetSink(Sink sink);
};

/// Captures every log line while alive (tests use it to check what was reported).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& Text() const { return text_; }
  bool Contains(std::string_view part) const { return text_.find(part) != std::string::npos; }
  int Lines() const { return lines_; }
  void Clear() {
    text_.clear();
    lines_ = 0;
  }

 private:
  std::string text_;
  int lines_ = 0;
};

}  // namespace engine
