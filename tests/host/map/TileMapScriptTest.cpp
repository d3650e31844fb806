// TileMap driven through its script class: what a script sets up is what the host's own queries (the unit
// tracker's teleport and zone checks, which scripts cannot call) see afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/morlune/ExecCommand.h"
#include "engine/platform/FileUtil.h"
#include "engine/scene/SceneObject.h"
#include "host/map/TileMap.h"
#include "host/script/Engine.h"
#include "host/script/ZynScriptManager.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class TileMapScript : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The only module read from disk is the loader every package ships.
    auto read = [](const std::string& path) {
      fs::path p = fs::path(ContentDir()) / "common" / fs::path(path).lexically_relative("tsbytes");
      p.replace_extension(".js");
      auto bytes = velmar::FileUtil::ReadAll(p.string());
      if (!bytes) throw std::runtime_error("script not found: " + path);
      return *bytes;
    };
    ASSERT_TRUE(zyn_.Create("tsbytes/", "bytes", read, [this](const std::string& m) { reports.push_back(m); }));
    ZynScriptManager::Register(zyn_.ctx);
    go_ = velmar::SceneObject::Create("map");
    map = go_->AddComponent<TileMap>();
  }
  void TearDown() override {
    TileMap::is3D = false;
    velmar::SceneObject::DestroyImmediate(go_.Get());
    ZynScriptManager::Destroy();
    zyn_.OnTeardown();
    EngineTest::TearDown();
  }

  /// Runs `body` with `map` bound to the scene object's TileMap; false (and the error in `reports`) on a script error.
  bool Run(const std::string& body) {
    std::string src =
        "var map = VelmarEngine.SceneObject.Find('map').GetComponent(Game.TileMap.GetType());\n"
        "var V2 = VelmarEngine.Vector2;\n" +
        body;
    return zyn_.EvalFile_src("test.js", std::vector<uint8_t>(src.begin(), src.end()));
  }

  TileMap* map = nullptr;
  std::vector<std::string> reports;

 private:
  Engine zyn_;
  velmar::Ref<velmar::SceneObject> go_;
};

TEST_F(TileMapScript, TeleportsSetByAScriptAreHitByTheHostCheck) {
  // A 2000 × 1000 pixel map at 100 pixels per world unit: world z = (1000 − pixelY) / 50.
  ASSERT_TRUE(
      Run("map.InitByPixel(2000, 1000, 20, 20, 100);\n"
          "map.SetTeleportInfos(70, [new V2(300, 600), new V2(1000, 200)], [7, 8]);"))
      << (reports.empty() ? "" : reports.back());
  struct Case {
    velmar::Vector3 world;
    int32_t id;
  };
  const Case cases[] = {
      {{3, 0, 8}, 7},      // pixel (300, 600): the first teleport's centre
      {{10, 0, 16}, 8},    // pixel (1000, 200)
      {{3.69f, 0, 8}, 7},  // 69 pixels off: inside
      {{3.70f, 0, 8}, 0},  // 70 pixels off: the radius itself does not trigger
      {{3, 0, 0.5f}, 0},   // far from both
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map->CheckTeleport(c.world), c.id) << c.world.x << ", " << c.world.z;
  }

  // The script's 3D switch changes how the host maps world z to pixels.
  ASSERT_TRUE(Run("Game.TileMap.is3D = true;"));
  EXPECT_EQ(map->CheckTeleport({3, 0, 6}), 7);
  EXPECT_EQ(map->CheckTeleport({3, 0, 8}), 0);
}

TEST_F(TileMapScript, GridDataFromAScriptByteArrayReachesTheHostsWorldQueries) {
  // 3 × 2 cells of 20 pixels; cell (1, 0) transparent and safe of terrain 1, cell (2, 1) blocked.
  ASSERT_TRUE(
      Run("var w = new Game.ByteArray(null, [0,0,0,0, 0,0,0,0,0,0, 0,0,0,0,0,0]);\n"
          "w.useLittleEndian = true;\n"
          "w.WriteInt16(20); w.WriteInt16(20);\n"
          "[[0, 1], [7, 1], [0, 1], [0, 1], [0, 1], [0, 0]].forEach(function (c) {\n"
          "  w.WriteByte(c[0]); w.WriteByte(c[1]);\n"
          "});\n"
          "var r = new Game.ByteArray(w.GetWriteBytes(), null);\n"
          "r.useLittleEndian = true;\n"
          "map.SetTileData(60, 40, 100, r);\n"
          "if (r.ReadPosition !== 16) throw new Error('read position ' + r.ReadPosition);"))
      << (reports.empty() ? "" : reports.back());
  ASSERT_EQ(map->Columns(), 3);
  ASSERT_EQ(map->Rows(), 2);
  EXPECT_FALSE(map->IsValidGrid(2, 1));
  // World rows count up from the bottom: grid row 0 is world row 1 (z in 0.4 … 0.8).
  const velmar::Vector3 onFlags{0.3f, 0, 0.5f};
  EXPECT_TRUE(map->IsWorldPosTransparent(onFlags));
  EXPECT_TRUE(map->IsWorldPosSafty(onFlags));
  EXPECT_EQ(map->getTerrainType(onFlags), 1);
  EXPECT_FALSE(map->IsWorldPosTransparent({0.3f, 0, 0.1f}));
}

TEST_F(TileMapScript, HostOnlyMembersAreInvisibleToScripts) {
  EXPECT_TRUE(Run("if (map.CheckTeleport !== undefined || map.Pixel2Tile !== undefined) throw new Error('visible');"));
  EXPECT_FALSE(Run("map.SetTileCollision(0, 0, 1);"));  // no grid yet: outside it
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports.back().find("throw"), std::string::npos) << reports.back();
}

}  // namespace
}  // namespace game
