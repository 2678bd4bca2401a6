#pragma once
// Facts about the running app and requests to it.

#include <string>

namespace engine {

class Application {
 public:
  static const std::string& identifier() { return identifier_; }
  static const std::string& version() { return version_; }
  static void SetVersion(std::string v) { version_ = std::move(v); }
  static bool multiTouchEnabled() { return multiTouch_; }
  static void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }
  /// Asks the frame loop to stop after this frame (a loss of focus is sent first).
  static void Quit() { quitRequested_ = true; }
  static bool quitRequested() { return quitRequested_; }
  static void ClearQuit() { quitRequested_ = false; }
  static bool headless() { return headless_; }
  static void SetHeadless(bool h) { headless_ = h; }

 private:
  static inline std::string identifier_ = "com.makeover.game";
  static inline std::string version_ = "1.0.0";
  static inline bool multiTouch_ = true;
  static inline bool quitRequested_ = false;
  static inline bool headless_ = true;
};

}  // namespace engine
