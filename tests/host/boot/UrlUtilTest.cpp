#include "host/boot/UrlUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

TEST(UrlUtil, CombineurlPutsOneSlashBetweenParts) {
  struct Case {
    std::vector<std::string> parts;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {{"a/", "apk", "b/c", "apkinfo.json"}, "a/apk/b/c/apkinfo.json"},
      {{"a", "b"}, "a/b"},
      {{"only"}, "only"},
      {{"a", "/b"}, "a//b"},         // leading slashes of a part stay
      {{"a", "b", "c/"}, "a/b/c/"},  // the last part is taken unchanged
      {{"", "b"}, "/b"},
      {{"http://cdn/", "apk", "pelto/tqen", "apkinfo.json"}, "http://cdn/apk/pelto/tqen/apkinfo.json"},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlUtil::Combineurl(c.parts), c.expected);
}

}  // namespace
}  // namespace game
