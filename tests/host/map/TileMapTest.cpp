// TileMap's grid: map grid data, set-up, per-cell attributes, block merge, conversions, world queries, teleports.
#include "host/map/TileMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "host/base/ByteArray.h"
#include "host/base/ByteArrayFileStream.h"
#include "host/base/ByteArrayMemoryStream.h"
#include "tests/host/TempFolder.h"

namespace game {
namespace {

using velmar::Vector2;
using velmar::Vector3;

/// Collects the error lines logged while it lives.
class ErrorLog {
 public:
  // The receiver captures `this`, so the object must stay at one address while it is registered.
  // Echo to stderr is off for as long as the collector lives.
  ErrorLog() {
    velmar::Log::SetEchoToStderr(false);
    id_ = velmar::Log::AddReceiver([this](const std::string& m, const std::string&, velmar::LogType type) {
      // Other log types are dropped, so a test can compare `lines` with an exact list or count of
      // errors.
      if (type == velmar::LogType::Error) lines.push_back(m);
    });
  }
  ~ErrorLog() {
    // The receiver writes into `lines` through a raw pointer, so it has to be removed before the
    // members are destroyed.
    velmar::Log::RemoveReceiver(id_);
    // Echo is switched on unconditionally rather than put back to its earlier state, so a
    // collector nested inside another would end the outer one's silence.
    velmar::Log::SetEchoToStderr(true);
  }
  std::vector<std::string> lines;

