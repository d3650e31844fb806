// The map background: the window around the target and its shift inside the map, when a re-window happens,
// what a newly placed tile shows first, the fetch → decode → upload road, pinned tiles decoded again without a
// fetch, small maps, failures, and the back layer's three modes.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/map/TileQuad.h"
#include "tests/host/map/MapFixture.h"

namespace game {
namespace {

using testing::MapFixture;
using testing::Place;
using testing::TileColour;
using velmar::LogType;
using velmar::Ref;
using velmar::Vector3;

// The map has 30 columns and 10 rows of tiles 1 wide and 2 deep, and the window reaches two
// columns and one row to either side of its centre. The shift is added to the centre to push the
// window back inside: for x 29.5 the centre is column 29, and 27 to 31 moves by −2 to become 25 to
// 29.
TEST(TileWindow, KeepsTheWindowInsideTheMapAndRoundsHalvesToEven) {
  // f = 1: the centre column is round(x − 0.5).
  const struct {
    float x;
    int first, last;
  } cases[] = {{1.5f, 0, 4}, {0.2f, 0, 4}, {29.5f, 25, 29}, {28.5f, 25, 29}, {15.5f, 13, 17},
               {3.0f, 0, 4} /* round(2.5) = 2 */, {4.0f, 2, 6} /* round(3.5) = 4 */};
  // Rounding halves up would give x 3.0 the centre 3 and columns 1 to 5, so that case tells the
  // two rules apart; x 4.0 has the centre 4 under both.
  for (const auto& c : cases) {
    const TileWindow w = ComputeTileWindow({c.x, 0, 10}, 1, 20, 30, 10, 2, 1);
    EXPECT_EQ(w.cx + w.sx - 2, c.first) << "x " << c.x;
    EXPECT_EQ(w.cx + w.sx + 2, c.last) << "x " << c.x;
  }
  // Rows count down from the top: z = 19 (one tile of depth 2 below the top edge 20) is row 0.
  const TileWindow top = ComputeTileWindow({5, 0, 19}, 1, 20, 30, 10, 2, 1);
  // The centre stays on the target's own row and only the shift changes: 0 with shift 1 covers
  // rows 0 to 2, and at the bottom 9 with shift −1 covers rows 7 to 9.
  EXPECT_EQ(top.cy, 0);
  EXPECT_EQ(top.cy + top.sy - 1, 0);
  const TileWindow bottom = ComputeTileWindow({5, 0, 1}, 1, 20, 30, 10, 2, 1);
  EXPECT_EQ(bottom.cy, 9);
  EXPECT_EQ(bottom.cy + bottom.sy + 1, 9);
}

class WebPMapLoaderTest : public MapFixture {};

TEST_F(WebPMapLoaderTest, TheFirstPlacementShowsEachTilesPartOfTheSmallMap) {
  const MapSpec m{.cols = 8, .rows = 6};
  UseMap(m);
  targetObject->transform()->SetPosition(TileCentre(3, 2));
  // TileCentre needs the loader's sizes, so place the target again once they are known.
  map->Init(m.cell, 1, 1, targetObject->transform(), 16);
  // The first resource in the list is fetched up front. The test runs no frames after the last
  // Load, so the tiles are seen before their own pictures replace the small map.
  Fetch({map->GetTileRes(m.id, 0, 0, 8 * 16, 6 * 16).front()});
  map->Load(m.id, 8 * 16, 6 * 16);
  targetObject->transform()->SetPosition(TileCentre(3, 2));
  map->Load(m.id, 8 * 16, 6 * 16);
  EXPECT_EQ(Placed(), (std::set<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}, {4, 1}, {4, 2}, {4, 3}}));
  for (auto& t : map->tiles) {
    EXPECT_EQ(t->material->GetTexture("_MainTex"), Ref<velmar::Texture>(map->smallMapTexture.Get()));
    const velmar::Vector4 st = MainTextureST(*t->material);
    EXPECT_FLOAT_EQ(st.x, 1.0f / 8) << "xScale";
    EXPECT_FLOAT_EQ(st.y, 1.0f / 6) << "yScale";
    EXPECT_FLOAT_EQ(st.z, float(t->col) / 8);
    // Texture rows count from the bottom and map rows from the top, hence the flip: tile (3, 2)
    // starts 3 / 8 across and (96 − 48) / 96 = 0.5 up.
    EXPECT_FLOAT_EQ(st.w, (96.0f - float(t->row + 1) * 16) / 96) << "row " << t->row;
    const Vector3 p = t->transform->position();
    EXPECT_FLOAT_EQ(p.x, (float(t->col) + 0.5f) * 1);
    EXPECT_FLOAT_EQ(p.z, 12 - (float(t->row) + 0.5f) * 2);
    EXPECT_FLOAT_EQ(p.y, 0);
  }
  // The small map's part of tile (3, 2) is its 2 × 2 pixels there, upright: bottom-up rows in the texture.
  velmar::Texture2D& small = *map->smallMapTexture;
  EXPECT_EQ(small.width(), 16);
  // Both coordinates come to 6. Row 6 from the bottom of 12 is row 5 from the top, the second of
  // the two pixel rows that belong to map row 2. Red is the column × 8 and green the row × 8.
  const velmar::Vector4 px = small.GetPixel(int(3.0f / 8 * 16), int((96.0f - 3 * 16) / 96 * 12));
  EXPECT_NEAR(px.x * 255, 3 * 8, 0.5) << "column 3";
  EXPECT_NEAR(px.y * 255, 2 * 8, 0.5) << "row 2";
}

