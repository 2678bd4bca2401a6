#pragma once
// The process-wide key-value facade the game talks to. The engine opens the store at start-up and
// attaches it here; game code never owns or opens a store itself.

#include <string>
#include <string_view>

#include "platform/core/notification.h"

namespace engine {

class KeyValueStore;

class Prefs {
 public:
  /// Attaches the store every call goes to (borrowed; it must outlive its use). Null detaches.
  static void Use(KeyValueStore* store);
  static KeyValueStore* Current();
  /// Raised before another store (or none) is attached: whoever still writes to the current store
  /// from another thread finishes first, so the store may be closed once Use returns.
  static Notification& storeChanging();

  /// The value under `key`; the empty text when the key is missing or no store is attached.
  static std::string GetString(std::string_view key);
  static bool HasKey(std::string_view key);
  /// Held until Save(). Without a store the write is dropped (one warning until a store is attached).
  static void SetString(std::string_view key, std::string_view value);
  static void DeleteKey(std::string_view key);
  /// A durable commit of every write since the last Save(); false when it failed or no store is attached.
  static bool Save();
};

}  // namespace engine
