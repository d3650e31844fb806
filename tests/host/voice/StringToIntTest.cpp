#include <gtest/gtest.h>

#include "host/voice/KeloVoiceEngine.h"

namespace game {
namespace {

// Every client derives room and open IDs from names with this hash, so its values are pinned:
// Java's String.hashCode over UTF-16 code units, as unsigned, modulo 2147483647.
TEST(KeloVoiceEngine, StringToIntMatchesTheTableOfKnownValues) {
  struct Case {
    const char* text;
    int32_t id;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 97},
      {"hello", 99162322},
      {"Aa", 2112},
      {"BB", 2112},               // the classic collision: both clients must agree on it too
      {"polygenelubricants", 1},  // hashCode is INT32_MIN: unsigned 2^31, never negative
      {"你好", 652829},
      {"世界频道", 625626712},
      {"room-1", 1222163392},
      {"user_10086", 1871779643},
      {"\xF0\x9F\x98\x80", 1772899},  // U+1F600 counts as two UTF-16 units (a surrogate pair)
      {"guild:公会-7", 1297200256},
  };
  for (const Case& c : cases) EXPECT_EQ(KeloVoiceEngine::StringToInt(c.text), c.id) << c.text;
}

TEST(KeloVoiceEngine, StringToIntCountsBadUtf8AsReplacementCharacters) {
  EXPECT_EQ(KeloVoiceEngine::StringToInt("\xFF"), KeloVoiceEngine::StringToInt("\xEF\xBF\xBD"));
  EXPECT_EQ(KeloVoiceEngine::StringToInt("a\xE4\xBD"), KeloVoiceEngine::StringToInt("a\xEF\xBF\xBD\xEF\xBF\xBD"));
}

}  // namespace
}  // namespace game
