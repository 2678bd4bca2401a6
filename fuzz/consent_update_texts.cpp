// Feeds outside text to the consent and update readers: the consent policy, the update manifest, the
// publisher's packaged values, the force-update texts asset and the version comparisons. Each either
// accepts the text or says why not; the comparisons stay within -1..1 and are antisymmetric where
// both sides parse.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/CorePopupForceUpdate.h"
#include "ads/VelquinPopupForceUpdate.h"
#include "app/ConsentAndUpdateSetup.h"
#include "platform/core/log.h"
#include "platform/services/consent_service.h"
#include "platform/services/in_app_update_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string why;
  if (!engine::ConsentService::ParsePolicy(text, &why) && why.empty()) __builtin_trap();
  why.clear();
  if (const auto info = engine::InAppUpdateService::ParseManifest(text, "1.4.0", &why)) {
    if (info->updateAvailability == engine::UpdateAvailability::Unknown) __builtin_trap();
    if (!engine::IsStoreAddress(info->storeAddress)) __builtin_trap();
  } else if (why.empty()) {
    __builtin_trap();
  }
  why.clear();
  if (!makeover::ReadPublisherConfig(text, &why) && why.empty()) __builtin_trap();
  why.clear();
  if (!makeover::VelquinPopupForceUpdateLanguage::FromJsonText(text, &why) && why.empty()) __builtin_trap();

  // Versions: the text split in two at its first newline.
  const std::size_t cut = text.find('\n');
  const std::string_view a = text.substr(0, cut), b = cut == std::string_view::npos ? "1.4" : text.substr(cut + 1);
  const int c = makeover::CorePopupForceUpdate::CompareVersion(a, b);
  if (c < -1 || c > 1) __builtin_trap();
  if (const auto x = engine::CompareVersions(a, b)) {
    const auto y = engine::CompareVersions(b, a);
    if (!y || *x != -*y) __builtin_trap();
  }
  return 0;
}