 private:
  velmar::Log::ReceiverId id_;
};

/// Map grid data: header of two 16-bit cell sizes, then the records (flags, island) in row order.
std::vector<uint8_t> GridData(int16_t cellWidth, int16_t cellHeight,
                              const std::vector<std::pair<uint8_t, uint8_t>>& records, bool littleEndian = false) {
  std::vector<uint8_t> bytes;
  for (int16_t v : {cellWidth, cellHeight}) {
    // The cast to uint16_t keeps the shift free of sign extension for negative sizes. A size of 20
    // splits into hi 0 and lo 20, stored as 0, 20 in big-endian order and 20, 0 in little-endian
    // order.
    const uint8_t hi = uint8_t(uint16_t(v) >> 8), lo = uint8_t(uint16_t(v) & 0xFF);
    bytes.push_back(littleEndian ? lo : hi);
    bytes.push_back(littleEndian ? hi : lo);
  }
  for (auto [flags, island] : records) {
    // Records are two single bytes, so the byte order affects only the four header bytes.
    bytes.push_back(flags);
    bytes.push_back(island);
  }
  return bytes;
}

std::vector<std::pair<uint8_t, uint8_t>> AllWalkable(int n) {
  // Flags 0 with island 1 is the plainest walkable record: walkability comes from the non-zero
  // island number, not from a flag bit.
  return std::vector<std::pair<uint8_t, uint8_t>>(n, {0, 1});
}

TEST(TileMap, StartsWithoutGrid) {
  TileMap map;
  EXPECT_EQ(map.Rows(), 0);
  EXPECT_EQ(map.Columns(), 0);
  EXPECT_FALSE(map.CheckPointInMap(0, 0));
  EXPECT_FALSE(map.IsValidGrid(0, 0));
  EXPECT_FALSE(map.IsWorldPosSafty({0, 0, 0}));
  EXPECT_EQ(map.getTerrainType({0, 0, 0}), 0);
  // An id of 0 is the answer for "no teleport here", the same value a position out of range gets.
  EXPECT_EQ(map.CheckTeleport({0, 0, 0}), 0);
  EXPECT_EQ(map.teleportValidDistance(), 70);
  EXPECT_FALSE(map.GetPathInPixel(10, 10, 30, 10).has_value());
  // Queries on an empty grid answer false or 0, while a per-cell setter throws, because no cell
  // exists that it could change.
  EXPECT_THROW(map.SetTileCollision(0, 0, 1), std::out_of_range);
}

TEST(TileMap, SetTileDataRoundsCellCountsUp) {
  // 100 × 61 pixels in 20 × 20 cells: 5 columns, 4 rows, 4 + 2 × 20 bytes.
  for (bool little : {false, true}) {
    TileMap map;
    // 61 / 20 is 3.05, which counts as 4 rows, so 5 × 4 = 20 records are needed even though the
    // last row is only one pixel deep in the map.
    const auto data = GridData(20, 20, AllWalkable(20), little);
    ASSERT_EQ(data.size(), 44u);
    // The result is the number of bytes consumed, here header and records together. The tests of
    // rejected data rely on the smaller values 4 and 0.
    EXPECT_EQ(map.SetTileData(100, 61, 100, data, little), 44u) << "little endian " << little;
    EXPECT_EQ(map.Columns(), 5);
    EXPECT_EQ(map.Rows(), 4);
    EXPECT_EQ(map.meterScale(), 100);
    // The map height stays the 61 pixels passed in and is not rounded up to 4 × 20 = 80. Teleport
    // checks measure pixel y from this height.
    EXPECT_EQ(map.mapHeightPixel(), 61);
  }
}

TEST(TileMap, SetTileDataReadsCellRecords) {
  struct Case {
    uint8_t flags, island;
    bool walkable, transparent, safe;
    uint8_t terrain;
  };
  const Case cases[] = {
      {0x07, 3, true, true, true, 1},      // every flag
      {0x07, 0, false, true, true, 1},     // island 0 blocks whatever the flags
      {0xF8, 255, true, false, false, 0},  // bits 3-7 are ignored
      {0x02, 1, true, false, true, 0},    {0x04, 9, true, false, false, 1},
  };
  for (const Case& c : cases) {
    TileMap map;
    // Record of interest at cell (1, 0) of a 2 × 1 grid; cell (0, 0) blocked.
    map.SetTileData(40, 20, 100, GridData(20, 20, {{0, 0}, {c.flags, c.island}}));
    // Fatal on purpose: GetCell(1, 0) below would throw if the grid had not been accepted.
    ASSERT_EQ(map.Columns(), 2);
    const Cell& cell = map.GetCell(1, 0);
    EXPECT_EQ(cell.walkable != 0, c.walkable) << int(c.flags) << "/" << int(c.island);
    EXPECT_EQ(cell.islandIdx(), c.island);
    EXPECT_EQ(cell.transparent(), c.transparent);
    EXPECT_EQ(cell.isSafety(), c.safe);
    EXPECT_EQ(cell.terrainType, c.terrain);
    EXPECT_EQ(map.IsValidGrid(1, 0), c.walkable);
    EXPECT_FALSE(map.IsValidGrid(0, 0));
  }
}

TEST(TileMap, RecordsRunInRowOrder) {
  TileMap map;
  // 3 columns × 2 rows; island numbers 1 … 6 in file order.
  map.SetTileData(60, 40, 100, GridData(20, 20, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}));
  // With 3 columns, cell (x, y) takes record y × 3 + x: (2, 0) is record 2 with island 3, (0, 1)
  // is record 3 with island 4.
  EXPECT_EQ(map.GetCell(2, 0).islandIdx(), 3);
  EXPECT_EQ(map.GetCell(0, 1).islandIdx(), 4);
  EXPECT_EQ(map.GetCell(2, 1).islandIdx(), 6);
}

TEST(TileMap, CellWorldSizesDependOnSetUp) {
  TileMap fromData;
  fromData.SetTileData(100, 100, 100, GridData(20, 20, AllWalkable(25)));
  // 20 pixels at 100 pixels per world unit give 0.2. The totals below follow from 5 cells each
  // way: 5 × 0.2 = 1.0 wide and 5 × 0.4 = 2.0 deep.
  EXPECT_FLOAT_EQ(fromData.TileWidth, 0.2f);
  EXPECT_FLOAT_EQ(fromData.TileHeight, 0.4f);  // the depth is seen foreshortened: doubled
  EXPECT_FLOAT_EQ(fromData.Width(), 1.0f);
  EXPECT_FLOAT_EQ(fromData.Height(), 2.0f);

  TileMap byPixel;
  byPixel.InitByPixel(100, 61, 20, 20, 100);
  EXPECT_EQ(byPixel.Columns(), 5);
  EXPECT_EQ(byPixel.Rows(), 4);
  EXPECT_FLOAT_EQ(byPixel.TileWidth, 0.2f);
  // InitByPixel does not double the depth as SetTileData does, so the same cell size in pixels
  // gives 0.2 here and 0.4 there.
  EXPECT_FLOAT_EQ(byPixel.TileHeight, 0.2f);
  EXPECT_EQ(byPixel.mapHeightPixel(), 61);
}

TEST(TileMap, BadSizesLeaveTheOldGrid) {
  ErrorLog log;
  TileMap map;
  map.Init(3, 4);
  map.SetTileCollision(1, 1, 0);

  // A zero-width map: the header is consumed and the scale stored, the grid stays.
  EXPECT_EQ(map.SetTileData(0, 40, 50, GridData(20, 20, {})), 4u);
  EXPECT_EQ(map.meterScale(), 50);
  EXPECT_EQ(map.mapHeightPixel(), 40);
  // A zero or negative side is logged and ignored instead of thrown, unlike a side that is too
  // large, which raises std::length_error.
  map.Init(0, 5);
  map.Init(5, -1);
  map.InitByPixel(10, -10, 20, 20, 30);
  map.SetTileData(40, 40, 50, GridData(0, 20, {}));  // cell width 0
  EXPECT_EQ(map.meterScale(), 50);
  // One line for each of the five rejected calls: two SetTileData, two Init and one InitByPixel.
  EXPECT_EQ(log.lines, std::vector<std::string>(5, "错误的大小定义!"));
  EXPECT_EQ(map.Rows(), 3);
  EXPECT_EQ(map.Columns(), 4);
  // The cell blocked before the rejected calls is still blocked, so the old cells survive as well
  // as the old dimensions.
  EXPECT_FALSE(map.IsValidGrid(1, 1));
  EXPECT_TRUE(map.IsValidGrid(0, 0));
}

TEST(TileMap, ShortGridDataLeavesTheOldGrid) {
  ErrorLog log;
  TileMap map;
  map.Init(2, 2);
  auto data = GridData(20, 20, AllWalkable(20));
  data.pop_back();  // the last record is cut
  // 100 × 80 pixels need 4 + 20 × 2 = 44 bytes and 43 are there. Only the header counts as
  // consumed, and no partial grid is applied.
  EXPECT_EQ(map.SetTileData(100, 80, 100, data), 4u);
  // Three bytes cannot hold the four-byte header, so nothing is consumed at all.
  EXPECT_EQ(map.SetTileData(100, 80, 100, std::vector<uint8_t>{0, 20, 0}), 0u);
  // A header that claims a huge grid is refused before anything is allocated.
  EXPECT_EQ(map.SetTileData(30000, 30000, 100, GridData(1, 1, {})), 4u);
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(map.Rows(), 2);
  EXPECT_EQ(map.Columns(), 2);
  // Island -1 is the value Init gives. The rejected data carried island 1, so this shows that none
  // of its records reached the grid.
  EXPECT_EQ(map.GetCell(1, 1).islandIdx(), -1);
}

TEST(TileMap, SetTileDataFromAByteArrayReadsAtItsPositionInItsByteOrderAndMovesPastTheGrid) {
  testing::TempFolder folder;
  for (bool littleEndian : {false, true}) {
    for (bool inFile : {false, true}) {
      SCOPED_TRACE(std::string(littleEndian ? "little-endian" : "big-endian") + (inFile ? ", file" : ", memory"));
      // Three bytes before the grid data, two after it.
      std::vector<uint8_t> bytes = {9, 9, 9};
      auto data = GridData(20, 20, {{0, 1}, {0x07, 3}, {0, 0}, {0, 1}}, littleEndian);
      bytes.insert(bytes.end(), data.begin(), data.end());
      bytes.insert(bytes.end(), {0xAB, 0xCD});
      std::unique_ptr<ByteArrayStream> source;
      if (inFile) {
        testing::TempFolder::WriteAll(folder / "grid.bytes", bytes);
        source = ByteArrayFileStream::Open(folder / "grid.bytes", ByteArrayFileStream::Mode::Read);
      } else {
        source = ByteArrayMemoryStream::Owning(bytes);
      }
      // The reader takes ownership of the stream. The second argument is the write side, which is
      // absent here.
      ByteArray reader(std::move(source), nullptr);
      // This overload has no byte order parameter: the header is read in the reader's own order,
      // so the flag must match the order GridData used.
      reader.useLittleEndian = littleEndian;
      reader.SetReadPosition(3);
      TileMap map;
      map.SetTileData(40, 40, 100, reader);
      ASSERT_EQ(map.Columns(), 2);
      ASSERT_EQ(map.Rows(), 2);
      EXPECT_EQ(map.GetCell(1, 0).islandIdx(), 3);
      EXPECT_TRUE(map.GetCell(1, 0).isSafety());
      // Cell (0, 1) is the third record of the 2 × 2 grid, the one with island 0.
      EXPECT_FALSE(map.IsValidGrid(0, 1));
      // Three leading bytes, the four-byte header and four records of two bytes make 15. Reading
      // on from there must yield the first trailing byte.
      EXPECT_EQ(reader.ReadPosition(), 3 + 4 + 8);
      EXPECT_EQ(reader.ReadByte(), 0xAB);
    }
  }
}

TEST(TileMap, SetTileDataFromAByteArrayWithoutAReaderFails) {
  std::vector<uint8_t> buffer(8);
  // A ByteArray with only a write buffer has nothing to read from, so the call throws instead of
  // logging and keeping the old grid.
  ByteArray writeOnly(nullptr, &buffer);
  TileMap map;
  EXPECT_THROW(map.SetTileData(40, 40, 100, writeOnly), ByteArrayError);
}

TEST(TileMap, InitMakesWalkableCellsOfUnknownIsland) {
  TileMap map;
  map.SetTileData(40, 40, 100, GridData(20, 20, AllWalkable(4)));
  // SetTileData has already merged the four walkable cells into block 0. Without that
  // precondition, the check for -1 after Init would not prove that old block ids are cleared.
  ASSERT_EQ(map.GetCell(0, 0).firstTile, 0);
  // Init takes rows before columns, the reverse of the (x, y) order used by GetCell and the
  // per-cell setters.
  map.Init(3, 5);
  EXPECT_EQ(map.Rows(), 3);
  EXPECT_EQ(map.Columns(), 5);
  EXPECT_FLOAT_EQ(map.TileWidth, 1.0f);
  EXPECT_FLOAT_EQ(map.TileHeight, 1.0f);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const Cell& cell = map.GetCell(x, y);
      EXPECT_EQ(cell.walkable, 1);
      EXPECT_EQ(cell.islandIdx(), -1);
      EXPECT_EQ(cell.firstTile, -1);  // no block merge
      EXPECT_FALSE(cell.transparent() || cell.isSafety() || cell.dynamic());
    }
  }
  EXPECT_THROW(map.Init(TileMap::kMaxGridSide + 1, 1), std::length_error);
  // 2^14 × 2^14 is 2^28 cells, which is refused with the same exception. The row count checked
  // next shows that the old grid outlives both throws.
  EXPECT_THROW(map.Init(1 << 14, 1 << 14), std::length_error);
  EXPECT_EQ(map.Rows(), 3);
}

