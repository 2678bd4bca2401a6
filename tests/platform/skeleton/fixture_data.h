/*
 * Turns skeleton JSON into shared read-only data for tests, reporting a parse failure as a failed
 * expectation plus a null pointer.
 */
#pragma once
// Loads the skeleton fixtures the tests share.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/skeleton/skeleton_data.h"

namespace engine::testing_skeleton {

inline std::shared_ptr<const SkeletonData> ParseOrFail(std::string_view json, std::string_view name) {
  std::string error;
  auto data = SkeletonData::Parse(json, name, &error);
  // EXPECT, not ASSERT: the ASSERT macros return void, which a function returning a pointer cannot
  // do.
  EXPECT_TRUE(data) << error;
  if (!data) return nullptr;
  return std::make_shared<const SkeletonData>(std::move(*data));
}

/// tests/fixtures/skeleton/basic.json
inline std::shared_ptr<const SkeletonData> BasicData() {
  std::ifstream in(std::string(MO_TEST_FIXTURES) + "/skeleton/basic.json");
  std::stringstream text;
  text << in.rdbuf();
  return ParseOrFail(text.str(), "basic.json");
}

}  // namespace engine::testing_skeleton
