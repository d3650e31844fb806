#include "host/res/ResInfo.h"

#include <gtest/gtest.h>

#include "host/res/SafeResPath.h"

namespace game {
namespace {

TEST(ResInfo, FlagByteSetsDownloadedAndRaw) {
  const struct {
    uint8_t tag;
    bool downloaded, raw;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {0xFC, false, false}};
  for (const auto& c : cases) {
    ResInfo info("a.ab", "h", 1, {}, 9, c.tag);
    EXPECT_EQ(info.downloaded, c.downloaded) << int(c.tag);
    EXPECT_EQ(info.raw, c.raw) << int(c.tag);
    EXPECT_EQ(info.GetNewTag(), c.tag & 3) << int(c.tag);
  }
  ResInfo info("a.ab", "h", 1, {}, 9, 0);
  info.UpdateTag(3);
  EXPECT_EQ(info.GetNewTag(), 3);
  info.Update(false);
  EXPECT_EQ(info.GetNewTag(), 2);
}

TEST(ResInfo, IsSameComparesEverythingButTheFlagsOfTheCache) {
  static constexpr std::string_view deps[] = {"x.ab", "y.ab"};
  static constexpr std::string_view reversed[] = {"y.ab", "x.ab"};
  const ResInfo base("ui/a.ab", "h1", 10, deps, 8, 0);
  auto changed = [&](auto&& edit) {
    ResInfo other = base;
    edit(other);
    return other;
  };
  EXPECT_TRUE(ResInfo::IsSame(base, changed([](ResInfo& o) { o.downloaded = true, o.tagPos = 99; })));
  EXPECT_FALSE(ResInfo::IsSame(base, changed([](ResInfo& o) { o.url = "ui/b.ab"; })));
  EXPECT_FALSE(ResInfo::IsSame(base, changed([](ResInfo& o) { o.hashCode = "h2"; })));
  EXPECT_FALSE(ResInfo::IsSame(base, changed([](ResInfo& o) { o.size = 11; })));
  EXPECT_FALSE(ResInfo::IsSame(base, changed([](ResInfo& o) { o.raw = true; })));
  EXPECT_FALSE(ResInfo::IsSame(base, changed([](ResInfo& o) { o.dependencies = reversed; })));
  EXPECT_TRUE(ResInfo::IsSame(ResInfo(), ResInfo()));
  // A standalone entry owns its texts: it outlives the strings it was made from.
  std::shared_ptr<ResInfo> made;
  {
    std::string url = "ui/a.ab", hash = "h1";
    made = ResInfo::Make(url, hash, 10, {"x.ab", "y.ab"}, 8, 0);
  }
  EXPECT_TRUE(ResInfo::IsSame(*made, base));
}

int lookups = 0;
std::optional<std::string_view> FakeBuildinIndex(std::string_view url) {
  ++lookups;
  if (url == "ui/shipped.ab") return "h1";
  return std::nullopt;
}

TEST(ResInfo, BuiltInOnlyWhenTheInstallerShipsThatVersionAndAskedOnce) {
  ResInfo::SetBuildinHashLookup(&FakeBuildinIndex);
  lookups = 0;
  ResInfo same("ui/shipped.ab", "h1", 1, {}, 8, 0);
  ResInfo newer("ui/shipped.ab", "h2", 1, {}, 8, 0);
  ResInfo absent("ui/other.ab", "h1", 1, {}, 8, 0);
  EXPECT_TRUE(same.isBuildin());
  EXPECT_TRUE(same.localCached());
  EXPECT_FALSE(newer.isBuildin());
  EXPECT_FALSE(absent.localCached());
  EXPECT_TRUE(same.isBuildin());
  EXPECT_EQ(lookups, 3);
  ResInfo::SetBuildinHashLookup(nullptr);
  EXPECT_FALSE(ResInfo("ui/shipped.ab", "h1", 1, {}, 8, 0).isBuildin());
}

TEST(IsSafeResPath, RefusesPathsThatLeaveTheFolder) {
  const struct {
    std::string_view path;
    bool safe;
  } cases[] = {
      {"ui/loadingview.ab", true},
      {"tsbytes/root.ab", true},
      {"a..b/c.ab", true},
      {"./x.ab", true},
      {"", false},
      {"/etc/passwd", false},
      {"..", false},
      {"../x.ab", false},
      {"ui/../../x.ab", false},
      {"ui/..", false},
      {"ui\\..\\x.ab", false},
      {std::string_view("ui/x\0.ab", 8), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeResPath(c.path), c.safe) << c.path;
}

}  // namespace
}  // namespace game
