// BuiltinShaders: the engine's own GLSL ES 3.0 programs, found by the names content and scripts use.
//
//   "UI/Default"          UI graphics: texture × vertex colour × _Color, alpha blended, rectangle clipping
//   "UI/Default Font"     UI text: colour from the vertex, alpha = vertex alpha × the atlas's alpha
//   "Sprites/Default"     sprite renderers: texture × vertex colour × _Color, alpha blended
//   "Unlit/Texture"       opaque texture, depth tested and written
//   "Unlit/Transparent"   texture with alpha blending, depth tested, not written
//   "Unlit/Color"         one opaque colour (_Color)
//   "Unlit/Fade"          texture × vertex colour × _Color, its alpha × _Alpha, alpha blended: units' bodies and
//                         their after-images, which effects fade through "_Alpha"
//   "Particles/Alpha Blended"  particles: texture × vertex colour × _Color, alpha blended
//   "Particles/Additive"  particles: texture × vertex colour × _Color added to what is there (glows, sparks)
//   "Hidden/BlitCopy"     full-screen passes: the texture as it is, opaque, no depth
//   "Hidden/Grayscale"    full-screen passes: the texture towards its luminance by _Amount (0 … 1), opaque
//   "Hidden/InternalErrorShader"  magenta, what a material with an unknown shader name draws with
//
// Every program takes the same vertex (position in world space, colour, uv, position in the canvas's plane
// for clipping) and the same built-in uniforms; material properties bind by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Shader.h"

namespace velmar {

inline constexpr int kVertexAttributeCount = 4;
inline constexpr const char* kVertexAttributeNames[kVertexAttributeCount] = {"a_position", "a_color", "a_uv", "a_clip"};

struct BuiltinShader {
  enum class Colour { TextureTimesVertex, FontAlpha, TextureOnly, ColorOnly, Grayscale, Error };
  std::string name;
  Colour colour = Colour::TextureTimesVertex;
  bool blend = true;
  bool depthTest = false;
  bool depthWrite = false;
  bool clips = false;  // honours the clipping rectangle of RectMask2D
  std::vector<ShaderProperty> properties;
  bool additive = false;  // blends by adding (source × alpha + destination) instead of over
  bool fades = false;     // multiplies alpha by the float "_Alpha"

  [[nodiscard]] std::string VertexSource() const;
  [[nodiscard]] std::string FragmentSource() const;
};

class BuiltinShaders {
 public:
  /// The built-in shader named `name`, or null.
  [[nodiscard]] static const BuiltinShader* Find(std::string_view name) noexcept;
  /// The magenta error shader.
  [[nodiscard]] static const BuiltinShader& Error() noexcept;
  /// What a material of shader name `name` draws with: the built-in one, else the error shader (with a
  /// warning the first time a name is met).
  [[nodiscard]] static const BuiltinShader& Resolve(std::string_view name);
  [[nodiscard]] static const std::vector<BuiltinShader>& all() noexcept;
};

}  // namespace velmar
