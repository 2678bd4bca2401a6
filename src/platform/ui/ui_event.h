#pragma once
// A list of listeners that take the new value of a control (a slider's value, a scroll position, a
// field's text). Like Notification, listeners may add or remove listeners while it is raised: one
// removed during a raise is not called later in it, one added is first called by the next raise.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Id = std::uint64_t;
  using Listener = std::function<void(Args...)>;

  /// Appends a listener; the id removes it again.
  Id Add(Listener listener) {
    entries_.push_back({nextId_, std::move(listener), false});
    return nextId_++;
  }
  void Remove(Id id) {
    for (auto& e : entries_) {
      if (e.id == id) e.removed = true;
    }
    if (raising_ == 0) Compact();
  }
  void Clear() {
    for (auto& e : entries_) e.removed = true;
    if (raising_ == 0) Compact();
  }
  std::size_t Count() const {
    std::size_t n = 0;
    for (auto& e : entries_) n += e.removed ? 0 : 1;
    return n;
  }
  void Raise(Args... args) {
    ++raising_;
    // Index loop: listeners added during the raise land past `end` and wait for the next one.
    for (std::size_t i = 0, end = entries_.size(); i < end; ++i) {
      if (entries_[i].removed) continue;
      Listener copy = entries_[i].listener;  // the entry may move if a listener adds another
      copy(args...);
    }
    if (--raising_ == 0) Compact();
  }

 private:
  struct Entry {
    Id id;
    Listener listener;
    bool removed;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  }

  std::vector<Entry> entries_;
  Id nextId_ = 1;
  int raising_ = 0;
};

}  // namespace engine
