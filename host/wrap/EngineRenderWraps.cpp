// The drawing classes of module VelmarEngine: textures, sprites, shaders, materials, text assets, renderers,
// the system's description, Graphics and the screen capture, with their enumerations.
#include <span>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SystemInfo.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

using velmar::Material;
using velmar::Ref;
using velmar::Renderer;
using velmar::RenderTexture;
using velmar::Shader;
using velmar::Sprite;
using velmar::Texture;
using velmar::Texture2D;

// ClassDef takes a C++ type as its template argument. These three types stand in for script
// classes whose bound members are all static, so no engine object lies behind them.
MORLUNE_STATIC_CLASS(SystemInfoClass, "SystemInfo")
MORLUNE_STATIC_CLASS(GraphicsClass, "Graphics")
MORLUNE_STATIC_CLASS(ScreenCaptureClass, "ScreenCapture")

namespace {

// Gives the enumerator's number for the name and value tables of the enum functions at the end. A
// scoped enum doesn't convert to int by itself, and taking the number from the enumerator keeps
// the scripts in step if the engine renumbers.
template <typename E>
constexpr int V(E e) noexcept {
  return static_cast<int>(e);
}

// Texture2D(width, height) and Texture2D(width, height, format, mipChain); sizes are checked here because
// the engine treats a bad size as a programmer error and scripts are outside input.
Ref<Texture2D> NewTexture4(int32_t w, int32_t h, velmar::TextureFormat format, bool mipChain) {
  // Each side must lie in 1 to 16384, and the area may be at most 2^26 = 67,108,864 pixels. So
  // 8192 x 8192 passes exactly at the limit, while 16384 x 4097 has legal sides and still throws.
  // The area is computed in 64 bits, so it stays exact even if the side limit is raised. Mip
  // levels are not counted.
  if (w < 1 || h < 1 || w > 16384 || h > 16384 || int64_t{w} * h > int64_t{1} << 26) {
    throw std::invalid_argument("Texture2D: size out of range");
  }
  // The accepted formats are the three that TextureFormatEnum publishes to scripts, so a new
  // format has to be added in both places.
  if (format != velmar::TextureFormat::Alpha8 && format != velmar::TextureFormat::RGB24 &&
      format != velmar::TextureFormat::RGBA32) {
    throw std::invalid_argument("Texture2D: unsupported format");
  }
  return velmar::MakeRef<Texture2D>(w, h, format, mipChain);
}
// The short form goes through NewTexture4 so that the size check covers it too; it fixes the
// format to RGBA32 without mip levels.
Ref<Texture2D> NewTexture2(int32_t w, int32_t h) { return NewTexture4(w, h, velmar::TextureFormat::RGBA32, false); }

// The bytes arrive as a view that is valid for the duration of the call. The engine's bool goes
// back to the script as the result.
bool LoadImage(Texture2D& t, std::span<const uint8_t> bytes) { return t.LoadImage(bytes); }
bool LoadRaw(Texture2D& t, std::span<const uint8_t> bytes) { return t.LoadRawTextureData(bytes); }
// Copies the engine's bytes into a vector, because the span only points at the texture's own
// storage. The script's array therefore stays valid, and unchanged, when the texture is later
// altered or destroyed. An empty span gives an empty vector.
std::vector<uint8_t> GetRaw(Texture2D& t) {
  std::span<const uint8_t> s = t.GetRawTextureData();
  return {s.begin(), s.end()};
}
// The engine keeps colors as Vector4 and scripts use Color, so x, y, z, w become r, g, b, a in
// that order. SetPixel does the reverse, and the material color functions below follow the same
// order; the two directions must agree or channels would swap on a read and write back.
velmar::Color GetPixel(Texture2D& t, int32_t x, int32_t y) {
  const velmar::Vector4 v = t.GetPixel(x, y);
  return {v.x, v.y, v.z, v.w};
}
void SetPixel(Texture2D& t, int32_t x, int32_t y, velmar::Color c) { t.SetPixel(x, y, {c.r, c.g, c.b, c.a}); }
void Apply0(Texture2D& t) { t.Apply(); }
void Apply1(Texture2D& t, bool) { t.Apply(); }

Ref<RenderTexture> NewRenderTexture(int32_t w, int32_t h, int32_t depth) {
  return velmar::MakeRef<RenderTexture>(w, h, depth);
}
// Leaves the depth to the engine, while the three-argument form passes the script's value.
Ref<RenderTexture> GetTemporary2(int32_t w, int32_t h) { return RenderTexture::GetTemporary(w, h); }
Ref<RenderTexture> GetTemporary3(int32_t w, int32_t h, int32_t depth) {
  return RenderTexture::GetTemporary(w, h, depth);
}

// Spreads the Rect into the engine's four components as x, y, width, height; SpriteRect reads them
// back in the same order. The pixels per unit are left to the engine here and given by the caller
// in SpriteCreate4.
Ref<Sprite> SpriteCreate3(Ref<Texture2D> t, velmar::Rect r, velmar::Vector2 pivot) {
  return Sprite::Create(std::move(t), {r.x, r.y, r.width, r.height}, pivot);
}
Ref<Sprite> SpriteCreate4(Ref<Texture2D> t, velmar::Rect r, velmar::Vector2 pivot, float ppu) {
  return Sprite::Create(std::move(t), {r.x, r.y, r.width, r.height}, pivot, ppu);
}
Ref<Texture2D> SpriteTexture(Sprite& s) { return s.texture(); }
// The third and fourth components are a size, not the far corner: an engine value of (8, 16, 32,
// 64) becomes a rect at 8, 16 that is 32 wide and 64 high.
velmar::Rect SpriteRect(Sprite& s) {
  const velmar::Vector4 r = s.rect();
  return {r.x, r.y, r.z, r.w};
}
velmar::Vector4 SpriteBorder(Sprite& s) { return s.border(); }

std::string ShaderName(Shader& s) { return s.GetName(); }
Ref<Shader> ShaderFind(std::string name) { return Shader::Find(name); }

Ref<Material> NewMaterialOfShader(Ref<Shader> shader) { return velmar::MakeRef<Material>(shader); }
// Copies through the engine's Clone. This constructor and the one above both take one argument, so
// only its type, a shader or a material, can tell them apart.
Ref<Material> NewMaterialCopy(Ref<Material> other) {
  // Must come before the arrow below, which would otherwise go through a handle without a live
  // material. The script gets an exception with a clear message instead.
  if (!other.IsAlive()) throw std::invalid_argument("Material: the material to copy is null");
  return other->Clone();
}
// Prefers the shader object the material holds; if that one is not alive, looks the shader up by
// the name the material remembers. The shader found this way is not stored in the material, so the
// lookup runs again on the next read.
Ref<Shader> MaterialShader(Material& m) {
  if (m.shader().IsAlive()) return m.shader();
  return Shader::Find(m.shaderName());
}
void MaterialSetShader(Material& m, Ref<Shader> s) { m.SetShader(s); }
Ref<Texture> MaterialMainTexture(Material& m) { return m.mainTexture(); }
// The main color, reached without a property name. GetColor and SetColor below do the same
// conversion for a color named by the script.
velmar::Color MaterialColor(Material& m) {
  const velmar::Vector4 v = m.color();
  return {v.x, v.y, v.z, v.w};
}
void MaterialSetColorMain(Material& m, velmar::Color c) { m.SetMainColor({c.r, c.g, c.b, c.a}); }
velmar::Color GetColor(Material& m, std::string name) {
  const velmar::Vector4 v = m.GetColor(name);
  return {v.x, v.y, v.z, v.w};
}
void SetColor(Material& m, std::string name, velmar::Color c) { m.SetColor(name, {c.r, c.g, c.b, c.a}); }
velmar::Vector4 GetVector(Material& m, std::string name) { return m.GetVector(name); }
void SetVector(Material& m, std::string name, velmar::Vector4 v) { m.SetVector(name, v); }
float GetFloat(Material& m, std::string name) { return m.GetFloat(name); }
void SetFloat(Material& m, std::string name, float v) { m.SetFloat(name, v); }
Ref<Texture> GetTexture(Material& m, std::string name) { return m.GetTexture(name); }
// The parameter is the base class Texture, so both Texture2D and RenderTexture, which are
// registered under it, can be given. The reference is moved on because it isn't needed here
// afterwards.
void SetTexture(Material& m, std::string name, Ref<Texture> t) { m.SetTexture(name, std::move(t)); }
velmar::Vector2 GetTextureOffset(Material& m, std::string name) { return m.GetTextureOffset(name); }
void SetTextureOffset(Material& m, std::string name, velmar::Vector2 v) { m.SetTextureOffset(name, v); }
velmar::Vector2 GetTextureScale(Material& m, std::string name) { return m.GetTextureScale(name); }
void SetTextureScale(Material& m, std::string name, velmar::Vector2 v) { m.SetTextureScale(name, v); }
bool HasProperty(Material& m, std::string name) { return m.HasProperty(name); }

std::string TextOf(velmar::TextAsset& t) { return t.text(); }
// Copies for the same reason as GetRaw. Since it is bound as a property, each read of bytes in a
// script makes a new copy, so a loop should read it once into a variable.
std::vector<uint8_t> BytesOf(velmar::TextAsset& t) {
  std::span<const uint8_t> s = t.bytes();
  return {s.begin(), s.end()};
}

Ref<Material> RendererMaterial(Renderer& r) { return r.material(); }
Ref<Material> RendererSharedMaterial(Renderer& r) { return r.sharedMaterial(); }
std::vector<Ref<Material>> RendererSharedMaterials(Renderer& r) { return r.sharedMaterials(); }
// Replaces the whole list. The getter above returns its vector by value, so changing an element of
// the array a script has read does not reach the renderer until the array is assigned back.
void RendererSetSharedMaterials(Renderer& r, std::vector<Ref<Material>> m) { r.SetSharedMaterials(std::move(m)); }
std::string SortingLayerName(Renderer& r) { return r.sortingLayerName(); }
void SetSortingLayerName(Renderer& r, std::string name) { r.SetSortingLayerName(name); }
Ref<Sprite> SpriteOf(velmar::SpriteRenderer& r) { return r.sprite(); }

// The short form is the long one with a null material. Source, target and material are pointers,
// not references, so that null can be expressed.
void Blit2(Texture* source, RenderTexture* dest) { velmar::Graphics::Blit(source, dest, nullptr); }
void Blit3(Texture* source, RenderTexture* dest, Material* material) { velmar::Graphics::Blit(source, dest, material); }

// Leaves the scale factor to the engine, as CaptureTexture0 does; the longer forms pass the
// script's value.
void Capture1(std::string path) { velmar::ScreenCapture::CaptureScreenshot(path); }
void Capture2(std::string path, int32_t superSize) { velmar::ScreenCapture::CaptureScreenshot(path, superSize); }
Ref<Texture2D> CaptureTexture0() { return velmar::ScreenCapture::CaptureScreenshotAsTexture(); }
Ref<Texture2D> CaptureTexture1(int32_t superSize) {
  return velmar::ScreenCapture::CaptureScreenshotAsTexture(superSize);
}

}  // namespace

