#include "engine/assets/Shader.h"

#include <unordered_set>

#include "engine/assets/JsonRecord.h"

namespace velmar {

Shader::Shader(std::string name, std::vector<ShaderProperty> properties) : properties_(std::move(properties)) {
  SetName(std::move(name));
}

const ShaderProperty* Shader::FindProperty(std::string_view name) const noexcept {
  for (const ShaderProperty& p : properties_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

Ref<Shader> Shader::FromRecord(std::span<const uint8_t> bytes, std::string* error) {
  std::string why;
  auto fail = [&](std::string text) -> Ref<Shader> {
    if (error) *error = "shader: " + std::move(text);
    return nullptr;
  };
  std::optional<nlohmann::json> record = json_record::ParseObject(bytes, why);
  if (!record) return fail(why);
  std::string name;
  if (!json_record::ReadString(*record, "name", name, true, why)) return fail(why);
  if (name.empty()) return fail("empty \"name\"");

  std::vector<ShaderProperty> properties;
  std::unordered_set<std::string> seen;
  auto list = record->find("properties");
  if (list != record->end()) {
    if (!list->is_array()) return fail("\"properties\" must be an array");
    for (const nlohmann::json& entry : *list) {
      if (!entry.is_object()) return fail("a property must be an object");
      ShaderProperty p;
      std::string type;
      if (!json_record::ReadString(entry, "name", p.name, true, why)) return fail(why);
      if (!json_record::ReadString(entry, "type", type, true, why)) return fail(why);
      if (p.name.empty() || !seen.insert(p.name).second) return fail("empty or repeated property name");
      if (type == "Float") {
        p.type = ShaderPropertyType::Float;
        if (!json_record::ReadNumber(entry, "default", p.defaultValue.x, false, why)) return fail(why);
      } else if (type == "Color") {
        p.type = ShaderPropertyType::Color;
        float c[4] = {1, 1, 1, 1};
        if (!json_record::ReadNumbers(entry, "default", c, 4, false, why)) return fail(why);
        p.defaultValue = {c[0], c[1], c[2], c[3]};
      } else if (type == "Texture") {
        p.type = ShaderPropertyType::Texture;
      } else {
        return fail("unknown property type \"" + type + "\"");
      }
      properties.push_back(std::move(p));
    }
  }
  return MakeRef<Shader>(std::move(name), std::move(properties));
}

}  // namespace velmar