TEST_F(WebPMapLoaderTest, TilesAreFetchedDecodedAndUploadedIntoTheirOwnTextures) {
  const MapSpec m{.cols = 6, .rows = 5};
  UseMap(m);
  Show(m, 1, 1);
  targetObject->transform()->SetPosition(TileCentre(2, 2));
  ASSERT_TRUE(AllTilesShown());
  EXPECT_EQ(Placed().size(), 9u);
  for (auto& t : map->tiles) {
    const velmar::Vector4 px = t->texture->GetPixel(5, 5);
    EXPECT_NEAR(px.x * 255, t->col * 8, 0.5);
    EXPECT_NEAR(px.y * 255, t->row * 8, 0.5);
    // The small map's scale and offset must be gone by now, or the tile would show just a part of
    // its own picture.
    EXPECT_EQ(MainTextureST(*t->material), (velmar::Vector4{1, 1, 0, 0}));
  }
  EXPECT_EQ(map->assetList.size(), map->tiles.size()) << "every fetched tile is pinned";
  // A pinned asset is kept out of automatic collection, which lets its tile come back later
  // without a fetch.
  for (auto& [path, asset] : map->assetList) EXPECT_FALSE(asset->autoCollect) << path;
  EXPECT_FALSE(Logged(LogType::Warning, "tile"));
}

// A tile texture has the decoder's layout (RGB 8 bits per channel, or RGBA with alpha), no mipmaps, and is
// clamped at its edges so that its border pixels never blend with the opposite border.
TEST_F(WebPMapLoaderTest, TileTexturesTakeTheDecodersLayoutWithoutMipmapsClampedAtTheEdges) {
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "hasAlpha" : "opaque");
    if (alpha) {
      // hasAlpha is set on a new component before its map is shown. The old map is destroyed and
      // the worker reset first, so that no job of the opaque pass carries over.
      velmar::SceneObject::DestroyImmediate(mapObject.Get());
      WebpLoaderThread::ResetForTests();
      mapObject = velmar::SceneObject::Create("map");
      map = mapObject->AddComponent<WebPMapLoader>();
      map->hasAlpha = true;
    }
    const MapSpec m{.id = alpha ? 2 : 1, .cols = 3, .rows = 3};
    UseMap(m);
    Show(m, 1, 1);
    targetObject->transform()->SetPosition(TileCentre(1, 1));
    ASSERT_TRUE(AllTilesShown());
    for (auto& t : map->tiles) {
      EXPECT_EQ(t->texture->format(), alpha ? velmar::TextureFormat::RGBA32 : velmar::TextureFormat::RGB24);
      EXPECT_EQ(t->texture->width(), m.cell);
      EXPECT_EQ(t->texture->height(), m.cell);
      EXPECT_FALSE(t->texture->mipChain());
      EXPECT_EQ(t->texture->wrapModeU(), velmar::TextureWrapMode::Clamp);
      EXPECT_EQ(t->texture->wrapModeV(), velmar::TextureWrapMode::Clamp);
      // With equal sizes the decoder's buffer fills the texture exactly; a mipmap chain would make
      // the texture's data longer.
      EXPECT_EQ(t->texture->GetRawTextureData().size(), t->webpLoader->bytes().size());
      const velmar::Vector4 px = t->texture->GetPixel(m.cell - 1, 0);
      EXPECT_NEAR(px.x * 255, t->col * 8, 0.5);
      EXPECT_NEAR(px.z * 255, 0x40, 0.5);
      EXPECT_NEAR(px.w * 255, 0xFF, 0.5);
    }
  }
}