// The pattern of the Register methods here: ClassDef names the module, the script class and, if
// there is one, its parent; the chained calls describe the members; the closing Register(ctx) is
// the one step that gets the script context. The parent is given as a string, so it must match the
// name under which that class is registered. A property takes a getter and a setter, a readonly
// entry just a getter.
void TextureWrap::Register(zyn_context* ctx) {
  ClassDef<Texture>("VelmarEngine", "Texture", "VelmarObject")
      .constructor<&New<Texture>>()
      .readonly<&Texture::width>("width")
      .readonly<&Texture::height>("height")
      .property<&Texture::filterMode, &Texture::SetFilterMode>("filterMode")
      .property<&Texture::wrapMode, &Texture::SetWrapMode>("wrapMode")
      .property<&Texture::wrapModeU, &Texture::SetWrapModeU>("wrapModeU")
      .property<&Texture::wrapModeV, &Texture::SetWrapModeV>("wrapModeV")
      .property<&Texture::anisoLevel, &Texture::SetAnisoLevel>("anisoLevel")
      .readonly<&Texture::mipmapCount>("mipmapCount")
      .readonly<&Texture::updateCount>("updateCount")
      .Register(ctx);
}

// Holds what the renderer classes have in common, so that they need only name it as parent. Its
// own parent is Component and not Behaviour, which is why enabled is bound here again. The
// constructor goes through NewAbstract, unlike the concrete renderers below, which use New.
void RendererWrap::Register(zyn_context* ctx) {
  ClassDef<Renderer>("VelmarEngine", "Renderer", "Component")
      .constructor<&NewAbstract<Renderer>>()
      .property<&Renderer::enabled, &Renderer::SetEnabled>("enabled")
      .readonly<&Renderer::isVisible>("isVisible")
      .property<&RendererMaterial, &Renderer::SetMaterial>("material")
      .property<&RendererSharedMaterial, &Renderer::SetSharedMaterial>("sharedMaterial")
      .property<&RendererSharedMaterials, &RendererSetSharedMaterials>("sharedMaterials")
      .property<&Renderer::sortingLayerID, &Renderer::SetSortingLayerID>("sortingLayerID")
      .property<&SortingLayerName, &SetSortingLayerName>("sortingLayerName")
      .property<&Renderer::sortingOrder, &Renderer::SetSortingOrder>("sortingOrder")
      .Register(ctx);
}