TEST(TileMap, SizesCanOnlyBeWrittenWithTheGridsOwn) {
  TileMap map;
  map.Init(3, 5);
  // The size setters accept only the value the grid already has. Changing the dimensions goes
  // through Init, InitByPixel or SetTileData, which build the cells as well.
  map.SetRows(3);
  map.SetColumns(5);
  EXPECT_THROW(map.SetRows(4), std::invalid_argument);
  EXPECT_THROW(map.SetColumns(100), std::invalid_argument);
  EXPECT_EQ(map.Rows(), 3);
  EXPECT_EQ(map.Columns(), 5);
  // The cell's world size can be changed freely, and Width follows it at once: 5 × 2.5 = 12.5.
  map.TileWidth = 2.5f;
  EXPECT_FLOAT_EQ(map.Width(), 12.5f);
}

TEST(TileMap, PerCellSettersRefuseCellsOutsideTheGrid) {
  TileMap map;
  map.Init(3, 4);
  // Each coordinate needs its own bounds check. In a row-order index, {4, 0} gives 0 × 4 + 4 = 4,
  // which is also the index of cell (0, 1), so a test of the index alone would let it through.
  const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {1 << 30, 1}, {-(1 << 30), 1}};
  for (auto [x, y] : outside) {
    EXPECT_THROW(map.SetTileCollision(x, y, 0), std::out_of_range) << x << "," << y;
    EXPECT_THROW((void)map.SetTileIslandIdx(x, y, 2), std::out_of_range);
    EXPECT_THROW(map.setTileTransparent(x, y, true), std::out_of_range);
    EXPECT_THROW(map.setTileTerrain(x, y, 1), std::out_of_range);
    EXPECT_THROW(map.setTileSafty(x, y, true), std::out_of_range);
    EXPECT_THROW((void)map.GetCell(x, y), std::out_of_range);
  }
  // A refused call must not write to a neighbouring cell either, so the whole grid is compared
  // with the state Init left.
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const Cell& cell = map.GetCell(x, y);
      EXPECT_TRUE(cell.walkable == 1 && cell.islandIdx() == -1 && !cell.transparent() && !cell.isSafety() &&
                  cell.terrainType == 0);
    }
  }
}