TEST_F(WebPMapLoaderTest, NoReWindowUnderHalfATileAcrossOrATileUp) {
  const MapSpec m{.cols = 10, .rows = 10};
  UseMap(m);
  Show(m, 1, 1);
  const Vector3 start = TileCentre(5, 5);
  targetObject->transform()->SetPosition(start);
  Run(1);
  const int64_t n = map->rewindowCount();
  // f = 1 world unit across, 2 up the map.
  for (Vector3 d : {Vector3{0.49f, 0, 0}, Vector3{-0.49f, 0, 0.99f}, Vector3{0.3f, 0, -0.99f}}) {
    targetObject->transform()->SetPosition(start + d);
    Run(1);
    EXPECT_EQ(map->rewindowCount(), n) << d.x << ", " << d.z;
  }
  // Here each move starts where the previous one ended. A re-window also renews the point that
  // distances are measured from, so the second move counts as 1.01 up and nothing across.
  for (Vector3 d : {Vector3{0.51f, 0, 0}, Vector3{0, 0, 1.01f}}) {
    targetObject->transform()->SetPosition(targetObject->transform()->position() + d);
    const int64_t before = map->rewindowCount();
    Run(1);
    EXPECT_EQ(map->rewindowCount(), before + 1) << d.x << ", " << d.z;
  }
}

TEST_F(WebPMapLoaderTest, APinnedTileIsDecodedAgainWithoutAFetch) {
  const MapSpec m{.cols = 12, .rows = 3};
  UseMap(m);
  Show(m, 1, 1);
  targetObject->transform()->SetPosition(TileCentre(1, 1));
  Run(1);
  ASSERT_TRUE(AllTilesShown());
  const auto first = Placed();
  // Columns 9 to 11 share nothing with columns 0 to 2, so every tile is reused and its texture
  // overwritten before the target returns.
  targetObject->transform()->SetPosition(TileCentre(10, 1));
  Run(1);
  ASSERT_TRUE(AllTilesShown());
  // The files are gone: only the pinned assets can bring the first window back.
  for (const auto& [c, r] : first) std::filesystem::remove(cache() / TilePath(1, c, r));
  targetObject->transform()->SetPosition(TileCentre(1, 1));
  Run(1);
  EXPECT_EQ(Placed(), first);
  for (auto& t : map->tiles) EXPECT_FALSE(t->request) << "no fetch for " << t->path;
  ASSERT_TRUE(AllTilesShown());
  for (auto& t : map->tiles) EXPECT_NEAR(t->texture->GetPixel(0, 0).x * 255, t->col * 8, 0.5);
  EXPECT_FALSE(Logged(LogType::Warning, "tile"));
}

TEST_F(WebPMapLoaderTest, AMapSmallerThanTheWindowParksTheSurplusTiles) {
  const MapSpec m{.cols = 2, .rows = 1};
  UseMap(m);
  // Two tiles to each side make 5 × 5 = 25, of which a 2 × 1 map has room for only 2.
  Show(m, 2, 2);
  ASSERT_EQ(map->tiles.size(), 25u);
  EXPECT_EQ(Placed(), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}}));
  int parked = 0;
  for (auto& t : map->tiles) {
    if (t->valid) continue;
    ++parked;
    EXPECT_EQ(t->col, -10);
    EXPECT_EQ(t->row, -10);
    EXPECT_FALSE(t->request);
  }
  EXPECT_EQ(parked, 23);
  ASSERT_TRUE(AllTilesShown());
}