// The properties have no setters, so a script that wants another rect or pivot makes a new sprite
// with Create, giving three arguments or four with the pixels per unit.
void SpriteWrap::Register(zyn_context* ctx) {
  ClassDef<Sprite>("VelmarEngine", "Sprite", "VelmarObject")
      .constructor<&New<Sprite>>()
      .readonly<&SpriteTexture>("texture")
      .readonly<&SpriteRect>("rect")
      .readonly<&Sprite::pivot>("pivot")
      .readonly<&Sprite::pixelsPerUnit>("pixelsPerUnit")
      .readonly<&SpriteBorder>("border")
      .static_method<&SpriteCreate3, &SpriteCreate4>("Create")
      .Register(ctx);
}

void TextAssetWrap::Register(zyn_context* ctx) {
  ClassDef<velmar::TextAsset>("VelmarEngine", "TextAsset", "VelmarObject")
      .constructor<&New<velmar::TextAsset>>()
      .readonly<&TextOf>("text")
      .readonly<&BytesOf>("bytes")
      .Register(ctx);
}

// No constructor is bound: scripts get a shader from Find or from a material. The name is declared
// again as read-only, in place of the read and write name that VelmarObject offers.
void ShaderWrap::Register(zyn_context* ctx) {
  ClassDef<Shader>("VelmarEngine", "Shader", "VelmarObject")
      .readonly<&ShaderName>("name")
      .static_method<&ShaderFind>("Find")
      .Register(ctx);
}

