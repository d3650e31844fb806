// Shader: a named set of material properties (floats, colours, textures) with
// their defaults. The GPU program behind a name is one of the engine's own
// (engine/render/BuiltinShaders); Find gives the shader object of a built-in name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Type.h"
#include "engine/core/Vector.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetKindRegistry;

enum class ShaderPropertyType : int32_t { Float = 0, Color = 1, Texture = 2 };

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  /// Float: x; Color: r, g, b, a as x, y, z, w; Texture: unused.
  Vector4 defaultValue;
};

class Shader final : public VelmarObject {
  VELMAR_OBJECT(Shader, VelmarObject)

 public:
  Shader() = default;
  /// A shader named `name` (its object name, e.g. "UI/Default") with `properties`.
  Shader(std::string name, std::vector<ShaderProperty> properties);

  /// Reads a shader record: {"name": "UI/Default", "properties": [{"name": "_Color",
  /// "type": "Color", "default": [1, 1, 1, 1]}, {"name": "_MainTex", "type": "Texture"},
  /// {"name": "_Alpha", "type": "Float", "default": 1}]}. Null with `error` when malformed.
  [[nodiscard]] static Ref<Shader> FromRecord(std::span<const uint8_t> record, std::string* error = nullptr);

  /// The built-in shader named `name` ("UI/Default", "Unlit/Texture", …), one object per name; null for
  /// a name the engine does not have (a material naming it draws with the error shader).
  [[nodiscard]] static Ref<Shader> Find(std::string_view name);

  [[nodiscard]] const std::vector<ShaderProperty>& properties() const noexcept { return properties_; }
  /// The property named `name`, or null. The pointer lives as long as the shader.
  [[nodiscard]] const ShaderProperty* FindProperty(std::string_view name) const noexcept;

 private:
  friend class AssetKindRegistry;  // destroys it when its bundle is unloaded with its objects
  std::vector<ShaderProperty> properties_;
};

}  // namespace velmar
