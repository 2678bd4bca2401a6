#pragma once
// Reads the members of one JSON object into fields, by name and in any order. A missing member
// leaves its field as it was; a member of the wrong kind leaves it too and adds one problem line
// naming the member's path, so the caller can log exactly what was refused.
//
// A tolerant reader (the saved record's) also keeps what a number field can still be read as: a
// number written as text ("5000") or a whole real number (7.0) for a whole-number field. Each such
// reading adds a problem line too, since the stored text is then not what the writer would write.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/wall_clock.h"

namespace makeover {

class JsonFieldReader {
 public:
  /// `path` prefixes every problem ("savedata.optionSave[2]"); `problems` may be null.
  JsonFieldReader(const nlohmann::json& object, std::string path, std::vector<std::string>* problems,
                  bool tolerant = false);

  void Read(std::string_view key, bool& out) const;
  void Read(std::string_view key, int& out) const;
  void Read(std::string_view key, double& out) const;
  void Read(std::string_view key, float& out) const;
  /// A string; JSON null reads as no text.
  void Read(std::string_view key, std::optional<std::string>& out) const;
  /// A string; null reads as the empty text.
  void Read(std::string_view key, std::string& out) const;
  /// "MM/dd/yyyy HH:mm:ss".
  void Read(std::string_view key, engine::DateTime& out) const;
  /// An array; an element of the wrong kind reads as 0 / false, so positions keep their meaning.
  void Read(std::string_view key, std::vector<int>& out) const;
  void Read(std::string_view key, std::vector<bool>& out) const;

  /// The member when it is an array (nullptr when missing or, with a problem, of another kind).
  const nlohmann::json* Array(std::string_view key) const;
  /// The member when it is an object (nullptr when missing or, with a problem, of another kind).
  const nlohmann::json* Object(std::string_view key) const;

  /// The path of a member, for nested readers and problem lines.
  std::string PathOf(std::string_view key) const;
  std::string PathOf(std::string_view key, std::size_t index) const;
  void Problem(std::string line) const;

  static std::optional<int> AsInt(const nlohmann::json& value);
  static std::optional<double> AsDouble(const nlohmann::json& value);
  /// Also a whole real number or a number written as text (the tolerant readings).
  static std::optional<int> AsIntTolerant(const nlohmann::json& value);
  static std::optional<double> AsDoubleTolerant(const nlohmann::json& value);

  bool tolerant() const { return tolerant_; }

 private:
  std::optional<int> IntOf(const nlohmann::json& value, const std::string& path) const;
  const nlohmann::json* Member(std::string_view key) const;
  void WrongKind(std::string_view key, std::string_view expected) const;

  const nlohmann::json& object_;
  std::string path_;
  std::vector<std::string>* problems_;
  bool tolerant_ = false;
};

}  // namespace makeover