// The properties shader, mainTexture and color need no name; the methods take the name of a shader
// property as their first argument. A script can ask HasProperty before it uses such a name.
void MaterialWrap::Register(zyn_context* ctx) {
  ClassDef<Material>("VelmarEngine", "Material", "VelmarObject")
      .constructor<&NewMaterialOfShader, &NewMaterialCopy>()
      .property<&MaterialShader, &MaterialSetShader>("shader")
      .property<&MaterialMainTexture, &Material::SetMainTexture>("mainTexture")
      .property<&MaterialColor, &MaterialSetColorMain>("color")
      .method<&GetColor>("GetColor")
      .method<&SetColor>("SetColor")
      .method<&GetVector>("GetVector")
      .method<&SetVector>("SetVector")
      .method<&GetFloat>("GetFloat")
      .method<&SetFloat>("SetFloat")
      .method<&GetTexture>("GetTexture")
      .method<&SetTexture>("SetTexture")
      .method<&GetTextureOffset>("GetTextureOffset")
      .method<&SetTextureOffset>("SetTextureOffset")
      .method<&GetTextureScale>("GetTextureScale")
      .method<&SetTextureScale>("SetTextureScale")
      .method<&HasProperty>("HasProperty")
      .Register(ctx);
}

// Width, height, filtering and wrapping come from the parent Texture. Where a script method has
// several forms, each has a C++ function of its own, because the address of an overloaded function
// is ambiguous as a template argument. The constructors take two or four arguments.
void Texture2DWrap::Register(zyn_context* ctx) {
  ClassDef<Texture2D>("VelmarEngine", "Texture2D", "Texture")
      .constructor<&NewTexture2, &NewTexture4>()
      .readonly<&Texture2D::format>("format")
      .method<&LoadImage>("LoadImage")
      .method<&LoadRaw>("LoadRawTextureData")
      .method<&GetRaw>("GetRawTextureData")
      .method<&GetPixel>("GetPixel")
      .method<&SetPixel>("SetPixel")
      .method<&Apply0, &Apply1>("Apply")
      .Register(ctx);
}

