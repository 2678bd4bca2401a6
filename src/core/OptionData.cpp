/*
 * Builds the option table from parsed JSON in two levels, groups and the looks inside them.
 * FromJson walks both arrays and hands each look object to ReadLook, which uses ReadKind for the
 * unlock kind. The readers share one problem list, and a bad element becomes an empty entry in its
 * place instead of ending the load.
 */
#include "core/OptionData.h"

#include <nlohmann/json.hpp>

#include "core/JsonFieldReader.h"

namespace makeover {
namespace {

using nlohmann::json;
using TYPERESOURCE = DataParamManager::TYPERESOURCE;

// Authors may write the kind by number or by name ("CASH").
std::optional<TYPERESOURCE> ReadKind(const json& v) {
  // A name's index is cast straight to the enum, so this order must follow the enum's numbers:
  // "CASH" is at index 2 and reads the same as the number 2.
  static constexpr const char* kNames[] = {"NONE", "VIDEO", "CASH", "IAP", "STAR"};
  if (const auto i = JsonFieldReader::AsInt(v); i && *i >= 0 && *i <= 4) return static_cast<TYPERESOURCE>(*i);
  if (v.is_string()) {
    for (int i = 0; i < 5; ++i) {
      if (v.get_ref<const std::string&>() == kNames[i]) return static_cast<TYPERESOURCE>(i);
    }
  }
  return std::nullopt;
}

OptionData::Info ReadLook(const json& v, const std::string& path, std::vector<std::string>* problems) {
  OptionData::Info look;
  const JsonFieldReader r(v, path, problems);
  r.Read("nameItem", look.nameItem);
  // Looked up by hand because the member may be a number or text. `v` must be an object here,
  // which FromJson checks before calling.
  if (const auto it = v.find("typeUnlock"); it != v.end()) {
    if (const auto kind = ReadKind(*it))
      look.typeUnlock = *kind;
    else
      r.Problem(r.PathOf("typeUnlock") + ": expected 0 to 4 or NONE, VIDEO, CASH, IAP, STAR; kept NONE");
  }
  r.Read("sprite", look.sprite);
  r.Read("price", look.price);
  r.Read("level", look.level);
  return look;
}

}  // namespace

OptionData OptionData::FromJson(const json& value, std::vector<std::string>* problems) {
  OptionData table;
  const JsonFieldReader r(value, "OptionData", problems);
  if (!value.is_object()) {
    r.Problem("OptionData: expected an object");
    return table;
  }
  const json* groups = r.Array("infoItemSelectOption");
  if (!groups) return table;
  for (std::size_t g = 0; g < groups->size(); ++g) {
    const json& gv = (*groups)[g];
    const std::string gpath = r.PathOf("infoItemSelectOption", g);
    InfoItemSelectOption group;
    if (!gv.is_object()) {
      r.Problem(gpath + ": expected an object, read as an empty group");
      table.infoItemSelectOption.push_back(std::move(group));
      continue;
    }
    const JsonFieldReader gr(gv, gpath, problems);
    gr.Read("nameItem", group.nameItem);
    if (const json* looks = gr.Array("infoOption")) {
      for (std::size_t i = 0; i < looks->size(); ++i) {
        const json& lv = (*looks)[i];
        if (!lv.is_object()) {
          gr.Problem(gr.PathOf("infoOption", i) + ": expected an object, read as an empty look");
          // A look's position is also the skin index it applies, so skipping a bad entry would
          // shift the looks after it onto the wrong skins.
          group.infoOption.emplace_back();
          continue;
        }
        group.infoOption.push_back(ReadLook(lv, gr.PathOf("infoOption", i), problems));
      }
    }
    table.infoItemSelectOption.push_back(std::move(group));
  }
  return table;
}

}  // namespace makeover