TEST(TileMap, PerCellSettersSetTheirAttribute) {
  TileMap map;
  map.Init(2, 2);
  map.SetTileCollision(1, 0, 0);
  map.setTileTransparent(0, 1, true);
  map.setTileSafty(1, 1, true);
  map.setTileTerrain(1, 1, 7);
  EXPECT_FALSE(map.IsValidGrid(1, 0));
  EXPECT_TRUE(map.IsTransparentGrid(0, 1));
  EXPECT_FALSE(map.IsTransparentGrid(1, 1));
  EXPECT_TRUE(map.IsSaftyGrid(1, 1));
  EXPECT_EQ(map.GetCell(1, 1).terrainType, 7);
  // The grid queries answer false outside the grid, where the setters throw.
  EXPECT_FALSE(map.IsTransparentGrid(-1, 1));
  EXPECT_FALSE(map.IsSaftyGrid(2, 1));

  // The island result tells whether it agrees with walkability.
  EXPECT_TRUE(map.SetTileIslandIdx(0, 0, 4));   // walkable, island
  EXPECT_FALSE(map.SetTileIslandIdx(1, 0, 4));  // blocked, island
  EXPECT_TRUE(map.SetTileIslandIdx(1, 0, 0));   // blocked, island 0
  EXPECT_FALSE(map.SetTileIslandIdx(0, 1, 0));  // walkable, island 0
  // The false result above only reports the disagreement; the island number has been stored all
  // the same.
  EXPECT_EQ(map.GetCell(0, 1).islandIdx(), 0);
  EXPECT_EQ(map.GetCell(0, 0).islandIdx(), 4);
}

