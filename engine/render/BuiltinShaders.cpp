#include "engine/render/BuiltinShaders.h"

#include <map>
#include <set>

#include "engine/core/Log.h"

namespace velmar {

namespace {

std::vector<ShaderProperty> TextureAndColor() {
  return {{"_MainTex", ShaderPropertyType::Texture, {}}, {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}}};
}

std::vector<BuiltinShader> MakeAll() {
  using C = BuiltinShader::Colour;
  std::vector<BuiltinShader> list;
  list.push_back({"UI/Default", C::TextureTimesVertex, true, false, false, true, TextureAndColor()});
  list.push_back({"UI/Default Font", C::FontAlpha, true, false, false, true, TextureAndColor()});
  list.push_back({"Sprites/Default", C::TextureTimesVertex, true, false, false, false, TextureAndColor()});
  list.push_back(
      {"Unlit/Texture", C::TextureOnly, false, true, true, false, {{"_MainTex", ShaderPropertyType::Texture, {}}}});
  list.push_back(
      {"Unlit/Transparent", C::TextureOnly, true, true, false, false, {{"_MainTex", ShaderPropertyType::Texture, {}}}});
  list.push_back(
      {"Unlit/Color", C::ColorOnly, false, true, true, false, {{"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}}}});
  std::vector<ShaderProperty> fade = TextureAndColor();
  fade.push_back({"_Alpha", ShaderPropertyType::Float, {1, 0, 0, 0}});
  list.push_back({"Unlit/Fade", C::TextureTimesVertex, true, false, false, false, fade, false, true});
  list.push_back({"Particles/Alpha Blended", C::TextureTimesVertex, true, false, false, false, TextureAndColor()});
  list.push_back({"Particles/Additive", C::TextureTimesVertex, true, false, false, false, TextureAndColor(), true});
  list.push_back(
      {"Hidden/BlitCopy", C::TextureOnly, false, false, false, false, {{"_MainTex", ShaderPropertyType::Texture, {}}}});
  list.push_back(
      {"Hidden/Grayscale",
       C::Grayscale,
       false,
       false,
       false,
       false,
       {{"_MainTex", ShaderPropertyType::Texture, {}}, {"_Amount", ShaderPropertyType::Float, {1, 0, 0, 0}}}});
  // Last: Error() is the list's back.
  list.push_back({"Hidden/InternalErrorShader", C::Error, false, true, true, false, {}});
  return list;
}

}  // namespace

const std::vector<BuiltinShader>& BuiltinShaders::all() noexcept {
  static const std::vector<BuiltinShader> list = MakeAll();
  return list;
}

const BuiltinShader* BuiltinShaders::Find(std::string_view name) noexcept {
  for (const BuiltinShader& s : all()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const BuiltinShader& BuiltinShaders::Error() noexcept { return all().back(); }

const BuiltinShader& BuiltinShaders::Resolve(std::string_view name) {
  // Consecutive draws mostly name the same shader: one comparison instead of a search.
  static const BuiltinShader* last = nullptr;
  if (last && last->name == name) return *last;
  if (const BuiltinShader* s = Find(name)) return *(last = s);
  static std::set<std::string, std::less<>> warned;
  if (warned.insert(std::string(name)).second) {
    Log::Warning("shader \"" + std::string(name) + "\" not found: drawing with the error shader");
  }
  return Error();
}

std::string BuiltinShader::VertexSource() const {
  return R"(#version 300 es
uniform mat4 u_viewProj;
uniform vec4 _MainTex_ST;
in vec3 a_position;
in vec4 a_color;
in vec2 a_uv;
in vec2 a_clip;
out vec4 v_color;
out vec2 v_uv;
out vec2 v_clip;
void main() {
  gl_Position = u_viewProj * vec4(a_position, 1.0);
  v_color = a_color;
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_clip = a_clip;
}
)";
}

std::string BuiltinShader::FragmentSource() const {
  std::string s = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _ClipRect;
uniform float u_clipOn;
uniform float u_alphaClip;
)";
  if (fades) s += "uniform float _Alpha;\n";
  s += R"(in vec4 v_color;
in vec2 v_uv;
in highp vec2 v_clip;
out vec4 fragColor;
)";
  if (colour == Colour::Grayscale) s += "uniform float _Amount;\n";
  s += "void main() {\n";
  switch (colour) {
    case Colour::TextureTimesVertex:
      s += "  vec4 c = texture(_MainTex, v_uv) * v_color * _Color;\n";
      break;
    case Colour::FontAlpha:
      s += "  vec4 c = vec4(v_color.rgb * _Color.rgb, v_color.a * _Color.a * texture(_MainTex, v_uv).a);\n";
      break;
    case Colour::TextureOnly:
      s += "  vec4 c = texture(_MainTex, v_uv);\n";
      break;
    case Colour::ColorOnly:
      s += "  vec4 c = _Color;\n";
      break;
    case Colour::Grayscale:
      // Rec. 601 luma weights, the usual ones for a grey picture.
      s += "  vec4 c = texture(_MainTex, v_uv);\n"
           "  c.rgb = mix(c.rgb, vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114))), clamp(_Amount, 0.0, 1.0));\n";
      break;
    case Colour::Error:
      s += "  vec4 c = vec4(1.0, 0.0, 1.0, 1.0);\n";
      break;
  }
  if (fades) s += "  c.a *= _Alpha;\n";
  if (clips) {
    // Outside the rectangle is cut; the edge itself is inside, as for the pointer.
    s += "  if (u_clipOn > 0.5 && (v_clip.x < _ClipRect.x || v_clip.y < _ClipRect.y || v_clip.x > _ClipRect.z ||"
         " v_clip.y > _ClipRect.w)) discard;\n";
  }
  // A mask's shape is where its graphic is not fully transparent.
  s += "  if (u_alphaClip > 0.5 && c.a < 0.001) discard;\n";
  if (!blend) s += "  c.a = 1.0;\n";
  s += "  fragColor = c;\n}\n";
  return s;
}

}  // namespace velmar

namespace velmar {

Ref<Shader> Shader::Find(std::string_view name) {
  static std::map<std::string, Ref<Shader>, std::less<>> shaders;
  if (auto it = shaders.find(name); it != shaders.end()) return it->second;
  const BuiltinShader* s = BuiltinShaders::Find(name);
  if (!s) return nullptr;
  Ref<Shader> shader = MakeRef<Shader>(s->name, s->properties);
  shaders.emplace(s->name, shader);
  return shader;
}

}  // namespace velmar