// ReleaseTemporary is the counterpart of GetTemporary, for giving back a texture obtained there;
// one made with the constructor is an ordinary new object.
void RenderTextureWrap::Register(zyn_context* ctx) {
  ClassDef<RenderTexture>("VelmarEngine", "RenderTexture", "Texture")
      .constructor<&NewRenderTexture>()
      .readonly<&RenderTexture::depth>("depth")
      .static_method<&GetTemporary2, &GetTemporary3>("GetTemporary")
      .static_method<&RenderTexture::ReleaseTemporary>("ReleaseTemporary")
      .Register(ctx);
}

// Adds no members of its own: materials, visibility and sorting come from Renderer. The same holds
// for the skinned renderer below.
void MeshRendererWrap::Register(zyn_context* ctx) {
  ClassDef<velmar::MeshRenderer>("VelmarEngine", "MeshRenderer", "Renderer")
      .constructor<&New<velmar::MeshRenderer>>().Register(ctx);
}

void SkinnedMeshRendererWrap::Register(zyn_context* ctx) {
  ClassDef<velmar::SkinnedMeshRenderer>("VelmarEngine", "SkinnedMeshRenderer", "Renderer")
      .constructor<&New<velmar::SkinnedMeshRenderer>>().Register(ctx);
}

// The color is bound straight to the engine's methods, while the color of a Material needs the
// Vector4 conversion functions above.
void SpriteRendererWrap::Register(zyn_context* ctx) {
  using velmar::SpriteRenderer;
  ClassDef<SpriteRenderer>("VelmarEngine", "SpriteRenderer", "Renderer")
      .property<&SpriteOf, &SpriteRenderer::SetSprite>("sprite")
      .property<&SpriteRenderer::color, &SpriteRenderer::SetColor>("color")
      .property<&SpriteRenderer::flipX, &SpriteRenderer::SetFlipX>("flipX")
      .property<&SpriteRenderer::flipY, &SpriteRenderer::SetFlipY>("flipY")
      .Register(ctx);
}

// Each static property has only a getter, so scripts can't assign to it. What is bound is the
// function and not a value read at registration. The numbers that graphicsDeviceType gives are
// named by GraphicsDeviceTypeEnum below.
void SystemInfoWrap::Register(zyn_context* ctx) {
  using velmar::SystemInfo;
  ClassDef<SystemInfoClass>("VelmarEngine", "SystemInfo")
      .constructor<&New<SystemInfoClass>>()
      .static_property<&SystemInfo::graphicsDeviceName>("graphicsDeviceName")
      .static_property<&SystemInfo::graphicsDeviceVendor>("graphicsDeviceVendor")
      .static_property<&SystemInfo::graphicsDeviceVersion>("graphicsDeviceVersion")
      .static_property<&SystemInfo::graphicsDeviceType>("graphicsDeviceType")
      .static_property<&SystemInfo::graphicsMemorySize>("graphicsMemorySize")
      .static_property<&SystemInfo::maxTextureSize>("maxTextureSize")
      .static_property<&SystemInfo::supportsRenderTextures>("supportsRenderTextures")
      .static_property<&SystemInfo::deviceModel>("deviceModel")
      .static_property<&SystemInfo::deviceName>("deviceName")
      .static_property<&SystemInfo::operatingSystem>("operatingSystem")
      .static_property<&SystemInfo::processorCount>("processorCount")
      .static_property<&SystemInfo::processorType>("processorType")
      .static_property<&SystemInfo::systemMemorySize>("systemMemorySize")
      .Register(ctx);
}