TEST(TileMap, WholeGridSettersRunInRowOrderAndStopAtTheArrayEnd) {
  TileMap map;
  map.Init(2, 3);
  const std::vector<uint8_t> walkable = {1, 0, 1, 0};  // the last two cells keep their value
  map.SetTileCollisionInfo(walkable);
  EXPECT_TRUE(map.IsValidGrid(0, 0));
  EXPECT_FALSE(map.IsValidGrid(1, 0));
  EXPECT_FALSE(map.IsValidGrid(0, 1));
  EXPECT_TRUE(map.IsValidGrid(1, 1));
  EXPECT_TRUE(map.IsValidGrid(2, 1));

  const bool flags[] = {false, false, false, false, true, false, true};  // one element too many
  map.SetTileTransparentInfo(flags);
  map.SetTileSaftyInfo(std::span<const bool>(flags, 5));
  // In a 3-column grid, element 4 is cell (1, 1): 1 × 3 + 1. The span of five elements used for
  // the safe flags ends exactly on it.
  EXPECT_TRUE(map.IsTransparentGrid(1, 1));
  EXPECT_TRUE(map.IsSaftyGrid(1, 1));
  // Element 5 is false, and the seventh element, although true, has no cell to go to.
  EXPECT_FALSE(map.IsTransparentGrid(2, 1));
  map.SetTileTerrainInfo(std::vector<uint8_t>{0, 0, 3});
  EXPECT_EQ(map.GetCell(2, 0).terrainType, 3);
  map.SetTileTerrainInfo({});  // an absent array changes nothing
  EXPECT_EQ(map.GetCell(2, 0).terrainType, 3);
}

