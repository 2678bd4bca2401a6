/*
 * Keeps named text values and copies them into typed configuration objects, once when an object is
 * first asked for and again after each Apply. One mutex guards the values, the objects and the A/B
 * test state, and the text getters return copies, so a caller holds nothing that a later Apply
 * could change.
 */
#include "analytics/publisher/VelquinConfig.h"

namespace makeover {

VelquinConfigStore& VelquinConfigStore::Instance() {
  static VelquinConfigStore store;
  return store;
}

void VelquinConfigStore::Apply(const std::map<std::string, std::string>& values) {
  std::lock_guard lock(mutex_);
  // Names absent from `values` keep their text: with a=1 and b=2 stored, applying b=3 leaves a=1
  // and b=3.
  for (const auto& [name, value] : values) values_[name] = value;
  for (auto& [type, object] : objects_) FillLocked(*object);
}

std::string VelquinConfigStore::Value(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(name);
  return it == values_.end() ? std::string() : it->second;
}

bool VelquinConfigStore::Has(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return values_.find(name) != values_.end();
}

std::map<std::string, std::string> VelquinConfigStore::Values() const {
  std::lock_guard lock(mutex_);
  return {values_.begin(), values_.end()};
}

void VelquinConfigStore::SetAbTesting(std::string running, std::vector<std::pair<std::string, std::string>> configs) {
  std::lock_guard lock(mutex_);
  runningAbTesting_ = std::move(running);
  abTestingConfigs_ = std::move(configs);
}

std::string VelquinConfigStore::RunningAbTesting() const {
  std::lock_guard lock(mutex_);
  return runningAbTesting_;
}

std::vector<std::pair<std::string, std::string>> VelquinConfigStore::AbTestingConfigs() const {
  std::lock_guard lock(mutex_);
  return abTestingConfigs_;
}

void VelquinConfigStore::ResetForTests() {
  std::lock_guard lock(mutex_);
  values_.clear();
  objects_.clear();
  runningAbTesting_.clear();
  abTestingConfigs_.clear();
}

// The caller must already hold mutex_, which cannot be locked twice by one thread.
void VelquinConfigStore::FillLocked(VelquinConfig& config) {
  for (auto& [name, field] : config.Fields()) {
    auto it = values_.find(name);
    if (it != values_.end()) *field = it->second;
  }
}

}  // namespace makeover
