#pragma once
// The store addresses of this app, formed from the store's address and the app's identifier.

#include <string>

#include "platform/core/application.h"

namespace engine {

class AppInfo {
 public:
  /// The store's web page of the app: put in share links and opened by the rating popup.
  static std::string StorePageUrl() { return storePageBase_ + Application::identifier(); }
  /// The store app's own details address (the update popup opens it).
  static std::string StoreDetailsUrl() { return storeDetailsBase_ + Application::identifier(); }

  static const std::string& storePageBase() { return storePageBase_; }
  static void SetStorePageBase(std::string base) { storePageBase_ = std::move(base); }
  static const std::string& storeDetailsBase() { return storeDetailsBase_; }
  static void SetStoreDetailsBase(std::string base) { storeDetailsBase_ = std::move(base); }

 private:
  static inline std::string storePageBase_ = "https://play.google.com/store/apps/details?id=";
  static inline std::string storeDetailsBase_ = "market://details?id=";
};

}  // namespace engine
