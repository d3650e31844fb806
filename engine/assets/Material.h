// Material: a shader name and the values of its named properties (floats,
// colours and vectors, textures with their scale and offset). The renderer
// finds the shader's program by name and feeds it these values by name.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/Shader.h"
#include "engine/assets/Texture.h"
#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/Vector.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetBundle;
class AssetKindRegistry;

class Material final : public VelmarObject {
  VELMAR_OBJECT(Material, VelmarObject)

 public:
  Material() = default;
  /// A material of the shader named `shaderName` with no properties set.
  explicit Material(std::string shaderName) : shaderName_(std::move(shaderName)) {}
  /// A material of `shader`, its properties set to the shader's defaults.
  explicit Material(const Ref<Shader>& shader);

  /// Reads a material record: {"shader": "UI/Default", "shaderAsset": optional
  /// object name of a Shader in the same bundle, "floats": {"_Alpha": 1},
  /// "colors": {"_Color": [1, 1, 1, 1]}, "textures": {"_MainTex": object name
  /// of a texture in the same bundle}}. Null with `error` when malformed or
  /// when a named object is missing.
  [[nodiscard]] static Ref<Material> FromRecord(std::span<const uint8_t> record, AssetBundle& bundle,
                                                std::string* error = nullptr);

  /// A new material with the same shader and property values (textures shared).
  [[nodiscard]] Ref<Material> Clone() const;

  [[nodiscard]] const std::string& shaderName() const noexcept { return shaderName_; }
  /// The shader object, when the material was made from one; may be null.
  [[nodiscard]] const Ref<Shader>& shader() const noexcept { return shader_; }
  /// Switches to `shader` (which may be null); property values stay.
  void SetShader(const Ref<Shader>& shader);

  /// True when any value is set under `name` (or the shader declares it).
  [[nodiscard]] bool HasProperty(std::string_view name) const;
  /// The float named `name`; 0 when not set.
  [[nodiscard]] float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  /// The colour named `name` (r, g, b, a as x, y, z, w); opaque white when not set.
  [[nodiscard]] Vector4 GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Vector4 value);
  /// Vectors share the colours' storage (a shader property is one or the other).
  [[nodiscard]] Vector4 GetVector(std::string_view name) const { return GetColor(name); }
  void SetVector(std::string_view name, Vector4 value) { SetColor(name, value); }
  /// The texture named `name`; null when not set.
  [[nodiscard]] Ref<Texture> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, Ref<Texture> texture);
  /// Scale and offset of texture `name`'s coordinates (uv * scale + offset); (1, 1) and (0, 0) unless set.
  /// Kept as the vector "<name>_ST" (scale in x, y; offset in z, w), which shaders read.
  [[nodiscard]] Vector2 GetTextureScale(std::string_view name) const;
  void SetTextureScale(std::string_view name, Vector2 scale);
  [[nodiscard]] Vector2 GetTextureOffset(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vector2 offset);
  [[nodiscard]] Vector4 GetTextureST(std::string_view name) const;

  /// "_MainTex" and "_Color", as scripts reach them.
  [[nodiscard]] Ref<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(Ref<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  [[nodiscard]] Vector4 color() const { return GetColor("_Color"); }
  void SetMainColor(Vector4 c) { SetColor("_Color", c); }
  /// Every texture set, by name (the renderer binds them to the samplers of the same names).
  [[nodiscard]] const std::map<std::string, Ref<Texture>, std::less<>>& textures() const noexcept { return textures_; }

 private:
  friend class AssetKindRegistry;  // destroys it when its bundle is unloaded with its objects

  std::string shaderName_;
  Ref<Shader> shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> colors_;
  std::map<std::string, Ref<Texture>, std::less<>> textures_;
};

}  // namespace velmar
