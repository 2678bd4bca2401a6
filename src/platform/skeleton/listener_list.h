#pragma once
// The ordered callback list behind the animation notifications (Complete, Event).
//
// Handlers run in the order they were added. A handler may add or remove handlers (itself included)
// while the list is being raised: a removed handler is not called again, an added one is first called
// on the next raise. Each handler is held by a shared pointer so that neither case moves or destroys
// the function object that is running.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class ListenerList {
 public:
  using Handler = std::function<void(Args...)>;

  /// Adds a handler at the end; the returned id (never 0) removes it again.
  int Add(Handler handler) {
    if (!handler) return 0;
    int id = ++lastId_;
    entries_.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
  }

  /// Removes the handler with that id; false when there is none.
  bool Remove(int id) {
    for (Entry& e : entries_) {
      if (e.id == id && e.handler) {
        e.handler.reset();
        dirty_ = true;
        Compact();
        return true;
      }
    }
    return false;
  }

  void Clear() {
    for (Entry& e : entries_) e.handler.reset();
    dirty_ = true;
    Compact();
  }

  bool Empty() const {
    for (const Entry& e : entries_) {
      if (e.handler) return false;
    }
    return true;
  }

  void Raise(Args... args) {
    ++raising_;
    size_t count = entries_.size();  // handlers added during the raise wait for the next one
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
      std::shared_ptr<Handler> h = entries_[i].handler;  // keeps it alive if it removes itself
      if (h) (*h)(args...);
    }
    --raising_;
    Compact();
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> handler;
  };

  void Compact() {
    if (raising_ > 0 || !dirty_) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
    dirty_ = false;
  }

  std::vector<Entry> entries_;
  int lastId_ = 0;
  int raising_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