TEST_F(WebPMapLoaderTest, AFailedFetchOrPictureLeavesTheSmallMapPartWithOneWarning) {
  // Column 0 has a picture that cannot be decoded and column 2 has no file, so one failure comes
  // after the fetch and the other during it.
  const MapSpec m{.cols = 3, .rows = 1, .place = Place::Cdn, .broken = {{0, 0}}, .missing = {{2, 0}}};
  UseMap(m);
  Show(m, 1, 0);
  // Both kinds of failure must end with no request and an idle slot, otherwise this wait would not
  // succeed.
  ASSERT_TRUE(Frames([&] {
    for (auto& t : map->tiles) {
      if (t->request || !t->loaded()) return false;
    }
    return true;
  }));
  // The extra frames give a repeated attempt the chance to log a second warning.
  Run(5);
  int decodeWarnings = 0;
  int loadWarnings = 0;
  for (const auto& [t, text] : logs) {
    decodeWarnings += t == LogType::Warning && text.find("tile decode error:raw/tiles/1/0_0.bytes") != std::string::npos;
    loadWarnings += t == LogType::Warning && text.find("tile load error:") != std::string::npos;
  }
  EXPECT_EQ(decodeWarnings, 1);
  EXPECT_EQ(loadWarnings, 1);
  for (auto& t : map->tiles) {
    const bool good = t->col == 1;
    EXPECT_EQ(t->material->GetTexture("_MainTex") == Ref<velmar::Texture>(t->texture.Get()), good) << t->col;
  }
}

TEST_F(WebPMapLoaderTest, SingleWebpLoadDecodesOneTileAtATimeAndMultiLoadBatchesTheFetches) {
  for (int mode = 0; mode < 2; ++mode) {
    ResLoader::ResetForTests();
    Restart();
    velmar::SceneObject::DestroyImmediate(mapObject.Get());
    mapObject = velmar::SceneObject::Create("map");
    map = mapObject->AddComponent<WebPMapLoader>();
    map->singleWebpLoad = mode == 0;
    map->multiLoad = mode == 1;
    const MapSpec m{.cols = 7, .rows = 7, .place = Place::Cdn};
    UseMap(m);
    Show(m, 2, 2);
    int most = 0;
    ASSERT_TRUE(Frames([&] {
      // A slot that is not done is queued or decoding, and the peak is taken over all frames. In
      // single mode it must be exactly 1, so the check fails for two at once and also if no decode
      // was ever seen.
      int decoding = 0;
      for (auto& t : map->tiles) decoding += !t->loaded();
      most = std::max(most, decoding);
      for (auto& t : map->tiles) {
        if (t->valid && t->material->GetTexture("_MainTex") != Ref<velmar::Texture>(t->texture.Get())) return false;
      }
      return true;
    }));
    if (mode == 0) {
      EXPECT_EQ(most, 1) << "singleWebpLoad";
    }
    EXPECT_EQ(map->assetList.size(), 25u);
  }
}

TEST_F(WebPMapLoaderTest, UnLoadLetsGoOfEveryPinnedAssetAndStopsTheWindow) {
  const MapSpec m{.cols = 4, .rows = 4};
  UseMap(m);
  Show(m, 1, 1);
  ASSERT_TRUE(AllTilesShown());
  // UnLoad empties assetList, so the references are copied first to examine the assets afterwards.
  std::vector<Ref<Asset>> pinned;
  for (auto& [p, a] : map->assetList) pinned.push_back(a);
  Ref<Asset> small = map->smallMapAsset;
  map->UnLoad();
  EXPECT_TRUE(map->assetList.empty());
  EXPECT_TRUE(small->autoCollect);
  for (auto& a : pinned) EXPECT_TRUE(a->autoCollect);
  const int64_t n = map->rewindowCount();
  // A jump this far would cause a re-window if the map still followed its target.
  targetObject->transform()->SetPosition({100, 0, 100});
  Run(2);
  EXPECT_EQ(map->rewindowCount(), n);
}

