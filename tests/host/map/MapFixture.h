// MapFixture: a map background in the resource cache (or on a file CDN) — a small map bundle and one raw WebP
// tile per position, tile (c, r) a solid colour that names it — with a main camera, a target to follow and
// the loader component; the decode worker and the loader's static state are reset around every test.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "engine/assets/BundleWriter.h"
#include "engine/render/Camera.h"
#include "host/map/WebPMapLoader.h"
#include "host/map/WebpLoaderThread.h"
#include "tests/host/map/WebPPictures.h"
#include "tests/host/res/LoaderFixture.h"

namespace game::testing {

/// The colour of tile (c, r): red = 8c, green = 8r.
inline uint32_t TileColour(int c, int r) { return uint32_t(c * 8) << 24 | uint32_t(r * 8) << 16 | 0x40FF; }

class MapFixture : public LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    WebpLoaderThread::ResetForTests();
    cameraObject = velmar::SceneObject::Create("camera");
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<velmar::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    targetObject = velmar::SceneObject::Create("target");
    mapObject = velmar::SceneObject::Create("map");
    map = mapObject->AddComponent<WebPMapLoader>();
  }
  void TearDown() override {
    if (mapObject) velmar::SceneObject::DestroyImmediate(mapObject.Get());
    WebpLoaderThread::ResetForTests();
    LoaderFixture::TearDown();
  }

  struct MapSpec {
    int id = 1;
    int cols = 0;
    int rows = 0;
    int cell = 16;
    Place place = Place::Cache;
    std::set<std::pair<int, int>> broken;   ///< tiles whose file is not a picture
    std::set<std::pair<int, int>> missing;  ///< tiles without a file anywhere
    bool backLayers = false;                ///< the two back-layer pictures of the map
  };

  /// Writes the map's files and the catalogue. The small map is 2 pixels per tile.
  void UseMap(const MapSpec& m) {
    std::vector<EntrySpec> entries;
    const std::string id = std::to_string(m.id);
    AddFile(entries, "map/smallmap/" + id + ".ab",
            TextureBundle("map/smallmap/" + id + ".jpg",
                          EncodeWebP(m.cols * 2, false, [&](int x, int y) { return TileColour(x / 2, y / 2); },
                                     m.rows * 2)),
            false, Place::Cache);
    if (m.backLayers) {
      for (int v : {1, 2}) {
        const std::string name = "map/backlayer/" + id + "_" + std::to_string(v);
        AddFile(entries, name + ".ab", TextureBundle(name + ".jpg", SolidWebP(4, false, 0x101010FF * uint32_t(v))),
                false, m.place);
      }
    }
    for (int c = 0; c < m.cols; ++c) {
      for (int r = 0; r < m.rows; ++r) {
        if (m.missing.contains({c, r})) continue;
        const Bytes file = m.broken.contains({c, r}) ? ToBytes("not a picture")
                                                     : SolidWebP(m.cell, map->hasAlpha, TileColour(c, r));
        AddFile(entries, TilePath(m.id, c, r), file, true, m.place);
      }
    }
    WriteCatalogue(entries, m.place);
  }

  /// Puts `file` where `place` says as catalogue entry `bundle` (a raw file, or a bundle packed for the CDN).
  void AddFile(std::vector<EntrySpec>& entries, const std::string& bundle, const Bytes& file, bool raw, Place place) {
    const Bytes served = raw ? file : Packed(file);
    EntrySpec e{bundle, Md5::Hex(served), int32_t(served.size()), 0, {}};
    if (raw) e.tag |= ResInfo::kTagRaw;
    if (place == Place::Cache) {
      Write(cache() / bundle, file);
      e.tag |= ResInfo::kTagDownloaded;
    } else {
      (void)PutOnCdn(bundle, served);
    }
    entries.push_back(e);
  }

  /// A bundle holding one texture object named `object`, decoded from `picture`.
  static Bytes TextureBundle(const std::string& object, const Bytes& picture) {
    velmar::BundleWriter w;
    EXPECT_TRUE(w.Add(std::string(Asset::kObjectPrefix) + object, "Texture2D", std::span<const uint8_t>(picture)));
    return w.Finish();
  }

  /// Writes the catalogue of `entries` and makes it the loader's (serving the CDN when the files are there).
  void WriteCatalogue(const std::vector<EntrySpec>& entries, Place place) {
    Write(cache() / "assetbundleconfiglist.ab", CatalogueBytes::Catalogue(entries));
    Bytes bytes = Read(cache() / "assetbundleconfiglist.ab");
    ResLoader::assetbundlePathDictionary = AssetCaching::ReadABConfigData(bytes, nullptr);
    ASSERT_TRUE(ResLoader::assetbundlePathDictionary.has_value());
    if (place == Place::Cdn) {
      ServeCdn(CdnKind::File);
      ResLoader::isRemote = true;
    }
  }

  static std::string TilePath(int id, int c, int r) {
    return "raw/tiles/" + std::to_string(id) + "/" + std::to_string(c) + "_" + std::to_string(r) + ".ab";
  }

  /// Loads `paths` through one request and runs frames until it is done.
  void Fetch(const std::vector<std::string>& paths) {
    std::vector<std::optional<std::string>> list(paths.begin(), paths.end());
    auto r = ResLoader::CreateAssetsRequest(AssetPriority::Normal1, &list);
    auto done = Begin(r);
    ASSERT_TRUE(Frames([&] { return done->has_value(); }));
    ASSERT_EQ(**done, std::nullopt);
  }

  /// Init + GetTileRes fetched + Load, the way the scripts show a map.
  void Show(const MapSpec& m, int xSize, int ySize, float meterScale = 16) {
    map->Init(m.cell, xSize, ySize, targetObject->transform(), meterScale);
    Fetch({map->GetTileRes(m.id, 0, 0, m.cols * m.cell, m.rows * m.cell).front()});
    map->Load(m.id, m.cols * m.cell, m.rows * m.cell);
  }

  /// World position of the centre of tile (c, r).
  [[nodiscard]] velmar::Vector3 TileCentre(int c, int r) const {
    const float w = float(map->cellSize) / map->meterScale;
    return {(float(c) + 0.5f) * w, 0, map->mapHeightInMeter - (float(r) + 0.5f) * 2 * w};
  }

  /// Runs frames until every valid tile shows its own texture.
  [[nodiscard]] bool AllTilesShown() {
    return Frames([&] {
      for (auto& t : map->tiles) {
        if (t->valid && (t->material->GetTexture("_MainTex") != velmar::Ref<velmar::Texture>(t->texture.Get()) ||
                         !t->loaded()))
          return false;
      }
      return true;
    });
  }

  /// The placed tiles as (col, row).
  [[nodiscard]] std::set<std::pair<int, int>> Placed() const {
    std::set<std::pair<int, int>> out;
    for (auto& t : map->tiles) {
      if (t->valid) out.insert({t->col, t->row});
    }
    return out;
  }

  velmar::Ref<velmar::SceneObject> cameraObject;
  velmar::Camera* camera = nullptr;
  velmar::Ref<velmar::SceneObject> targetObject;
  velmar::Ref<velmar::SceneObject> mapObject;
  WebPMapLoader* map = nullptr;
};

}  // namespace game::testing
