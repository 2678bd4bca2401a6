/*
 * Walks the text once, tracking only string state and bracket depth; with a limit of 2, `[[[`
 * fails at the third bracket.
 */
#include "platform/core/json_text.h"

namespace engine {

std::optional<std::string> JsonNestingFault(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character never ends the string
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return "nested deeper than " + std::to_string(limit) + " levels";
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Stray closers at depth 0 are ignored; a negative count would hide later nesting.
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace engine
