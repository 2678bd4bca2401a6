#pragma once
// An ordered list of callbacks without arguments. Handlers may add or remove handlers (their own
// included) while the list is being raised: a handler removed during a raise is not called later in
// that raise, and a handler added during a raise is first called by the next one.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Notification {
 public:
  using Id = std::uint64_t;

  /// Appends a handler; the id removes it again.
  Id Add(std::function<void()> handler);
  void Remove(Id id);
  void Clear();
  void Raise();
  std::size_t Count() const;

 private:
  struct Entry {
    Id id;
    std::function<void()> handler;
    bool removed = false;
  };
  std::vector<Entry> entries_;
  Id nextId_ = 1;
  int raising_ = 0;
  void Compact();
};

}  // namespace engine