TEST(TileMap, IslandInfoAppliesEveryElementAndReportsAgreement) {
  TileMap map;
  map.Init(2, 2);
  map.SetTileCollision(1, 1, 0);
  // First element 0 on a walkable cell: false, but the later elements are still applied.
  EXPECT_FALSE(map.SetTileIslandIdxInfo(std::vector<uint8_t>{0, 2, 3, 0}));
  EXPECT_EQ(map.GetCell(0, 0).islandIdx(), 0);
  EXPECT_EQ(map.GetCell(1, 0).islandIdx(), 2);
  EXPECT_EQ(map.GetCell(0, 1).islandIdx(), 3);
  EXPECT_EQ(map.GetCell(1, 1).islandIdx(), 0);
  EXPECT_TRUE(map.SetTileIslandIdxInfo(std::vector<uint8_t>{1, 1, 1, 0}));
  // With no elements there is nothing to disagree, so the result is true.
  EXPECT_TRUE(map.SetTileIslandIdxInfo({}));

  // SetTileInfo sets walkability first, so the islands are checked against the new walkability.
  const bool transparent[] = {true};
  const bool safe[] = {false, true};
  // Cell (1, 1) was blocked until now and becomes walkable in this same call. Checked against the
  // old walkability, its island 5 would count as a disagreement and the result would be false.
  EXPECT_TRUE(map.SetTileInfo(std::vector<uint8_t>{0, 1, 1, 1}, std::vector<uint8_t>{0, 5, 5, 5}, transparent,
                              std::vector<uint8_t>{1}, safe));
  EXPECT_FALSE(map.IsValidGrid(0, 0));
  EXPECT_TRUE(map.IsValidGrid(1, 1));
  EXPECT_EQ(map.GetCell(1, 1).islandIdx(), 5);
  EXPECT_TRUE(map.IsTransparentGrid(0, 0));
  EXPECT_TRUE(map.IsSaftyGrid(1, 0));
  EXPECT_EQ(map.GetCell(0, 0).terrainType, 1);
  // The empty walkability array leaves (0, 0) blocked, so island 5 does not agree with it.
  EXPECT_FALSE(map.SetTileInfo({}, std::vector<uint8_t>{5}, {}, {}, {}));
}

/// Block ids of a grid, row by row.
std::vector<int32_t> BlockIds(const TileMap& map) {
  std::vector<int32_t> ids;
  for (int y = 0; y < map.Rows(); ++y) {
    for (int x = 0; x < map.Columns(); ++x) ids.push_back(map.GetCell(x, y).firstTile);
  }
  return ids;
}

TEST(TileMap, MergeLabelsTheLargestWalkableBlocks) {
  // 4 × 4 all walkable: four 2 × 2 blocks, then one 4 × 4 block (only one found, so the merge stops).
  TileMap four;
  // A block's id is the row-order index of its top-left cell. The 2 × 2 pass gives ids 0, 2, 8 and
  // 10, and the 4 × 4 pass then overwrites them all with 0.
  four.Init(4, 4);
  four.MergeTiles(0);
  EXPECT_EQ(BlockIds(four), std::vector<int32_t>(16, 0));

  // 6 × 6: nine 2 × 2 blocks, then one 4 × 4 block at the top-left; the strip keeps its 2 × 2 ids.
  TileMap six;
  six.Init(6, 6);
  six.MergeTiles(0);
  // Ids are y × 6 + x of the block's corner, so the block at (4, 2) gets 2 × 6 + 4 = 16. A second
  // 4 × 4 block starting at column or row 4 would need 8 cells and does not fit.
  const std::vector<int32_t> expected = {0,  0,  0,  0,  4,  4,   //
                                         0,  0,  0,  0,  4,  4,   //
                                         0,  0,  0,  0,  16, 16,  //
                                         0,  0,  0,  0,  16, 16,  //
                                         24, 24, 26, 26, 28, 28,  //
                                         24, 24, 26, 26, 28, 28};
  EXPECT_EQ(BlockIds(six), expected);
}

