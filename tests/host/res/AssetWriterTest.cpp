// Store jobs run on the calling thread: what lands in the cache folder for each
// kind of input, and what a failure leaves behind.
#include "host/res/AssetWriter.h"

#include <gtest/gtest.h>

#include "tests/host/res/ResFolders.h"

namespace game {
namespace {

using testing::Bytes;
using testing::ToBytes;

class AssetWriterTest : public testing::ResFolders {
 protected:
  std::shared_ptr<AssetWriter> Store(AssetDecompressType type, Bytes bytes, std::string_view target) {
    return AssetWriter::Create(type, std::move(bytes), target, false, AssetPriority::Low1);
  }
};

Bytes ZeroLengthStream() {
  Bytes s(13, 0);  // length 0, and no data at all
  s[0] = 0x5D;     // lc 3, lp 0, pb 2
  s[3] = 1;        // 64 KiB dictionary
  return s;
}

TEST_F(AssetWriterTest, StoresCopiesAndDecodedStreamsUnderTheirPath) {
  const Bytes body = testing::BundleBody(300 * 1024);  // several decoder chunks
  struct Case {
    const char* name;
    AssetDecompressType type;
    Bytes input;
    Bytes stored;
  };
  const Case cases[] = {
      {"copy", AssetDecompressType::None, ToBytes("raw bytes"), ToBytes("raw bytes")},
      {"empty copy", AssetDecompressType::None, {}, {}},
      {"decoded", AssetDecompressType::Lzma, testing::Packed(body), body},
      {"length field 0", AssetDecompressType::Lzma, ZeroLengthStream(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = std::string("deep/folder/") + c.name + ".ab";
    auto w = Store(c.type, c.input, target);
    ASSERT_TRUE(w->isDone());
    EXPECT_EQ(w->error(), std::nullopt);
    EXPECT_EQ(w->url(), (cache() / target).string());
    ASSERT_TRUE(std::filesystem::exists(cache() / target));
    EXPECT_TRUE(Read(cache() / target) == c.stored);
  }
  EXPECT_EQ(FileCount(cache()), std::size(cases)) << "no temporary file is left behind";
}

TEST_F(AssetWriterTest, AFailedStoreReportsItsTextAndLeavesTheOldFile) {
  Bytes highBit = testing::Packed(ToBytes("data"));
  highBit[5] = 0x80;  // the length field reads negative
  Bytes damaged = testing::Packed(testing::BundleBody(64 * 1024));
  damaged.resize(damaged.size() / 2);  // ends before its stated length
  struct Case {
    const char* name;
    Bytes input;
    std::string errorStart;
  };
  const Case cases[] = {
      {"high bit set", highBit, "AssetWriter LZMA length overflow"},
      {"shorter than the header", ToBytes("short"), "AssetWriter LZMA stream of 5 bytes"},
      {"cut data", damaged, "AssetWriter LZMA data ends before its stated length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(cache() / "ui/a.ab", ToBytes("old bundle"));
    auto w = Store(AssetDecompressType::Lzma, c.input, "ui/a.ab");
    ASSERT_TRUE(w->isDone());
    ASSERT_TRUE(w->error().has_value());
    EXPECT_TRUE(w->error()->starts_with(c.errorStart)) << *w->error();
    EXPECT_EQ(Read(cache() / "ui/a.ab"), ToBytes("old bundle"));
    EXPECT_EQ(FileCount(cache()), 1u);
  }
}

TEST_F(AssetWriterTest, AFolderThatCannotBeMadeFailsWithTheFileError) {
  Write(cache() / "blocker", ToBytes("a file where a folder should go"));
  auto w = Store(AssetDecompressType::None, ToBytes("x"), "blocker/b.ab");
  ASSERT_TRUE(w->error().has_value());
  EXPECT_TRUE(w->error()->starts_with("AssetWriter open ")) << *w->error();
}

TEST_F(AssetWriterTest, RefusesPathsThatLeaveTheCacheFolder) {
  for (const std::string& target : {std::string("../outside.ab"), std::string("/tmp/abs.ab"),
                                    std::string("a\\..\\b.ab"), std::string("a\0b.ab", 6), std::string()}) {
    SCOPED_TRACE(target);
    for (bool async : {false, true}) {
      auto w = AssetWriter::Create(AssetDecompressType::None, ToBytes("x"), target, async, AssetPriority::High3);
      ASSERT_TRUE(w->isDone()) << "refused at once, never queued";
      ASSERT_TRUE(w->error().has_value());
      EXPECT_TRUE(w->error()->starts_with("AssetWriter refused the unsafe path")) << *w->error();
    }
  }
  EXPECT_EQ(AssetWriterThread::WaitingCount(), 0u);
  EXPECT_EQ(FileCount(dir_.path()), 0u);
}

}  // namespace
}  // namespace game
