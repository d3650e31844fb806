// The demo's world map over loopback nginx: a camera flies across the whole 40 × 30 tile map at running speed,
// stopping so that every window fills; every tile is fetched from the CDN, decoded on the worker and uploaded
// into its quad, and nothing is logged as a warning or an error on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/loop/Player.h"
#include "host/base/Config.h"
#include "host/map/WebPMapLoader.h"
#include "host/map/WebpLoaderThread.h"
#include "host/res/BuildinAssetManager.h"
#include "host/res/ResLoader.h"
#include "tests/host/res/LoaderFixture.h"
#include "tests/support/NginxServer.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using velmar::LogType;
using velmar::Ref;
using velmar::Vector3;

constexpr int kCols = 40, kRows = 30, kCell = 128;
constexpr float kMeter = 100;

class MapStreamingE2e : public testing::LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    WebpLoaderThread::ResetForTests();
    fs::copy(fs::path(MORLUNE_DEMO_DIR) / "buildin", buildin(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The demo's CDN folder is only read: nginx serves it where the build left it.
    nginx_ = std::make_unique<testkit::NginxServer>(fs::path(MORLUNE_DEMO_DIR) / "cdn", dir_ / "nginx");
    nginx_->Start();
    Config::SetRemoteResUrl(nginx_->HttpUrl("/"));
  }
  void TearDown() override {
    if (mapObject_) velmar::SceneObject::DestroyImmediate(mapObject_.Get());
    WebpLoaderThread::ResetForTests();
    if (nginx_) nginx_->Stop();
    LoaderFixture::TearDown();
  }
  std::optional<std::string> LoadConfig() {
    std::optional<std::optional<std::string>> out;
    ResLoader::LoadConfig(false, [&](const std::optional<std::string>& e) { out = e; }, nullptr);
    EXPECT_TRUE(Frames([&] { return out.has_value(); }));
    return out.value_or("never called");
  }
  std::unique_ptr<testkit::NginxServer> nginx_;
  Ref<velmar::SceneObject> mapObject_;
};

TEST_F(MapStreamingE2e, ACameraFlyingAcrossTheWholeMapSeesEveryTileFetchedDecodedAndShown) {
  BuildinAssetManager::Load();
  ASSERT_TRUE(Frames([] { return BuildinAssetManager::isReady(); }));
  ASSERT_EQ(LoadConfig(), std::nullopt);

  Ref<velmar::SceneObject> camera = velmar::SceneObject::Create("camera");
  mapObject_ = velmar::SceneObject::Create("World");
  auto* map = mapObject_->AddComponent<WebPMapLoader>();
  map->multiLoad = true;
  map->Init(kCell, 5, 4, camera->transform(), kMeter);
  const int mapW = kCols * kCell, mapH = kRows * kCell;
  std::vector<std::optional<std::string>> first{map->GetTileRes(1, 5, 4, mapW, mapH).front()};
  std::optional<std::optional<std::string>> smallDone;
  ResLoader::BeginAssetRequest(ResLoader::CreateAssetsRequest(AssetPriority::Normal1, &first),
                               [&](AssetRequest& r) { smallDone = r.error(); });
  ASSERT_TRUE(Frames([&] { return smallDone.has_value(); }));
  ASSERT_EQ(*smallDone, std::nullopt);
  map->Load(1, mapW, mapH);
  logs.clear();

  const float tileW = kCell / kMeter;  // 1.28 across, 2.56 up the map
  auto centre = [&](float col, float row) {
    return Vector3{(col + 0.5f) * tileW, 0, map->mapHeightInMeter - (row + 0.5f) * 2 * tileW};
  };
  std::set<std::pair<int, int>> shown;
  auto collect = [&] {
    bool all = true;
    for (auto& t : map->tiles) {
      if (!t->valid) continue;
      if (t->material->GetTexture("_MainTex") == Ref<velmar::Texture>(t->texture.Get()) && t->loaded()) {
        shown.insert({t->col, t->row});
      } else {
        all = false;
      }
    }
    return all;
  };
  // Window centres whose 11 × 9 windows cover the map, visited row by row, back and forth.
  const float stopCols[] = {5, 16, 27, 34.5f};
  const float stopRows[] = {4, 13, 22, 25.5f};
  Vector3 at = centre(stopCols[0], stopRows[0]);
  camera->transform()->SetPosition(at);
  constexpr float kRun = 6.0f;  // world units per second
  constexpr double kDt = 1.0 / 60;
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) {
      const Vector3 stop = centre(stopCols[r % 2 == 0 ? k : 3 - k], stopRows[r]);
      // Run to the stop, a frame at a time.
      while ((stop - at).magnitude() > 1e-3f) {
        const Vector3 d = stop - at;
        const float step = float(kRun * kDt);
        at = d.magnitude() <= step ? stop : at + d.normalized() * step;
        camera->transform()->SetPosition(at);
        velmar::Player::Step(kDt);
        collect();
      }
      ASSERT_TRUE(Frames([&] { return collect(); })) << "stop " << r << ", " << k;
    }
  }
  EXPECT_EQ(shown.size(), size_t(kCols * kRows)) << "every tile of the map was shown";
  EXPECT_EQ(map->assetList.size(), size_t(kCols * kRows)) << "and stays pinned";
  for (const auto& [type, text] : logs) {
    EXPECT_TRUE(type != LogType::Warning && type != LogType::Error) << text;
  }
}

}  // namespace
}  // namespace game
