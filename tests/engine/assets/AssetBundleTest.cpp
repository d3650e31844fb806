#include "engine/assets/AssetBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <random>

#include "engine/assets/AssetBundleCreateRequest.h"
#include "engine/assets/AssetBundleRequest.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "tests/engine/assets/AssetTestSupport.h"

namespace velmar {
namespace {

using AssetBundleTest = test::AssetTest;

constexpr const char* kRoot = "assets/assetsources/tsbytes/root.bytes";
constexpr const char* kIcon = "assets/assetsources/ui/icon.png";
constexpr const char* kIconSprite = "assets/assetsources/ui/icon.sprite";

std::vector<uint8_t> SampleBundle() {
  BundleWriter w;
  EXPECT_TRUE(w.AddText(kRoot, "TextAsset", "\xEF\xBB\xBFroot module"));
  EXPECT_TRUE(w.Add(kIcon, "Texture2D", test::EncodePng(test::TwoBandImage(4, 4, {255, 0, 0, 255}, {0, 0, 255, 255}))));
  EXPECT_TRUE(
      w.AddText(kIconSprite, "Sprite", R"({"texture": "assets/assetsources/ui/icon.png", "rect": [0, 0, 4, 2]})"));
  return w.Finish();
}

TEST_F(AssetBundleTest, RoundTripsThroughBundleWriter) {
  test::TempDir dir;
  BundleWriter w;
  ASSERT_TRUE(w.AddText(kRoot, "TextAsset", "first"));
  ASSERT_TRUE(w.AddText("assets/assetsources/数据/名字.txt", "TextAsset", "second"));
  ASSERT_TRUE(w.Add("empty", "TextAsset", std::vector<uint8_t>{}));
  ASSERT_TRUE(w.WriteToFile(dir.File("sub/a.ab")));

  std::string error = "stale";
  Ref<AssetBundle> b = AssetBundle::LoadFromFile(dir.File("sub/a.ab"), &error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{kRoot, "assets/assetsources/数据/名字.txt", "empty"}));
  EXPECT_EQ(b->LoadAsset<TextAsset>(kRoot)->text(), "first");
  EXPECT_EQ(b->LoadAsset<TextAsset>("assets/assetsources/数据/名字.txt")->text(), "second");
  EXPECT_TRUE(b->LoadAsset<TextAsset>("empty")->bytes().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("sub/a.ab.tmp")));
}

TEST(BundleWriter, RefusesNamesAndKindsItCannotStore) {
  BundleWriter w;
  EXPECT_TRUE(w.AddText("a", "TextAsset", ""));
  EXPECT_FALSE(w.AddText("a", "TextAsset", ""));        // duplicate
  EXPECT_FALSE(w.AddText("", "TextAsset", ""));         // empty
  EXPECT_FALSE(w.AddText("bad\xC3", "TextAsset", ""));  // truncated UTF-8
  EXPECT_FALSE(w.AddText(std::string("n\0ul", 4), "TextAsset", ""));
  EXPECT_FALSE(w.AddText(std::string(70000, 'x'), "TextAsset", ""));
  EXPECT_FALSE(w.AddText("b", "", ""));
  EXPECT_FALSE(w.AddText("b", "Text Asset", ""));
  EXPECT_EQ(w.Count(), 1u);
}

TEST_F(AssetBundleTest, NamesMatchExactlyAndLoadsReturnTheSameObject) {
  Ref<AssetBundle> b = AssetBundle::LoadFromMemory(SampleBundle());
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->Contains(kRoot));
  EXPECT_FALSE(b->Contains("Assets/AssetSources/tsbytes/root.bytes"));
  EXPECT_FALSE(b->Contains("tsbytes/root.bytes"));
  EXPECT_TRUE(b->LoadAsset("Assets/AssetSources/tsbytes/root.bytes") == nullptr);

  Ref<TextAsset> first = b->LoadAsset<TextAsset>(kRoot);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first == b->LoadAsset<TextAsset>(kRoot));
  EXPECT_EQ(first->text(), "root module");  // byte-order mark dropped from the text
  EXPECT_EQ(first->bytes().size(), 14u);    // but kept in the bytes
  EXPECT_EQ(first->GetName(), "root");
}

