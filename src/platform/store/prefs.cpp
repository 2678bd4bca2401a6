#include "platform/store/prefs.h"

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"

namespace engine {
namespace {

KeyValueStore* gStore = nullptr;
// Dropped writes are reported once rather than at every frame that writes; attaching a store
// starts the count again, so a later detachment is reported too.
bool gWarnedDetached = false;

void WarnDropped(std::string_view what) {
  if (gWarnedDetached) return;
  gWarnedDetached = true;
  Log::Warning(std::string("no key-value store is attached: ") + std::string(what) +
               " and later writes are dropped");
}

}  // namespace

Notification& Prefs::storeChanging() {
  static Notification changing;
  return changing;
}

void Prefs::Use(KeyValueStore* store) {
  if (store != gStore) storeChanging().Raise();
  gStore = store;
  gWarnedDetached = false;
}

KeyValueStore* Prefs::Current() { return gStore; }

std::string Prefs::GetString(std::string_view key) { return gStore ? gStore->GetString(key) : std::string(); }

bool Prefs::HasKey(std::string_view key) { return gStore && gStore->HasKey(key); }

void Prefs::SetString(std::string_view key, std::string_view value) {
  if (!gStore) return WarnDropped("set '" + std::string(key) + "'");
  gStore->SetString(key, value);
}

void Prefs::DeleteKey(std::string_view key) {
  if (!gStore) return WarnDropped("delete '" + std::string(key) + "'");
  gStore->DeleteKey(key);
}

bool Prefs::Save() {
  if (!gStore) {
    WarnDropped("save");
    return false;
  }
  return gStore->Save();
}

}  // namespace engine
