#pragma once
// Typed text on its way from the window to the UI. Header only, so the backend and the UI can share it
// without depending on each other: the backend pushes SDL's text input and editing keys
// here as they arrive, and starts or stops SDL's text input as `wanted()` says; the UI's input pass
// delivers the queue to the focused input field once a frame.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class UiKey { Backspace, Enter, Escape };

class TextInputEvents {
 public:
  struct Event {
    std::string text;  ///< typed text (UTF-8); empty for a key
    UiKey key = UiKey::Enter;
    bool isKey = false;
  };

  /// SDL_TEXTINPUT.
  static void PushText(std::string_view utf8) {
    if (!utf8.empty() && queue_.size() < kMaxQueued)
      queue_.push_back({std::string(utf8), UiKey::Enter, false});
  }
  /// Backspace, Return (or keypad Enter) and Escape key presses.
  static void PushKey(UiKey key) {
    if (queue_.size() < kMaxQueued) queue_.push_back({{}, key, true});
  }
  /// True while an input field is focused: text input should be on.
  static bool wanted() { return wanted_; }

  /// The UI: takes what arrived since the last call.
  static std::vector<Event> Drain() {
    std::vector<Event> out;
    out.swap(queue_);
    return out;
  }
  static void SetWanted(bool wanted) { wanted_ = wanted; }
  static void Clear() {
    queue_.clear();
    wanted_ = false;
  }

 private:
  // A stuck frame (a breakpoint, a paste of a book) must not grow the queue without end.
  static constexpr std::size_t kMaxQueued = 256;
  static inline std::vector<Event> queue_;
  static inline bool wanted_ = false;
};

}  // namespace engine