TEST_F(AssetBundleTest, LoadAssetChecksTheRecordedType) {
  Ref<AssetBundle> b = AssetBundle::LoadFromMemory(SampleBundle());
  ASSERT_TRUE(b);
  struct Case {
    const char* name;
    const Type& type;
    bool loads;
  };
  const Case cases[] = {
      {kRoot, TextAsset::StaticType(), true},
      {kRoot, Texture2D::StaticType(), false},
      {kIcon, Texture2D::StaticType(), true},
      {kIcon, Texture::StaticType(), true},
      {kIcon, TextAsset::StaticType(), false},
      {kIcon, VelmarObject::StaticType(), true},
      {kRoot, VelmarObject::StaticType(), true},
      {kIconSprite, Texture::StaticType(), false},
      {"no/such/object", VelmarObject::StaticType(), false},
  };
  for (const Case& c : cases) {
    Ref<VelmarObject> o = b->LoadAsset(c.name, c.type);
    EXPECT_EQ(o.IsAlive(), c.loads) << c.name << " as " << c.type.Name();
    if (o) {
      EXPECT_TRUE(o->GetType().IsOrDerivesFrom(c.type));
    }
  }
  // Asking for the base type gives the object's own kind.
  EXPECT_EQ(&b->LoadAsset(kIcon)->GetType(), &Texture2D::StaticType());
  std::vector<Ref<VelmarObject>> textures = b->LoadAllAssets(Texture::StaticType());
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_EQ(textures[0]->GetName(), "icon");
  EXPECT_EQ(CountLogged(LogType::Warning, ""), 0);
}

TEST_F(AssetBundleTest, UnloadKeepsOrDestroysTheLoadedObjects) {
  for (bool unloadObjects : {false, true}) {
    Ref<AssetBundle> b = AssetBundle::LoadFromMemory(SampleBundle());
    ASSERT_TRUE(b);
    Ref<TextAsset> text = b->LoadAsset<TextAsset>(kRoot);
    Ref<Sprite> sprite = b->LoadAsset<Sprite>(kIconSprite);  // loads the texture too
    ASSERT_TRUE(text && sprite);
    Ref<Texture2D> texture = sprite->texture();

    b->Unload(unloadObjects);
    EXPECT_TRUE(b->isUnloaded());
    EXPECT_FALSE(b->Contains(kRoot));
    EXPECT_TRUE(b->GetAllAssetNames().empty());
    EXPECT_TRUE(b->LoadAsset(kIcon) == nullptr);  // nothing new loads from an unloaded bundle
    b->Unload(true);                              // a second unload does nothing

    if (unloadObjects) {
      EXPECT_TRUE(text == nullptr);
      EXPECT_TRUE(sprite == nullptr);
      EXPECT_TRUE(texture == nullptr);
      EXPECT_TRUE(text->bytes().empty());  // memory released, the object itself still referenced
    } else {
      ASSERT_TRUE(text && sprite && texture);
      EXPECT_EQ(text->text(), "root module");
      EXPECT_EQ(texture->width(), 4);
    }
  }
}

