#include "host/res/ResInfoMap.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

std::vector<std::string> Keys(const ResInfoMap& map) {
  std::vector<std::string> keys;
  for (const auto& info : map) keys.emplace_back(info->url);
  return keys;
}

TEST(ResInfoMap, FindsWhatWasInsertedAndNothingElse) {
  ResInfoMap map;
  EXPECT_EQ(map.get("a.ab"), nullptr);
  EXPECT_EQ(map.find("a.ab"), nullptr);
  EXPECT_THROW((void)map.at("a.ab"), std::out_of_range);
  // Enough entries to grow the table several times over.
  for (int i = 0; i < 5000; ++i) map.insert_or_assign(ResInfo::Make("p" + std::to_string(i) + ".ab", "h", i, {}, 0, 0));
  ASSERT_EQ(map.size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    const std::string key = "p" + std::to_string(i) + ".ab";
    ASSERT_TRUE(map.contains(key)) << key;
    EXPECT_EQ(map.at(key).size, i);
  }
  EXPECT_FALSE(map.contains("p5000.ab"));
  EXPECT_FALSE(map.contains(""));
}

TEST(ResInfoMap, IteratesInFirstInsertionOrderAndAReplacementKeepsItsPlace) {
  ResInfoMap map;
  for (const char* k : {"c.ab", "a.ab", "b.ab"}) map.insert_or_assign(ResInfo::Make(k, "old", 1, {}, 0, 0));
  auto replacement = ResInfo::Make("a.ab", "new", 2, {}, 0, 0);
  map.insert_or_assign(replacement);
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"c.ab", "a.ab", "b.ab"}));
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(map.find("a.ab"), replacement);
}

TEST(ResInfoMap, SharedEntriesOutliveTheMap) {
  std::shared_ptr<ResInfo> kept;
  {
    ResInfoMap map;
    map.insert_or_assign(ResInfo::Make("ui/a.ab", "h1", 1, {"dep.ab"}, 0, 1));
    kept = map.find("ui/a.ab");
  }
  EXPECT_EQ(kept->url, "ui/a.ab");
  ASSERT_EQ(kept->dependencies.size(), 1u);
  EXPECT_EQ(kept->dependencies[0], "dep.ab");
}

}  // namespace
}  // namespace game
