// Sprites, materials and shaders: the kinds stored as JSON records that may
// name other objects of their bundle.
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "tests/engine/assets/AssetTestSupport.h"

namespace velmar {
namespace {

using AssetRecordTest = test::AssetTest;

constexpr const char* kAtlas = "assets/assetsources/ui/atlas.png";
constexpr const char* kShader = "assets/assetsources/shaders/ui.shader";

BundleWriter WriterWithAtlas() {
  BundleWriter w;
  EXPECT_TRUE(
      w.Add(kAtlas, "Texture2D", test::EncodePng(test::TwoBandImage(8, 4, {255, 0, 0, 255}, {0, 255, 0, 255}))));
  EXPECT_TRUE(w.AddText(kShader, "Shader", R"({"name": "UI/Default", "properties": [
      {"name": "_Color", "type": "Color", "default": [1, 0.5, 0.25, 1]},
      {"name": "_MainTex", "type": "Texture"},
      {"name": "_Alpha", "type": "Float", "default": 0.75}]})"));
  return w;
}

TEST_F(AssetRecordTest, SpriteNamesItsTextureAndRect) {
  BundleWriter w = WriterWithAtlas();
  ASSERT_TRUE(w.AddText("icon", "Sprite",
                        R"({"texture": "assets/assetsources/ui/atlas.png", "rect": [2, 0, 4, 2], "pivot": [0, 1],
                            "pixelsPerUnit": 50, "border": [1, 0, 1, 0]})"));
  ASSERT_TRUE(w.AddText("plain", "Sprite", R"({"texture": "assets/assetsources/ui/atlas.png", "rect": [0, 0, 8, 4]})"));
  Ref<AssetBundle> b = AssetBundle::LoadFromMemory(w.Finish());
  ASSERT_TRUE(b);

  Ref<Sprite> icon = b->LoadAsset<Sprite>("icon");
  ASSERT_TRUE(icon);
  EXPECT_TRUE(icon->texture() == b->LoadAsset<Texture2D>(kAtlas));  // shared with the bundle, not a copy
  EXPECT_EQ(icon->rect(), Vector4(2, 0, 4, 2));
  EXPECT_EQ(icon->pivot(), Vector2(0, 2));  // pixels from the rect's corner
  EXPECT_EQ(icon->normalizedPivot(), Vector2(0, 1));
  EXPECT_FLOAT_EQ(icon->pixelsPerUnit(), 50.0f);
  EXPECT_EQ(icon->border(), Vector4(1, 0, 1, 0));

  Ref<Sprite> plain = b->LoadAsset<Sprite>("plain");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->normalizedPivot(), Vector2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(plain->pixelsPerUnit(), 100.0f);
}

TEST_F(AssetRecordTest, MaterialReadsItsPropertiesAndShaderDefaults) {
  BundleWriter w = WriterWithAtlas();
  ASSERT_TRUE(
      w.AddText("m", "Material", R"({"shader": "UI/Tinted", "shaderAsset": "assets/assetsources/shaders/ui.shader",
      "floats": {"_Alpha": 0.5, "_Extra": 2}, "colors": {"_Tint": [0, 0, 1, 1]},
      "textures": {"_MainTex": "assets/assetsources/ui/atlas.png"}})"));
  ASSERT_TRUE(w.AddText("bare", "Material", R"({"shader": "Sprites/Default"})"));
  Ref<AssetBundle> b = AssetBundle::LoadFromMemory(w.Finish());
  ASSERT_TRUE(b);

  Ref<Material> m = b->LoadAsset<Material>("m");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shaderName(), "UI/Tinted");
  ASSERT_TRUE(m->shader());
  EXPECT_EQ(m->shader()->GetName(), "UI/Default");
  EXPECT_FLOAT_EQ(m->GetFloat("_Alpha"), 0.5f);                  // the record beats the default
  EXPECT_EQ(m->GetColor("_Color"), Vector4(1, 0.5f, 0.25f, 1));  // the shader's default
  EXPECT_EQ(m->GetColor("_Tint"), Vector4(0, 0, 1, 1));
  EXPECT_TRUE(m->GetTexture("_MainTex") == b->LoadAsset<Texture>(kAtlas));
  EXPECT_TRUE(m->HasProperty("_Extra"));
  EXPECT_FALSE(m->HasProperty("_Missing"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Missing"), 0.0f);

  Ref<Material> copy = m->Clone();
  copy->SetFloat("_Alpha", 1.0f);
  EXPECT_FLOAT_EQ(m->GetFloat("_Alpha"), 0.5f);
  EXPECT_TRUE(copy->GetTexture("_MainTex") == m->GetTexture("_MainTex"));

  Ref<Material> bare = b->LoadAsset<Material>("bare");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->shaderName(), "Sprites/Default");
  EXPECT_TRUE(bare->shader() == nullptr);
}

TEST_F(AssetRecordTest, MalformedRecordsLoadAsNullWithAWarning) {
  const std::pair<const char*, const char*> records[] = {
      {"Sprite", "not json"},
      {"Sprite", "[1, 2]"},
      {"Sprite", R"({"rect": [0, 0, 1, 1]})"},
      {"Sprite", R"({"texture": "assets/assetsources/ui/atlas.png"})"},
      {"Sprite", R"({"texture": "assets/assetsources/ui/atlas.png", "rect": [0, 0, 1]})"},
      {"Sprite", R"({"texture": "assets/assetsources/ui/atlas.png", "rect": [0, 0, "1", 1]})"},
      {"Sprite", R"({"texture": "assets/assetsources/ui/atlas.png", "rect": [4, 0, 8, 4]})"},
      {"Sprite", R"({"texture": "assets/assetsources/ui/atlas.png", "rect": [0, 0, 0, 4]})"},
      {"Sprite", R"({"texture": "assets/assetsources/ui/atlas.png", "rect": [0, 0, 1, 1], "pixelsPerUnit": 0})"},
      {"Sprite", R"({"texture": "assets/assetsources/shaders/ui.shader", "rect": [0, 0, 1, 1]})"},
      {"Sprite", R"({"texture": "nowhere.png", "rect": [0, 0, 1, 1]})"},
      {"Material", R"({"shader": 7})"},
      {"Material", R"({"floats": {"_A": "x"}})"},
      {"Material", R"({"colors": {"_C": [1, 1, 1]}})"},
      {"Material", R"({"textures": {"_MainTex": "nowhere.png"}})"},
      {"Material", R"({"shaderAsset": "assets/assetsources/ui/atlas.png"})"},
      {"Shader", R"({"properties": []})"},
      {"Shader", R"({"name": "S", "properties": [{"name": "_A", "type": "Vector"}]})"},
      {"Shader", R"({"name": "S", "properties": [{"name": "_A", "type": "Float"}, {"name": "_A", "type": "Float"}]})"},
      {"Shader", R"({"name": "S", "properties": [{"name": "_C", "type": "Color", "default": [1e39, 0, 0, 1]}]})"},
  };
  BundleWriter w = WriterWithAtlas();
  for (size_t i = 0; i < std::size(records); ++i) {
    ASSERT_TRUE(w.AddText("bad" + std::to_string(i), records[i].first, records[i].second));
  }
  Ref<AssetBundle> b = AssetBundle::LoadFromMemory(w.Finish());
  ASSERT_TRUE(b);
  for (size_t i = 0; i < std::size(records); ++i) {
    const std::string name = "bad" + std::to_string(i);
    EXPECT_TRUE(b->LoadAsset(name) == nullptr) << records[i].second;
    EXPECT_EQ(CountLogged(LogType::Warning, "\"" + name + "\""), 1) << records[i].second;
  }
}

TEST(Shader, ListsItsPropertiesByName) {
  const std::string record = R"({"name": "FX/Glow", "properties": [{"name": "_Power", "type": "Float"}]})";
  Ref<Shader> s = Shader::FromRecord(std::span(reinterpret_cast<const uint8_t*>(record.data()), record.size()));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetName(), "FX/Glow");
  ASSERT_NE(s->FindProperty("_Power"), nullptr);
  EXPECT_EQ(s->FindProperty("_Power")->type, ShaderPropertyType::Float);
  EXPECT_EQ(s->FindProperty("_power"), nullptr);
}

}  // namespace
}  // namespace velmar