// Each case damages a valid bundle; every one must be refused, none may crash.
TEST_F(AssetBundleTest, RefusesFilesThatAreNotValidBundles) {
  BundleWriter w;
  ASSERT_TRUE(w.AddText("ab", "TextAsset", "payload one"));
  ASSERT_TRUE(w.AddText("cd", "TextAsset", "payload two"));
  const std::vector<uint8_t> good = w.Finish();
  // Entry 0 starts at 16: u16 length, "ab", u8 length, "TextAsset", u64 offset, u64 size.
  constexpr size_t kName0 = 18, kKind0 = 21, kOffset0 = 30, kSize0 = 38, kEntry1 = 46;
  const size_t kName1 = kEntry1 + 2;

  auto put64 = [](std::vector<uint8_t>& f, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  std::mt19937 rng(7);
  std::vector<uint8_t> noise(300);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    BundleError expected;
  };
  const Case cases[] = {
      {"empty file", [](auto& f) { f.clear(); }, BundleError::BadMagic},
      {"random bytes", [&](auto& f) { f = noise; }, BundleError::BadMagic},
      {"bad magic", [](auto& f) { f[0] = 'X'; }, BundleError::BadMagic},
      {"header cut short", [](auto& f) { f.resize(10); }, BundleError::Truncated},
      {"wrong version", [](auto& f) { f[4] = 2; }, BundleError::BadVersion},
      {"reserved flags", [](auto& f) { f[6] = 1; }, BundleError::BadFlags},
      {"truncated table", [](auto& f) { f.resize(40); }, BundleError::Truncated},
      {"count beyond the table", [](auto& f) { f[8] = 3; }, BundleError::BadTable},
      {"hostile count", [](auto& f) { f[11] = 0x7F; }, BundleError::BadTable},
      {"table one byte short", [](auto& f) { f[12] -= 1; }, BundleError::BadTable},
      {"table one byte long", [](auto& f) { f[12] += 1; }, BundleError::PayloadOutOfRange},
      {"offset past the end", [&](auto& f) { put64(f, kOffset0, f.size() + 10); }, BundleError::PayloadOutOfRange},
      {"offset inside the table", [&](auto& f) { put64(f, kOffset0, 20); }, BundleError::PayloadOutOfRange},
      {"size past the end", [&](auto& f) { put64(f, kSize0, 1000); }, BundleError::PayloadOutOfRange},
      {"size that overflows", [&](auto& f) { put64(f, kSize0, ~uint64_t{0}); }, BundleError::PayloadOutOfRange},
      {"payload cut off", [](auto& f) { f.resize(f.size() - 1); }, BundleError::PayloadOutOfRange},
      {"duplicate names", [&](auto& f) { f[kName1] = 'a', f[kName1 + 1] = 'b'; }, BundleError::DuplicateName},
      {"name not UTF-8", [](auto& f) { f[kName0] = 0xFF; }, BundleError::BadName},
      {"name with NUL", [](auto& f) { f[kName0 + 1] = 0; }, BundleError::BadName},
      {"kind with a space", [](auto& f) { f[kKind0] = ' '; }, BundleError::BadKind},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    c.damage(file);
    std::vector<BundleEntry> entries;
    EXPECT_EQ(ParseBundleTable(file, entries), c.expected) << c.what;
    EXPECT_TRUE(entries.empty()) << c.what;
    std::string error;
    EXPECT_TRUE(AssetBundle::LoadFromMemory(file, &error) == nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST_F(AssetBundleTest, LoadFromFileReportsAMissingFile) {
  test::TempDir dir;
  std::string error;
  EXPECT_TRUE(AssetBundle::LoadFromFile(dir.File("missing.ab"), &error) == nullptr);
  EXPECT_NE(error.find("missing.ab"), std::string::npos);

  Ref<AssetBundleCreateRequest> r = AssetBundle::LoadFromFileAsync(dir.File("missing.ab"));
  ASSERT_TRUE(PumpUntil([&] { return r->isDone(); }));
  EXPECT_TRUE(r->assetBundle() == nullptr);
  EXPECT_FALSE(r->error().empty());
}

TEST_F(AssetBundleTest, AsyncOpensRunHigherPriorityFirst) {
  test::TempDir dir;
  const std::vector<uint8_t> bytes = SampleBundle();
  for (const char* name : {"low", "mid", "high", "top"}) {
    std::FILE* f = std::fopen(dir.File(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  // One worker, held busy, so every open below is queued before any runs.
  IoWorker::Reset(1);
  std::latch started(1), release(1);
  Ref<AsyncOperation> blocker = AsyncOperation::Run([&](AsyncOperation&) {
    started.count_down();
    release.wait();
  });
  started.wait();

  std::vector<std::string> order;
  std::vector<Ref<AssetBundleCreateRequest>> requests;
  auto open = [&](const char* name, int priority) {
    Ref<AssetBundleCreateRequest> r = AssetBundle::LoadFromFileAsync(dir.File(name), priority);
    r->AddCompleted([&order, name](AsyncOperation&) { order.push_back(name); });
    requests.push_back(r);
    return r;
  };
  open("low", 0);
  open("high", 9);
  Ref<AssetBundleCreateRequest> mid = open("mid", 3);
  open("top", 5);
  mid->SetPriority(7);  // still queued, so the new priority counts
  for (const auto& r : requests) EXPECT_FALSE(r->isDone());

  release.count_down();
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 4; }));
  EXPECT_EQ(order, (std::vector<std::string>{"high", "mid", "top", "low"}));
  for (const auto& r : requests) {
    EXPECT_TRUE(r->isDone());
    EXPECT_FLOAT_EQ(r->progress(), 1.0f);
    ASSERT_TRUE(r->assetBundle());
    EXPECT_TRUE(r->assetBundle()->Contains(kRoot));
  }
}

TEST_F(AssetBundleTest, AsyncLoadsMatchTheSynchronousObjects) {
  Ref<AssetBundleCreateRequest> open = AssetBundle::LoadFromMemoryAsync(SampleBundle(), 4);
  ASSERT_TRUE(PumpUntil([&] { return open->isDone(); }));
  Ref<AssetBundle> b = open->assetBundle();
  ASSERT_TRUE(b) << open->error();

  Ref<AssetBundleRequest> one = b->LoadAssetAsync(kIconSprite, Sprite::StaticType());
  Ref<AssetBundleRequest> wrongType = b->LoadAssetAsync(kRoot, Texture2D::StaticType());
  Ref<AssetBundleRequest> all = b->LoadAllAssetsAsync();
  ASSERT_TRUE(PumpUntil([&] { return one->isDone() && wrongType->isDone() && all->isDone(); }));

  ASSERT_TRUE(one->asset());
  EXPECT_TRUE(one->asset() == b->LoadAsset(kIconSprite));
  EXPECT_TRUE(wrongType->asset() == nullptr);
  ASSERT_EQ(all->allAssets().size(), 3u);
  EXPECT_TRUE(all->asset() == b->LoadAsset(kRoot));  // the main object comes first
  EXPECT_TRUE(all->allAssets()[1] == b->LoadAsset(kIcon));
  EXPECT_TRUE(all->allAssets()[2] == one->asset());
}

TEST_F(AssetBundleTest, ConcurrentLoadsOfOneNameAgreeOnTheObject) {
  Ref<AssetBundle> b = AssetBundle::LoadFromMemory(SampleBundle());
  ASSERT_TRUE(b);
  std::vector<Ref<AssetBundleRequest>> requests;
  for (int i = 0; i < 16; ++i) {
    requests.push_back(b->LoadAssetAsync(kIconSprite, Sprite::StaticType()));
    requests.push_back(b->LoadAllAssetsAsync());
  }
  Ref<Sprite> onMain = b->LoadAsset<Sprite>(kIconSprite);
  ASSERT_TRUE(PumpUntil(
      [&] { return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->isDone(); }); }));
  for (size_t i = 0; i < requests.size(); i += 2) {
    EXPECT_TRUE(requests[i]->asset() == onMain);
    ASSERT_EQ(requests[i + 1]->allAssets().size(), 3u);
    EXPECT_TRUE(requests[i + 1]->allAssets()[2] == onMain);
    EXPECT_TRUE(requests[i + 1]->allAssets()[1] == onMain->texture());
  }
}

TEST_F(AssetBundleTest, UnloadDuringAnAsyncLoadGivesNull) {
  Ref<AssetBundle> b = AssetBundle::LoadFromMemory(SampleBundle());
  ASSERT_TRUE(b);
  IoWorker::Reset(1);
  std::latch started(1), release(1);
  Ref<AsyncOperation> blocker = AsyncOperation::Run([&](AsyncOperation&) {
    started.count_down();
    release.wait();
  });
  started.wait();
  Ref<AssetBundleRequest> r = b->LoadAllAssetsAsync();
  b->Unload(true);
  release.count_down();
  ASSERT_TRUE(PumpUntil([&] { return r->isDone(); }));
  EXPECT_TRUE(r->asset() == nullptr);
  EXPECT_TRUE(r->allAssets().empty());
}

TEST_F(AssetBundleTest, LogsObjectsThatDoNotDecodeOnce) {
  BundleWriter w;
  ASSERT_TRUE(w.AddText("broken.png", "Texture2D", "not an image"));
  ASSERT_TRUE(w.AddText("future", "HologramAsset", "?"));
  ASSERT_TRUE(w.AddText("ok", "TextAsset", "fine"));
  Ref<AssetBundle> b = AssetBundle::LoadFromMemory(w.Finish());
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->LoadAsset<Texture2D>("broken.png") == nullptr);
  EXPECT_TRUE(b->LoadAsset<Texture2D>("broken.png") == nullptr);
  EXPECT_EQ(CountLogged(LogType::Warning, "broken.png"), 1);
  EXPECT_TRUE(b->LoadAsset("future") == nullptr);
  EXPECT_EQ(CountLogged(LogType::Warning, "HologramAsset"), 1);
  // The bundle stays usable: the damaged objects are simply left out.
  std::vector<Ref<VelmarObject>> all = b->LoadAllAssets();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->GetName(), "ok");
}

}  // namespace
}  // namespace velmar
