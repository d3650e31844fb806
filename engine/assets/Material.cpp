#include "engine/assets/Material.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/JsonRecord.h"

namespace velmar {

Material::Material(const Ref<Shader>& shader) {
  if (shader.Get()) shaderName_ = shader->GetName();
  SetShader(shader);
}

void Material::SetShader(const Ref<Shader>& shader) {
  shader_ = shader;
  if (!shader_.Get()) return;
  shaderName_ = shader_->GetName();
  // Defaults fill what is not set yet, so switching shaders keeps chosen values.
  for (const ShaderProperty& p : shader_->properties()) {
    switch (p.type) {
      case ShaderPropertyType::Float:
        floats_.try_emplace(p.name, p.defaultValue.x);
        break;
      case ShaderPropertyType::Color:
        colors_.try_emplace(p.name, p.defaultValue);
        break;
      case ShaderPropertyType::Texture:
        textures_.try_emplace(p.name, nullptr);
        break;
    }
  }
}

Ref<Material> Material::Clone() const {
  Ref<Material> m = MakeRef<Material>(shaderName_);
  m->shader_ = shader_;
  m->floats_ = floats_;
  m->colors_ = colors_;
  m->textures_ = textures_;
  m->SetName(GetName());
  return m;
}

bool Material::HasProperty(std::string_view name) const {
  if (floats_.contains(name) || colors_.contains(name) || textures_.contains(name)) return true;
  return shader_.Get() && shader_->FindProperty(name);
}

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) { floats_.insert_or_assign(std::string(name), value); }

Vector4 Material::GetColor(std::string_view name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Vector4{1, 1, 1, 1} : it->second;
}

void Material::SetColor(std::string_view name, Vector4 value) { colors_.insert_or_assign(std::string(name), value); }

Ref<Texture> Material::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view name, Ref<Texture> texture) {
  textures_.insert_or_assign(std::string(name), std::move(texture));
}

Vector4 Material::GetTextureST(std::string_view name) const {
  auto it = colors_.find(std::string(name) + "_ST");
  return it == colors_.end() ? Vector4{1, 1, 0, 0} : it->second;
}

Vector2 Material::GetTextureScale(std::string_view name) const {
  const Vector4 st = GetTextureST(name);
  return {st.x, st.y};
}

void Material::SetTextureScale(std::string_view name, Vector2 scale) {
  const Vector4 st = GetTextureST(name);
  colors_.insert_or_assign(std::string(name) + "_ST", Vector4{scale.x, scale.y, st.z, st.w});
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
  const Vector4 st = GetTextureST(name);
  return {st.z, st.w};
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
  const Vector4 st = GetTextureST(name);
  colors_.insert_or_assign(std::string(name) + "_ST", Vector4{st.x, st.y, offset.x, offset.y});
}

Ref<Material> Material::FromRecord(std::span<const uint8_t> bytes, AssetBundle& bundle, std::string* error) {
  std::string why;
  auto fail = [&](std::string text) -> Ref<Material> {
    if (error) *error = "material: " + std::move(text);
    return nullptr;
  };
  std::optional<nlohmann::json> record = json_record::ParseObject(bytes, why);
  if (!record) return fail(why);

  std::string shaderName;
  std::string shaderAsset;
  if (!json_record::ReadString(*record, "shader", shaderName, false, why)) return fail(why);
  if (!json_record::ReadString(*record, "shaderAsset", shaderAsset, false, why)) return fail(why);
  Ref<Material> m = MakeRef<Material>(shaderName);
  if (!shaderAsset.empty()) {
    Ref<Shader> shader = bundle.LoadAsset<Shader>(shaderAsset);
    // Get(), not the alive check: this may run on an I/O worker, and the
    // destroyed flag belongs to the main thread.
    if (!shader.Get()) return fail("shader object \"" + shaderAsset + "\" not in the bundle");
    m->SetShader(shader);
    if (!shaderName.empty()) m->shaderName_ = shaderName;
  }

  auto section = [&](const char* key) -> const nlohmann::json* {
    auto it = record->find(key);
    return it == record->end() ? nullptr : &*it;
  };
  if (const nlohmann::json* floats = section("floats")) {
    if (!floats->is_object()) return fail("\"floats\" must be an object");
    for (auto it = floats->begin(); it != floats->end(); ++it) {
      float v = 0;
      if (!json_record::ReadNumber(*floats, it.key().c_str(), v, true, why)) return fail(why);
      m->SetFloat(it.key(), v);
    }
  }
  if (const nlohmann::json* colors = section("colors")) {
    if (!colors->is_object()) return fail("\"colors\" must be an object");
    for (auto it = colors->begin(); it != colors->end(); ++it) {
      float c[4] = {};
      if (!json_record::ReadNumbers(*colors, it.key().c_str(), c, 4, true, why)) return fail(why);
      m->SetColor(it.key(), {c[0], c[1], c[2], c[3]});
    }
  }
  if (const nlohmann::json* textures = section("textures")) {
    if (!textures->is_object()) return fail("\"textures\" must be an object");
    for (auto it = textures->begin(); it != textures->end(); ++it) {
      if (!it->is_string()) return fail("texture \"" + it.key() + "\" must name an object");
      Ref<Texture> t = bundle.LoadAsset<Texture>(it->get<std::string>());
      if (!t.Get()) return fail("texture object \"" + it->get<std::string>() + "\" not in the bundle");
      m->SetTexture(it.key(), std::move(t));
    }
  }
  return m;
}

}  // namespace velmar