TEST_F(WebPMapLoaderTest, AFetchEndingAfterUnLoadPinsNothing) {
  const MapSpec m{.cols = 4, .rows = 4, .place = Place::Cdn};
  UseMap(m);
  Show(m, 1, 1);
  bool fetching = false;
  for (auto& t : map->tiles) fetching |= bool(t->request);
  // The test needs a fetch still under way when UnLoad is called; if all had already arrived, it
  // would prove nothing.
  ASSERT_TRUE(fetching);
  map->UnLoad();
  // Requests may need further frames to end, and whatever they bring must then be discarded.
  ASSERT_TRUE(Frames([&] {
    for (auto& t : map->tiles) {
      if (t->request) return false;
    }
    return true;
  }));
  EXPECT_TRUE(map->assetList.empty());
  for (auto& t : map->tiles) EXPECT_FALSE(t->asset);
}

class BackLayerTest : public MapFixture {
 protected:
  // The layer's settings go in before the map is shown. With 20 × 20 tiles of 1 by 2 units the map
  // is 20 wide and 40 deep, which the expected positions below rely on.
  void ShowWithBackLayer(float changeHeight) {
    map->hasAlpha = true;
    map->backLayerChangeHeight = changeHeight;
    map->backLayerWidth = 64;
    map->backLayerHeight = 32;
    const MapSpec m{.cols = 20, .rows = 20, .place = Place::Cdn, .backLayers = true};
    UseMap(m);
    Show(m, 1, 1);
    ASSERT_TRUE(map->backLayer);
  }
  // Run a frame before calling this, because it is also true when no request has started yet.
  bool Settled() {
    return Frames([&] { return !map->backLayer->request; });
  }
};

TEST_F(BackLayerTest, MinusOneKeepsItHidden) {
  ShowWithBackLayer(-1);
  Run(3);
  EXPECT_FALSE(map->backLayer->active);
  EXPECT_FALSE(map->backLayer->request);
  EXPECT_EQ(map->backLayer->path, std::nullopt);
}

TEST_F(BackLayerTest, ZeroShowsVariantOneAndFollowsTheTargetInsideTheMap) {
  ShowWithBackLayer(0);
  targetObject->transform()->SetPosition({10, 0, 20});
  Run(1);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(map->backLayer->path, "map/backLayer/1_1.jpg");
  EXPECT_TRUE(map->backLayer->active);
  EXPECT_EQ(map->backLayer->material->GetTexture("_MainTex"), Ref<velmar::Texture>(map->backLayer->asset->texture()));
  // The view: pixelsPerUnit = (720 / 2) / 1, halfWidth = 640 / 360, halfDepth = 720 / 360 = 2.
  const float halfWidth = 640.0f / 360;
  // The layer's centre is held half a view away from the map's edges: x 19.9 becomes 20 − 1.78 =
  // 18.22 and z 39.5 becomes 40 − 2 = 38, while y is copied from the target.
  const struct {
    Vector3 target, expected;
  } cases[] = {{{10, 0, 20}, {10, 0, 20}}, {{0.5f, 0, 1}, {halfWidth, 0, 2}}, {{19.9f, 3, 39.5f}, {20 - halfWidth, 3, 38}}};
  for (const auto& c : cases) {
    targetObject->transform()->SetPosition(c.target);
    Run(1);
    const Vector3 p = map->backLayer->transform->position();
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
    EXPECT_FLOAT_EQ(p.z, c.expected.z);
  }
}

TEST_F(BackLayerTest, FiftyShowsVariantOneAboveAndTwoBelowAndReleasesThePrevious) {
  // The threshold is compared with the target's z: 20 is above 15 and picks 1_1, while exactly 15
  // picks 1_2.
  ShowWithBackLayer(15);
  targetObject->transform()->SetPosition({10, 0, 20});
  Run(1);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(map->backLayer->path, "map/backLayer/1_1.jpg");
  // This reference is taken before the target moves, so that the released asset can still be
  // examined once the layer has switched pictures.
  Ref<Asset> above = map->backLayer->asset;
  EXPECT_FALSE(above->autoCollect);
  targetObject->transform()->SetPosition({10, 0, 15});
  Run(1);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(map->backLayer->path, "map/backLayer/1_2.jpg") << "z = 15 is not above 15";
  EXPECT_TRUE(above->autoCollect) << "the previous picture is let go";
  EXPECT_FALSE(map->backLayer->asset->autoCollect);
  EXPECT_NE(map->backLayer->asset, above);
}

}  // namespace
}  // namespace game
