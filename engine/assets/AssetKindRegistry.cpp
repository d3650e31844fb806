#include "engine/assets/AssetKindRegistry.h"

#include <cassert>
#include <map>
#include <memory>
#include <mutex>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/SceneTemplate.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"

namespace velmar {

struct AssetKindRegistry::State {
  std::mutex mutex;
  std::map<std::string, AssetKind, std::less<>> kinds;
};

namespace {

Ref<VelmarObject> DecodeText(std::span<const uint8_t> p, AssetBundle&, std::string&) {
  return MakeRef<TextAsset>(std::vector<uint8_t>(p.begin(), p.end()));
}
Ref<VelmarObject> DecodeFont(std::span<const uint8_t> p, AssetBundle&, std::string&) {
  return MakeRef<Font>(std::vector<uint8_t>(p.begin(), p.end()));
}
Ref<VelmarObject> DecodeTexture2D(std::span<const uint8_t> p, AssetBundle&, std::string& error) {
  return Texture2D::Decode(p, &error);
}
Ref<VelmarObject> DecodeSprite(std::span<const uint8_t> p, AssetBundle& bundle, std::string& error) {
  return Sprite::FromRecord(p, bundle, &error);
}
Ref<VelmarObject> DecodeMaterial(std::span<const uint8_t> p, AssetBundle& bundle, std::string& error) {
  return Material::FromRecord(p, bundle, &error);
}
Ref<VelmarObject> DecodeShader(std::span<const uint8_t> p, AssetBundle&, std::string& error) {
  return Shader::FromRecord(p, &error);
}
Ref<VelmarObject> DecodeAudioClip(std::span<const uint8_t> p, AssetBundle&, std::string& error) {
  return AudioClip::FromWav(p, &error);
}
// Templates and scenes are only parsed here; their objects are built on the main thread.
Ref<VelmarObject> DecodeTemplate(std::span<const uint8_t> p, AssetBundle&, std::string& error) {
  return Template::Parse(p, &error);
}
Ref<VelmarObject> DecodeScene(std::span<const uint8_t> p, AssetBundle&, std::string& error) {
  return SceneTemplate::Parse(p, &error);
}

}  // namespace

AssetKindRegistry::State& AssetKindRegistry::GetState() {
  // Built once, on first use; the types are registered here too, so that no
  // I/O worker is the first to touch a kind's runtime type.
  static State* state = [] {
    auto s = std::make_unique<State>();
    auto add = [&](const Type& type, AssetKind::Decoder decode, AssetKind::Destroyer destroy) {
      s->kinds.insert_or_assign(type.Name(), AssetKind{&type, decode, destroy});
    };
    add(TextAsset::StaticType(), DecodeText, &DestroyLoaded<TextAsset>);
    add(Font::StaticType(), DecodeFont, &DestroyLoaded<Font>);
    add(Texture2D::StaticType(), DecodeTexture2D, &DestroyLoaded<Texture>);
    add(Sprite::StaticType(), DecodeSprite, &DestroyLoaded<Sprite>);
    add(Material::StaticType(), DecodeMaterial, &DestroyLoaded<Material>);
    add(Shader::StaticType(), DecodeShader, &DestroyLoaded<Shader>);
    add(AudioClip::StaticType(), DecodeAudioClip, &DestroyLoaded<AudioClip>);
    add(Template::StaticType(), DecodeTemplate, &DestroyLoaded<Template>);
    add(SceneTemplate::StaticType(), DecodeScene, &DestroyLoaded<SceneTemplate>);
    return s.release();  // never destroyed: bundles may load during static teardown
  }();
  return *state;
}

void AssetKindRegistry::Register(const Type& type, AssetKind::Decoder decode, AssetKind::Destroyer destroy) {
  assert(decode && destroy && "an asset kind needs a decoder and a destroyer");
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.kinds.insert_or_assign(type.Name(), AssetKind{&type, decode, destroy});
}

std::optional<AssetKind> AssetKindRegistry::Find(std::string_view typeName) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  auto it = s.kinds.find(typeName);
  if (it == s.kinds.end()) return std::nullopt;
  return it->second;
}

}  // namespace velmar
