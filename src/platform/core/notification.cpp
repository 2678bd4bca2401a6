#include "platform/core/notification.h"

#include <algorithm>

namespace engine {

Notification::Id Notification::Add(std::function<void()> handler) {
  Id id = nextId_++;
  entries_.push_back({id, std::move(handler)});
  return id;
}

void Notification::Remove(Id id) {
  for (auto& e : entries_) {
    if (e.id == id) e.removed = true;
  }
  if (raising_ == 0) Compact();
}

void Notification::Clear() {
  for (auto& e : entries_) e.removed = true;
  if (raising_ == 0) Compact();
}

void Notification::Raise() {
  ++raising_;
  // Only the handlers present when the raise began are called; indices stay valid because
  // removal is deferred to the end of the outermost raise.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    if (entries_[i].removed) continue;
    auto handler = entries_[i].handler;  // the entry may move if a handler adds others
    handler();
  }
  if (--raising_ == 0) Compact();
}

std::size_t Notification::Count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void Notification::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

}  // namespace engine
