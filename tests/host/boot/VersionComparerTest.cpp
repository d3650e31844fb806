#include "host/boot/VersionComparer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace game {
namespace {

TEST(VersionComparer, GetVersionOfFourPartVersions) {
  struct Case {
    const char* ver;
    int64_t expected;
  };
  for (const Case c : {
           Case{"1.0.0.12", 100000000012}, Case{"1.2.3.4", 100200300004}, Case{"0.0.0.0", 0},
           Case{"1.x.0.5", 100000000005},      // a part that does not parse counts as 0
           Case{"1..0.5", 100000000005},       // so does an empty one
           Case{" 2 .+1.-1.7", 200099900007},  // white space and signs as the integer parser takes them
           Case{"1.0.0", -1},                  // not four parts
           Case{"1.0.0.0.0", -1}, Case{"", -1},
           Case{"1.0.0.99999999999999999999", 100000000000},                               // too big for 64 bits: 0
           Case{"100000000.0.0.0", static_cast<int64_t>(100000000ULL * 100000000000ULL)},  // wraps, no overflow trap
       }) {
    EXPECT_EQ(VersionComparer::GetVersion(c.ver), c.expected) << c.ver;
  }
}

TEST(VersionComparer, CompareIsNegativeWhenTheFirstIsOlder) {
  EXPECT_LT(VersionComparer::Compare("1.0.0.12", "1.0.0.13"), 0);
  EXPECT_EQ(VersionComparer::Compare("1.0.0.12", "1.0.0.12"), 0);
  EXPECT_GT(VersionComparer::Compare("1.0.1.0", "1.0.0.99999"), 0);
  // A malformed fixver gives −1: a four-part application version is never older.
  EXPECT_GT(VersionComparer::Compare("0.0.0.0", "1.0.0"), 0);
  // An application version that is itself malformed compares equal to a malformed fixver.
  EXPECT_EQ(VersionComparer::Compare("dev", "1.0"), 0);
}

}  // namespace
}  // namespace game
