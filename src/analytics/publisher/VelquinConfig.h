#pragma once
// The publisher SDK's configuration store: named text values (from the packaged publisher settings
// and, once the A/B gateway answers, from its reply), and the typed configuration objects read from
// them. A configuration object lists its text fields by name; `VelquinConfigStore::Get<T>()` gives the
// one instance of T with every field that has a value in the store filled in (fields without one keep
// what they were constructed with). Thread-safe: the gateway's reply arrives on the SDK's scheduler.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace makeover {

/// Base of the publisher's configuration objects.
class VelquinConfig {
 public:
  virtual ~VelquinConfig() = default;
  /// The object's text fields, by their configuration names, in declaration order.
  virtual std::vector<std::pair<std::string_view, std::string*>> Fields() = 0;
};

class VelquinConfigStore {
 public:
  static VelquinConfigStore& Instance();

  /// Sets (or replaces) values and refills every configuration object made so far.
  void Apply(const std::map<std::string, std::string>& values);
  /// The value under `name`, or empty.
  std::string Value(std::string_view name) const;
  bool Has(std::string_view name) const;
  /// A copy of every value.
  std::map<std::string, std::string> Values() const;

  /// The A/B test the gateway last said this player is in, and the values of that reply that belong
  /// to an A/B test (name and value, in the reply's order); the next request sends them back.
  void SetAbTesting(std::string running, std::vector<std::pair<std::string, std::string>> configs);
  std::string RunningAbTesting() const;
  std::vector<std::pair<std::string, std::string>> AbTestingConfigs() const;

  /// The one instance of T, filled from the store. The reference stays valid for the run.
  template <class T>
  T& Get() {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(std::type_index(typeid(T)));
    if (it == objects_.end()) {
      it = objects_.emplace(std::type_index(typeid(T)), std::make_unique<T>()).first;
      FillLocked(*it->second);
    }
    return static_cast<T&>(*it->second);
  }

  /// Forgets every value and object (tests).
  void ResetForTests();

 private:
  void FillLocked(VelquinConfig& config);

  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::type_index, std::unique_ptr<VelquinConfig>> objects_;
  std::string runningAbTesting_;
  std::vector<std::pair<std::string, std::string>> abTestingConfigs_;
};

}  // namespace makeover
