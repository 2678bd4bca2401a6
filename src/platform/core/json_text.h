#pragma once
// Reading JSON text from outside (packaged files, stored values, downloads) with a bound on its
// nesting. The parser itself does not recurse, but copying, printing, comparing and every reader that
// walks a tree does: a text nested thousands deep would overflow the stack there. So the nesting is
// counted on the text first, in one pass without recursion, and a text nested deeper than the bound
// is refused before anything is parsed.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

/// The deepest nesting of arrays and objects any JSON we read may have.
inline constexpr int kMaxJsonDepth = 128;

/// Why `text` nests its arrays and objects deeper than `limit` ("nested deeper than 128 levels"), or
/// nullopt. Brackets inside strings do not count; the text need not be valid JSON otherwise.
std::optional<std::string> JsonNestingFault(std::string_view text, int limit = kMaxJsonDepth);

/// The same bound for a value already parsed (built in code, or read by a parser without the check):
/// why its arrays and objects nest deeper than `limit`, or nullopt. Walks the value without recursion,
/// so it is safe on any depth, unlike copying or printing it.
template <class J>
std::optional<std::string> JsonTreeNestingFault(const J& value, int limit = kMaxJsonDepth) {
  std::vector<std::pair<const J*, int>> open{{&value, 1}};
  while (!open.empty()) {
    const auto [node, depth] = open.back();
    open.pop_back();
    if (!node->is_structured()) continue;
    if (depth > limit) return "nested deeper than " + std::to_string(limit) + " levels";
    for (const J& child : *node) open.emplace_back(&child, depth + 1);
  }
  return std::nullopt;
}

/// Parses `text` without exceptions after the nesting check. On failure the result is discarded and
/// `why` (when given) says what was wrong: "nested deeper than 128 levels" or "not valid JSON".
template <class J = nlohmann::json>
J ParseJsonText(std::string_view text, std::string* why = nullptr, int limit = kMaxJsonDepth) {
  if (std::optional<std::string> fault = JsonNestingFault(text, limit)) {
    if (why) *why = std::move(*fault);
    return J(J::value_t::discarded);
  }
  J value = J::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded() && why) *why = "not valid JSON";
  return value;
}

}  // namespace engine