// Two arguments lead to Blit2 and three to Blit3, where the third is the material.
void GraphicsWrap::Register(zyn_context* ctx) {
  ClassDef<GraphicsClass>("VelmarEngine", "Graphics")
      .constructor<&New<GraphicsClass>>().static_method<&Blit2, &Blit3>("Blit").Register(ctx);
}

// One script name covers the forms with and without a scale factor: the path form takes one or two
// arguments, the texture form none or one.
void ScreenCaptureWrap::Register(zyn_context* ctx) {
  ClassDef<ScreenCaptureClass>("VelmarEngine", "ScreenCapture")
      .static_method<&Capture1, &Capture2>("CaptureScreenshot")
      .static_method<&CaptureTexture0, &CaptureTexture1>("CaptureScreenshotAsTexture")
      .Register(ctx);
}

// The strings are the names scripts write, so renaming one breaks scripts even when the engine's
// enumerator stays as it is. The enum functions stand outside the unnamed namespace so that other
// source files can call them.
void TextureFormatEnum(zyn_context* ctx) {
  using velmar::TextureFormat;
  RegisteEnum<TextureFormat>(
      ctx, "TextureFormat",
      {{"Alpha8", V(TextureFormat::Alpha8)}, {"RGB24", V(TextureFormat::RGB24)}, {"RGBA32", V(TextureFormat::RGBA32)}});
}

void FilterModeEnum(zyn_context* ctx) {
  using velmar::FilterMode;
  RegisteEnum<FilterMode>(ctx, "FilterMode",
                          {{"Point", V(FilterMode::Point)},
                           {"Bilinear", V(FilterMode::Bilinear)},
                           {"Trilinear", V(FilterMode::Trilinear)}});
}

void TextureWrapModeEnum(zyn_context* ctx) {
  using velmar::TextureWrapMode;
  RegisteEnum<TextureWrapMode>(ctx, "TextureWrapMode",
                               {{"Repeat", V(TextureWrapMode::Repeat)},
                                {"Clamp", V(TextureWrapMode::Clamp)},
                                {"Mirror", V(TextureWrapMode::Mirror)},
                                {"MirrorOnce", V(TextureWrapMode::MirrorOnce)}});
}

// SolidColor and Color are both published, so scripts may write either name; each carries the
// value of the engine's enumerator of that name.
void CameraClearFlagsEnum(zyn_context* ctx) {
  using velmar::CameraClearFlags;
  RegisteEnum<CameraClearFlags>(ctx, "CameraClearFlags",
                                {{"Skybox", V(CameraClearFlags::Skybox)},
                                 {"SolidColor", V(CameraClearFlags::SolidColor)},
                                 {"Color", V(CameraClearFlags::Color)},
                                 {"Depth", V(CameraClearFlags::Depth)},
                                 {"Nothing", V(CameraClearFlags::Nothing)}});
}

void GraphicsDeviceTypeEnum(zyn_context* ctx) {
  using velmar::GraphicsDeviceType;
  RegisteEnum<GraphicsDeviceType>(ctx, "GraphicsDeviceType",
                                  {{"OpenGL2", V(GraphicsDeviceType::OpenGL2)},
                                   {"Null", V(GraphicsDeviceType::Null)},
                                   {"OpenGLES2", V(GraphicsDeviceType::OpenGLES2)},
                                   {"OpenGLES3", V(GraphicsDeviceType::OpenGLES3)},
                                   {"OpenGLCore", V(GraphicsDeviceType::OpenGLCore)}});
}

}  // namespace game::wrap