TEST(TileMap, MergeSkipsBlocksWithABlockedCell) {
  // 4 × 4 with (1, 1) blocked: three 2 × 2 blocks, too few to try 4 × 4; odd strip at the right of a 5-wide grid.
  TileMap map;
  map.Init(4, 5);
  map.SetTileCollision(1, 1, 0);
  map.MergeTiles(0);
  // The grid has 5 columns, so the block at (0, 2) gets id 2 × 5 + 0 = 10. Column 4 has no partner
  // column and stays at -1.
  const std::vector<int32_t> expected = {-1, -1, 2,  2,  -1,  //
                                         -1, -1, 2,  2,  -1,  //
                                         10, 10, 12, 12, -1,  //
                                         10, 10, 12, 12, -1};
  EXPECT_EQ(BlockIds(map), expected);

  // Blocking a cell later does not clear the ids of its block.
  map.SetTileCollision(2, 0, 0);
  map.MergeTiles(0);
  // A shared id therefore does not prove that both cells are walkable now: the blocked cell (2, 0)
  // still carries the id of its former block.
  EXPECT_EQ(map.GetCell(3, 1).firstTile, 2);
  EXPECT_EQ(map.GetCell(2, 0).firstTile, 2);
}

TEST(TileMap, MergeStartLevel) {
  TileMap map;
  map.Init(8, 8);
  // The block side is 2 << level: 2 cells at level 0, 4 at level 1 and 16 at level 3. Starting at
  // level 1 does not need a 2 × 2 pass first.
  map.MergeTiles(1);  // 4 × 4 first: four blocks, then one 8 × 8
  EXPECT_EQ(BlockIds(map), std::vector<int32_t>(64, 0));
  TileMap untouched;
  untouched.Init(8, 8);
  untouched.MergeTiles(15);  // a block side beyond 16 bits: nothing to do
  untouched.MergeTiles(3);   // 16 × 16 blocks do not fit
  EXPECT_EQ(BlockIds(untouched), std::vector<int32_t>(64, -1));
}

TEST(TileMap, PixelCellConversions) {
  EXPECT_EQ(TileMap::Pixel2Tile(-5, 39), Vector2(0, 1));  // truncation toward zero
  // Pixels -19 to -1 land in cell 0, so a point slightly left of or above the map still counts as
  // in its first column or row. Only from -20 on is the cell negative.
  EXPECT_EQ(TileMap::Pixel2Tile(-19, -20), Vector2(0, -1));
  EXPECT_EQ(TileMap::Pixel2Tile(40, 59), Vector2(2, 2));
  // The flag asks for the cell's centre: 3 × 20 + 10 = 70 and 2 × 20 + 10 = 50. Without it the
  // result is the cell's top-left pixel.
  EXPECT_EQ(TileMap::Tile2Pixel(3, 2, true), Vector2(70, 50));
  EXPECT_EQ(TileMap::Tile2Pixel(3, 2, false), Vector2(60, 40));
  EXPECT_EQ(TileMap::TileX2PixelX(0, true), 10);
  EXPECT_EQ(TileMap::TileY2PixelY(7, false), 140);
  // Negative cells follow the same rounding, which truncates toward zero.
  EXPECT_EQ(TileMap::TileX2PixelX(-1, true), -9);
  EXPECT_EQ(TileMap::TileX2PixelX(-1, false), -19);
}

TEST(TileMap, WorldPositionsCountRowsFromTheBottom) {
  TileMap map;
  map.Init(10, 4);
  // The cell sizes are set after Init, which resets both to 1.
  map.TileWidth = 0.5f;
  map.TileHeight = 2.0f;
  map.setTileTransparent(2, 9, true);
  map.setTileSafty(2, 9, true);
  map.setTileTerrain(2, 9, 1);
  const Vector3 pos(1.2f, 0.0f, 1.5f);  // World2Tile: (2.4, 0.75) → (2, 0) → grid row 10 - 0 - 1 = 9
  EXPECT_EQ(map.World2Tile(pos, true), Vector2(2, 0));
  EXPECT_EQ(map.World2Tile(pos, false), Vector2(2.4f, 0.75f));
  EXPECT_TRUE(map.IsWorldPosTransparent(pos));
  EXPECT_TRUE(map.IsWorldPosSafty(pos));
  EXPECT_EQ(map.getTerrainType(pos), 1);
  EXPECT_FALSE(map.IsWorldPosTransparent({1.2f, 0.0f, 3.5f}));  // row 8

  // The result is the cell's corner, 2 × 0.5 and 3 × 2.0, and row 3 is counted from the bottom
  // like the result of World2Tile, not as a grid row.
  EXPECT_EQ(map.Tile2World(2, 3), Vector3(1.0f, 0.0f, 6.0f));
  // Outside the map: false and terrain 0, whatever the values.
  for (Vector3 v : {Vector3(-3, 0, 1), Vector3(1, 0, 25), Vector3(1e30f, 0, 1), Vector3(NAN, 0, NAN)}) {
    // The four positions cover a negative column, a row beyond the top (25 / 2 = 12.5 in a map of
    // 10 rows), a value too large for an int and NaN.
    EXPECT_FALSE(map.IsWorldPosSafty(v));
    EXPECT_EQ(map.getTerrainType(v), 0);
  }

  // The component's placement moves the map.
  map.SetPlacement({10, 0, 20}, Vector3::right(), Vector3::forward());
  EXPECT_TRUE(map.IsWorldPosSafty(pos + Vector3(10, 0, 20)));
  // Seen from the new origin the old position is at x = 1.2 - 10 = -8.8, left of the map.
  EXPECT_FALSE(map.IsWorldPosSafty(pos));
  EXPECT_EQ(map.Tile2World(0, 0), Vector3(10, 0, 20));
}

