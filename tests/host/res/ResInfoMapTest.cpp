#include "host/res/ResInfoMap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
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

// Run as a child by the test below: prints this process's hash of one key.
TEST(ResInfoMap, DISABLED_PrintsItsHashOfOneKey) {
  std::printf("hash=%llx\n", static_cast<unsigned long long>(game::ResInfoMap::Hash("ui/loadingview.ab")));
}

TEST(ResInfoMap, EachProcessHashesUnderItsOwnSeed) {
  // Keys crafted to collide under one seed spread under another.
  EXPECT_NE(game::ResInfoMap::Hash("a.ab", 1), game::ResInfoMap::Hash("a.ab", 3));
  EXPECT_EQ(game::ResInfoMap::Hash("a.ab"), game::ResInfoMap::Hash("a.ab", game::ResInfoMap::Seed()));
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  ASSERT_EQ(self.find('\''), std::string::npos);
  const std::string command = "'" + self +
                              "' --gtest_also_run_disabled_tests --gtest_filter=ResInfoMap.DISABLED_PrintsItsHashOfOneKey";
  std::set<std::string> seen;
  for (int run = 0; run < 3; ++run) {
    std::FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    char line[256];
    std::string hash;
    while (std::fgets(line, sizeof line, child)) {
      if (std::strncmp(line, "hash=", 5) == 0) hash = line;
    }
    ASSERT_EQ(::pclose(child), 0);
    ASSERT_FALSE(hash.empty());
    seen.insert(hash);
  }
  EXPECT_EQ(seen.size(), 3u) << "three processes hashed one key alike";
}