TEST(TileMap, TeleportFirstInRangeWins) {
  TileMap map;
  // The teleport check needs the map height and the scale in pixels, which this set-up provides.
  map.InitByPixel(1000, 1000, 20, 20, 100);
  EXPECT_EQ(map.CheckTeleport({1, 0, 2}), 0);  // before any teleports
  // World (1, 2): pixel x = 100, pixel y = 1000 - 2 * 100 * 0.5 = 900.
  const Vector2 positions[] = {{500, 500}, {140, 900}, {100, 930}, {100, 900}};
  const int32_t ids[] = {1, 2, 3, 4, 99};
  map.SetTeleportInfos(70, positions, ids);
  // The distances from pixel (100, 900) are about 566, 40, 30 and 0. The list order decides, not
  // the nearest centre.
  EXPECT_EQ(map.CheckTeleport({1, 0, 2}), 2);  // 2 and 3 and 4 are in range; 2 comes first
  EXPECT_EQ(map.CheckTeleport({5, 0, 10}), 1);
  EXPECT_EQ(map.CheckTeleport({9, 0, 0}), 0);
  // The surplus id 99 has no position and is dropped. The reverse case, a position without an id,
  // is an error.
  EXPECT_EQ(map.tpInfos().size(), 4u);

  // A distance of exactly the radius does not trigger.
  const Vector2 edge[] = {{170, 900}};
  const int32_t edgeId[] = {7};
  map.SetTeleportInfos(70, edge, edgeId);
  // The centre is 170 - 100 = 70 pixels away. The comparison is strict, so a radius of 71 is
  // needed to reach it.
  EXPECT_EQ(map.CheckTeleport({1, 0, 2}), 0);
  map.SetTeleportInfos(71, edge, edgeId);
  EXPECT_EQ(map.CheckTeleport({1, 0, 2}), 7);

  // 3D maps take world z as pixel y directly.
  const Vector2 flat[] = {{100, 200}};
  map.SetTeleportInfos(10, flat, edgeId);
  // In the default mode the position is pixel (100, 900), 700 pixels from this teleport. With is3D
  // set, pixel y is 2 × 100 = 200, right on its centre.
  EXPECT_EQ(map.CheckTeleport({1, 0, 2}), 0);
  TileMap::is3D = true;
  EXPECT_EQ(map.CheckTeleport({1, 0, 2}), 7);
  // The switch is static and shared by all maps, so leaving it on would change the results of
  // later tests in this process.
  TileMap::is3D = false;

  // Each call replaces the whole list, so empty arrays remove the teleports.
  map.SetTeleportInfos(70, {}, {});
  EXPECT_EQ(map.CheckTeleport({1, 0, 2}), 0);
}

TEST(TileMap, TeleportListsNeedAnIdPerPosition) {
  TileMap map;
  const Vector2 positions[] = {{0, 0}, {10, 10}};
  const int32_t ids[] = {1};
  EXPECT_THROW(map.SetTeleportInfos(50, positions, ids), std::invalid_argument);
  // The lengths are checked before anything is stored: neither the list nor the radius of 50 is
  // taken over, and the default of 70 remains.
  EXPECT_TRUE(map.tpInfos().empty());
  EXPECT_EQ(map.teleportValidDistance(), 70);
}

}  // namespace
}  // namespace game
