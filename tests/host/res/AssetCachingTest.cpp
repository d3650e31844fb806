/*
 * Checks the resource catalogue on its way from bytes to a map and back to a file, along with diff
 * merges, download marks and the version file. Most tests build a byte image with CatalogueBytes,
 * pass it through the static AssetCaching functions, and compare the resulting map with the stored
 * bytes. The link between the two is an entry's tagPos, the offset of its flag byte: a mark is
 * written straight to that offset, so map and file must agree on it after every read and merge.
 * CacheFolder redirects the static services to a temporary folder, so two of them must not be
 * alive at once.
 */
#include "host/res/AssetCaching.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "host/res/Lzma.h"
#include "tests/host/TempFolder.h"
#include "tests/host/res/CatalogueBytes.h"

namespace game {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::CatalogueBytes;
using testing::EntrySpec;

// One test's cache folder, with the warnings logged while it lives. Restores the
// static services when the test ends.
class CacheFolder {
 public:
  CacheFolder() {
    velmar::Log::SetEchoToStderr(false);
    // The lambda holds this, so it must not run once the object is gone; the destructor resets the
    // log while warnings still exists.
    receiver_ = velmar::Log::AddReceiver([this](const std::string& m, const std::string&, velmar::LogType type) {
      if (type == velmar::LogType::Warning) warnings.push_back(m);
    });
    AssetCaching::SetPersistentDataPath(dir_.path());
  }
  // Members are destroyed after this body, so the folder and the warning list are still there
  // while the services let go of them.
  ~CacheFolder() {
    AssetCaching::ResetForTests();
    velmar::Log::ResetForTests();
  }

  [[nodiscard]] std::filesystem::path Catalogue() const { return dir_ / "assetbundleconfiglist.ab"; }
  [[nodiscard]] std::filesystem::path Version() const { return dir_ / "version.txt"; }
  [[nodiscard]] const std::filesystem::path& path() const { return dir_.path(); }
  // Compares the beginning of the message, since the rest may hold paths or system error texts. It
  // looks at everything logged since warnings was last cleared.
  [[nodiscard]] bool Warned(std::string_view start) const {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.starts_with(start); });
  }
  // Counts the direct entries of the folder, without descending into subfolders. Tests use it to
  // show that a write left no temporary file beside the real ones.
  [[nodiscard]] size_t FileCount() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_.path()), {}));
  }

  // Public so that a test looping over several cases can clear it and judge each case by its own
  // messages.
  std::vector<std::string> warnings;

 private:
  testing::TempFolder dir_;
  velmar::Log::ReceiverId receiver_ = 0;
};

// Copies the dependencies into plain strings, so that they can be compared with a literal list
// whatever container the entry uses.
std::vector<std::string> Deps(const ResInfo& info) { return {info.dependencies.begin(), info.dependencies.end()}; }

// Takes the bytes by value: marks carried over from oldCheck are patched into this copy and the
// caller's buffer stays as it was. Tests that inspect the patched bytes call ReadABConfigData
// themselves. An unreadable catalogue records a failure and gives an empty map, so the test can go
// on.
ResInfoMap Read(Bytes bytes, const ResInfoMap* oldCheck = nullptr) {
  auto map = AssetCaching::ReadABConfigData(bytes, oldCheck);
  EXPECT_TRUE(map.has_value());
  return map ? std::move(*map) : ResInfoMap{};
}

// ---- reading ------------------------------------------------------------------

TEST(AssetCaching, EmptyCatalogueReadsAsAnEmptyMap) {
  CacheFolder cache;
  Bytes bytes = CatalogueBytes::Catalogue({});
  auto map = AssetCaching::ReadABConfigData(bytes, nullptr);
  // An empty map and nullopt mean different things: the first is a valid catalogue without
  // entries, the second one that could not be read.
  ASSERT_TRUE(map.has_value());
  EXPECT_TRUE(map->empty());
}

TEST(AssetCaching, ReadGivesEveryFieldAndTheOffsetOfTheFlagByte) {
  CacheFolder cache;
  Bytes bytes =
      CatalogueBytes::Catalogue({{"ui/a.ab", "h1", 100, 0, {"base.ab", "font.ab"}}, {"raw/b.ab", "h2", 7, 3}});
  ResInfoMap map = Read(bytes);
  ASSERT_EQ(map.size(), 2u);
  const ResInfo& a = map.at("ui/a.ab");
  EXPECT_EQ(a.url, "ui/a.ab");
  EXPECT_EQ(a.hashCode, "h1");
  EXPECT_EQ(a.size, 100);
  EXPECT_EQ(Deps(a), (std::vector<std::string>{"base.ab", "font.ab"}));
  EXPECT_FALSE(a.downloaded);
  // The header is two 4-byte integers, and a text takes two bytes more than its characters: 7 + 2
  // for the path, 2 + 2 for the hash. With 4 bytes of size the flag byte is at offset 25.
  EXPECT_EQ(a.tagPos, 8 + 9 + 4 + 4);  // header, path, hash, size
  const ResInfo& b = map.at("raw/b.ab");
  // In the flag byte 1 stands for downloaded and 2 for raw, so the 3 stored for this entry sets
  // both.
  EXPECT_TRUE(b.raw);
  EXPECT_TRUE(b.downloaded);
  EXPECT_EQ(b.GetNewTag(), 3);
  EXPECT_EQ(bytes[static_cast<size_t>(b.tagPos)], 3);
}

TEST(AssetCaching, UnchangedDownloadedEntriesKeepTheirMarkInTheMapAndTheBytes) {
  CacheFolder cache;
  // The three old entries are the three cases: downloaded with the same hash, downloaded with a
  // hash that will change, and not downloaded at all.
  ResInfoMap old =
      Read(CatalogueBytes::Catalogue({{"same.ab", "h1", 1, 1}, {"newer.ab", "h1", 1, 1}, {"fresh.ab", "h1", 1, 0}}));
  Bytes incoming =
      CatalogueBytes::Catalogue({{"same.ab", "h1", 1, 2}, {"newer.ab", "h2", 1, 0}, {"fresh.ab", "h1", 1, 0}});
  auto read = AssetCaching::ReadABConfigData(incoming, &old);
  ASSERT_TRUE(read);
  ResInfoMap& map = *read;
  const ResInfo& same = map.at("same.ab");
  EXPECT_TRUE(same.downloaded);
  EXPECT_TRUE(same.raw);
  // The incoming flag was 2, raw alone. The old mark adds 1, and the reader writes the resulting 3
  // into the buffer too, so storing these bytes keeps the mark.
  EXPECT_EQ(incoming[static_cast<size_t>(same.tagPos)], 3);
  EXPECT_FALSE(map.at("newer.ab").downloaded);
  // The hash went from h1 to h2, so the file on disk is the old content and has to count as not
  // downloaded.
  EXPECT_EQ(incoming[static_cast<size_t>(map.at("newer.ab").tagPos)], 0);
  EXPECT_FALSE(map.at("fresh.ab").downloaded);
}

TEST(AssetCaching, OtherFormatVersionReadsAsNullWithoutAMessage) {
  CacheFolder cache;
  // The other tests use format 2. A different format is not treated as damage, which is why no
  // warning may appear, unlike in the next test.
  Bytes bytes = CatalogueBytes().Int32(3).Entries({{"a.ab", "h", 1}}).Bytes();
  EXPECT_EQ(AssetCaching::ReadABConfigData(bytes, nullptr), std::nullopt);
  EXPECT_TRUE(cache.warnings.empty());
}

TEST(AssetCaching, DamagedCatalogueReadsAsNullWithAWarning) {
  CacheFolder cache;
  const Bytes whole =
      CatalogueBytes::Catalogue({{"ui/a.ab", "h1", 100, 0, {"base.ab"}}, {"ui/b.ab", "h2", 5, 0, {"dep.ab"}}});
  // Every cut short of the whole file fails: the reader never returns a partial catalogue.
  for (size_t keep = 0; keep < whole.size(); ++keep) {
    // Cleared for every cut, so that the count of one below belongs to this cut alone.
    cache.warnings.clear();
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
    EXPECT_EQ(AssetCaching::ReadABConfigData(cut, nullptr), std::nullopt) << keep;
    ASSERT_EQ(cache.warnings.size(), 1u) << keep;
    // The version fills the first 4 bytes. With 3 bytes it cannot be read and the message reports
    // 0; with 4 it is known to be 2 and the failure comes at the entry count.
    const std::string version = keep < 4 ? "0" : "2";
    EXPECT_TRUE(cache.Warned("版本文件内容异常，可能是写入不正确:  version:" + version + " message:"))
        << cache.warnings[0];
  }
  Bytes negative = CatalogueBytes().Int32(2).Int32(-1).Bytes();
  EXPECT_EQ(AssetCaching::ReadABConfigData(negative, nullptr), std::nullopt);
  // A count far beyond the data fails at the end of the data, without reserving for the count.
  Bytes huge = CatalogueBytes().Int32(2).Int32(0x7FFFFFFF).Entry({"a.ab", "h", 1}).Bytes();
  EXPECT_EQ(AssetCaching::ReadABConfigData(huge, nullptr), std::nullopt);
}

TEST(AssetCaching, EntriesOutliveTheCatalogueAndTheBytesTheyWereReadFrom) {
  CacheFolder cache;
  std::shared_ptr<ResInfo> kept;
  {
    Bytes bytes = CatalogueBytes::Catalogue({{"ui/a.ab", "h1", 100, 0, {"base.ab"}}});
    auto map = AssetCaching::ReadABConfigData(bytes, nullptr);
    ASSERT_TRUE(map);
    kept = map->find("ui/a.ab");
    // Freed memory may still hold the old text by chance. Zeroing the buffer first makes an entry
    // that still points into it fail the comparisons below.
    std::fill(bytes.begin(), bytes.end(), 0);
  }
  EXPECT_EQ(kept->url, "ui/a.ab");
  EXPECT_EQ(kept->hashCode, "h1");
  EXPECT_EQ(Deps(*kept), std::vector<std::string>{"base.ab"});
}

TEST(AssetCaching, MalformedUtf8InACatalogueIsRepaired) {
  CacheFolder cache;
  // The literal is split after \xFF because a hex escape takes in every hex digit that follows,
  // and the a of a.ab is one.
  ResInfoMap map =
      Read(CatalogueBytes::Catalogue({{"ui/\xFF"
                                       "a.ab",
                                       "h",
                                       1,
                                       0,
                                       {"d\xC0.ab"}}}));
  ASSERT_EQ(map.size(), 1u);
  // A byte that cannot be UTF-8 becomes U+FFFD, which is EF BF BD. The repaired text is also the
  // key, so the entry is found under this path and not under the original bytes.
  const ResInfo& info = map.at(
      "ui/\xEF\xBF\xBD"
      "a.ab");
  EXPECT_EQ(Deps(info), std::vector<std::string>{"d\xEF\xBF\xBD.ab"});
}

TEST(AssetCaching, LaterDuplicatePathReplacesTheEarlier) {
  CacheFolder cache;
  ResInfoMap map = Read(CatalogueBytes::Catalogue({{"a.ab", "old", 1}, {"a.ab", "new", 2}}));
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at("a.ab").hashCode, "new");
}

TEST(AssetCaching, PathsThatWouldLeaveTheCacheFolderAreDropped) {
  CacheFolder cache;
  // Short and long forms: long paths are checked a word at a time, so the bad
  // bytes sit at word edges, inside words and in the last, overlapping word.
  const std::vector<EntrySpec> unsafe = {
      {"../evil.ab", "h", 1},
      {"/etc/x.ab", "h", 1},
      {"a\\b.ab", "h", 1},
      {"", "h", 1},
      {"ui/panel/../../../evil.ab", "h", 1},
      {"ui/panel/sub/more/..", "h", 1},
      {"ui/panel\\subfolder/a.ab", "h", 1},
      {std::string("ui/panel/sub\0folder.ab", 22), "h", 1},
      {"/ui/panel/subfolder/a.ab", "h", 1},
      {"ui/panel/subfolder/a.ab\\", "h", 1},
  };
  std::vector<EntrySpec> entries = unsafe;
  // The valid entries come after the bad ones, so they are found only if the reader passes over a
  // dropped record completely and stays aligned with the next one.
  entries.push_back({"ok.ab", "h", 1});
  entries.push_back({"ui/panel..name/sub.folder/a..b.ab", "h", 1});  // dots, but no ".." segment
  ResInfoMap map = Read(CatalogueBytes::Catalogue(entries));
  EXPECT_EQ(map.size(), 2u);
  EXPECT_TRUE(map.contains("ok.ab"));
  EXPECT_TRUE(map.contains("ui/panel..name/sub.folder/a..b.ab"));
  // One warning per dropped entry: a bad path costs that entry and not the whole catalogue.
  EXPECT_EQ(cache.warnings.size(), unsafe.size());
}

// ---- writing ------------------------------------------------------------------

TEST(AssetCaching, WrittenCatalogueIsStoredWholeAndReadsBackTheSame) {
  CacheFolder cache;
  // The flags 1, 2 and 0, an empty hash, a zero size and a missing dependency list all have to
  // survive the round trip.
  ResInfoMap map = Read(CatalogueBytes::Catalogue(
      {{"ui/a.ab", "h1", 100, 1, {"base.ab"}}, {"raw/b.ab", "h2", 7, 2}, {"c.ab", "", 0, 0}}));
  std::string error;
  auto bytes = AssetCaching::WriteMD5ConfigFile(map, error);
  ASSERT_TRUE(bytes) << error;
  // The returned bytes are exactly what was stored, so a caller can use them without reading the
  // file again.
  EXPECT_EQ(testing::TempFolder::ReadAll(cache.Catalogue()), *bytes);
  EXPECT_EQ(cache.FileCount(), 1u);  // no temporary file left behind
  ResInfoMap back = Read(*bytes);
  ASSERT_EQ(back.size(), map.size());
  for (const auto& info : map) {
    ASSERT_TRUE(back.contains(info->url)) << info->url;
    EXPECT_TRUE(ResInfo::IsSame(*info, back.at(info->url))) << info->url;
    EXPECT_EQ(info->GetNewTag(), back.at(info->url).GetNewTag()) << info->url;
  }
}

TEST(AssetCaching, WriteThatCannotBeRepresentedFailsAndKeepsTheOldFile) {
  CacheFolder cache;
  const Bytes oldFile = CatalogueBytes::Catalogue({{"old.ab", "h", 1}});
  // A valid file is in place beforehand, so the test can tell a refused write from one that
  // truncated or replaced it.
  testing::TempFolder::WriteAll(cache.Catalogue(), oldFile);
  // 256 is one more than a single byte can count. The length of a text is stored in two bytes, and
  // 40000 is above 32767, the largest signed 16-bit value.
  const struct {
    const char* name;
    std::shared_ptr<ResInfo> entry;
  } cases[] = {
      {"256 dependencies", ResInfo::Make("a.ab", "h", 1, std::vector<std::string>(256, "d.ab"), 0, 0)},
      {"hash longer than a string holds", ResInfo::Make("a.ab", std::string(40000, 'h'), 1, {}, 0, 0)},
  };
  for (const auto& c : cases) {
    ResInfoMap map;
    map.insert_or_assign(c.entry);
    std::string error;
    EXPECT_EQ(AssetCaching::WriteMD5ConfigFile(map, error), std::nullopt) << c.name;
    EXPECT_TRUE(error.starts_with("merge error:")) << c.name << ": " << error;
    EXPECT_EQ(testing::TempFolder::ReadAll(cache.Catalogue()), oldFile) << c.name;
  }
}

TEST(AssetCaching, WriteIntoAFolderThatCannotBeMadeFails) {
  CacheFolder cache;
  testing::TempFolder::WriteAll(cache.path() / "file", {1});
  // The parent is a regular file, so no folder can be created beneath it and the write fails
  // before any catalogue exists.
  AssetCaching::SetPersistentDataPath(cache.path() / "file" / "sub");
  std::string error;
  EXPECT_EQ(AssetCaching::WriteMD5ConfigFile({}, error), std::nullopt);
  EXPECT_TRUE(error.starts_with("merge error:")) << error;
}

TEST(AssetCaching, NothingIsWrittenWithoutACacheFolder) {
  CacheFolder cache;
  AssetCaching::SetPersistentDataPath({});
  std::string error;
  EXPECT_EQ(AssetCaching::WriteMD5ConfigFile({}, error), std::nullopt);
  EXPECT_EQ(error, "merge error:the cache folder is not set");
  // Without a folder these two calls have nothing to write to and must simply do nothing.
  AssetCaching::SetVersion(3);
  AssetCaching::SetFileDownloaded(8, 1);
  EXPECT_EQ(AssetCaching::GetVersion(), 0);
  // An empty folder joined with a file name gives the bare name, which would land in the working
  // directory. That is why the relative names are checked.
  EXPECT_FALSE(std::filesystem::exists("version.txt"));
  EXPECT_FALSE(std::filesystem::exists("assetbundleconfiglist.ab"));
}

// ---- diff ---------------------------------------------------------------------

struct MergeFixture {
  CacheFolder cache;
  std::optional<ResInfoMap> catalogue;

  // Stores `entries` as the cache file and loads it, as a local load does.
  explicit MergeFixture(const std::vector<EntrySpec>& entries) {
    // The file and the map come from the same bytes, so every tagPos in catalogue is valid for the
    // stored file. Tests that write marks or merge depend on this.
    Bytes bytes = CatalogueBytes::Catalogue(entries);
    testing::TempFolder::WriteAll(cache.Catalogue(), bytes);
    catalogue = AssetCaching::ReadABConfigData(bytes, nullptr);
  }
  // Dereferences the optional without a check, so a catalogue must have been loaded.
  const ResInfo& At(const std::string& path) const { return catalogue->at(path); }
};

TEST(AssetCaching, DiffAddsChangesAndRemovesAndKeepsMarksOfUnchangedHashes) {
  // Four entries, one for each outcome: untouched, changed with the same hash, changed with a new
  // hash, and removed. With one added the size is 4 + 1 - 1 = 4.
  MergeFixture f({{"keep.ab", "k", 1, 1}, {"same.ab", "s", 1, 1}, {"bumped.ab", "b1", 1, 1}, {"gone.ab", "g", 1, 1}});
  // Holding the old entry keeps its memory in use, so a new entry cannot get the same address and
  // the comparison below means something.
  auto before = f.catalogue->find("keep.ab");
  Bytes diff = CatalogueBytes::Diff({{"new.ab", "n", 5, 2, {"keep.ab"}}},
                                    {{"same.ab", "s", 9, 0}, {"bumped.ab", "b2", 1, 0}},  //
                                    {"gone.ab", "never-there.ab"});
  ASSERT_EQ(AssetCaching::ReadABConfigDataWithDiff(f.catalogue, diff), std::nullopt);
  ASSERT_EQ(f.catalogue->size(), 4u);
  EXPECT_TRUE(f.At("keep.ab").downloaded);
  EXPECT_NE(f.catalogue->find("keep.ab"), before);  // a merged catalogue has new entry objects
  // The changed record carries flag 0 and size 9. Since the hash is still s, the size is taken
  // over but the existing mark stays.
  EXPECT_TRUE(f.At("same.ab").downloaded);
  EXPECT_EQ(f.At("same.ab").size, 9);
  EXPECT_FALSE(f.At("bumped.ab").downloaded);
  EXPECT_EQ(f.At("bumped.ab").hashCode, "b2");
  EXPECT_TRUE(f.At("new.ab").raw);
  EXPECT_EQ(Deps(f.At("new.ab")), std::vector<std::string>{"keep.ab"});
  EXPECT_FALSE(f.catalogue->contains("gone.ab"));
  // The diff also removes never-there.ab, which the catalogue does not hold; that passes without a
  // warning.
  EXPECT_TRUE(f.cache.warnings.empty());

  // The stored file is the merged catalogue, and every tagPos points at its flag byte.
  const Bytes stored = testing::TempFolder::ReadAll(f.cache.Catalogue());
  for (const auto& info : *f.catalogue) {
    EXPECT_EQ(stored[static_cast<size_t>(info->tagPos)], info->GetNewTag()) << info->url;
  }
}

// The merge makes its entries as it writes the file; whatever the catalogue holds, they must be what a read
// of the stored file gives: texts, flags, sizes, dependencies, flag offsets and order.
TEST(AssetCaching, MergedCatalogueIsWhatReadingTheStoredFileGives) {
  struct Case {
    const char* name;
    std::vector<EntrySpec> catalogue;
    std::vector<EntrySpec> added;
  };
  // Chinese characters take three bytes each in UTF-8, so 中文 is 2 characters but 6 bytes. Flag
  // offsets counted in characters would be wrong in the second case.
  const std::vector<Case> cases = {
      {"ascii", {{"a.ab", "h1", 1, 1, {"b.ab"}}, {"b.ab", "h2", 2, 3}, {"c.ab", "", 0, 0}}, {{"d.ab", "h4", 4, 0}}},
      {"utf-8 texts", {{"ui/中文.ab", "h1", 1, 1, {"ui/图标.ab"}}, {"ui/图标.ab", "h2", 2, 0}}, {{"e.ab", "ü", 5, 2}}},
      {"no entries", {}, {{"f.ab", "h", 6, 0, {"g.ab", "h.ab"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MergeFixture f(c.catalogue);
    ASSERT_TRUE(f.catalogue.has_value());
    ASSERT_EQ(AssetCaching::ReadABConfigDataWithDiff(f.catalogue, CatalogueBytes::Diff(c.added, {}, {})),
              std::nullopt);
    const ResInfoMap reread = Read(testing::TempFolder::ReadAll(f.cache.Catalogue()));
    ASSERT_EQ(f.catalogue->size(), reread.size());
    // Walks both maps by position instead of looking paths up, so a difference in order fails as
    // well.
    for (size_t k = 0; k < reread.size(); ++k) {
      const ResInfo& merged = *f.catalogue->begin()[static_cast<std::ptrdiff_t>(k)];
      const ResInfo& read = *reread.begin()[static_cast<std::ptrdiff_t>(k)];
      EXPECT_EQ(merged.url, read.url);
      EXPECT_EQ(merged.hashCode, read.hashCode) << read.url;
      EXPECT_EQ(merged.size, read.size) << read.url;
      EXPECT_EQ(merged.tagPos, read.tagPos) << read.url;
      EXPECT_EQ(merged.downloaded, read.downloaded) << read.url;
      EXPECT_EQ(merged.raw, read.raw) << read.url;
      EXPECT_EQ(Deps(merged), Deps(read)) << read.url;
    }
  }
}

TEST(AssetCaching, ChangedRecordForAnUnknownPathIsAddedWithAWarning) {
  MergeFixture f({{"a.ab", "h", 1, 1}});
  // The catalogue knows only a.ab, so there is no old entry to compare hashes with. The record is
  // taken as it stands and the mismatch is logged.
  Bytes diff = CatalogueBytes::Diff({}, {{"stranger.ab", "x", 3, 1}}, {});
  ASSERT_EQ(AssetCaching::ReadABConfigDataWithDiff(f.catalogue, diff), std::nullopt);
  EXPECT_EQ(f.catalogue->size(), 2u);
  EXPECT_EQ(f.At("stranger.ab").hashCode, "x");
  EXPECT_TRUE(f.cache.Warned("差异更新的变更资源不在资源目录中，按新增处理: stranger.ab"));
}

TEST(AssetCaching, DiffSectionsApplyInOrderAddedChangedRemoved) {
  MergeFixture f({{"a.ab", "h", 1, 1}});
  // Each path occurs in two sections, so another order would show. If removal ran first, c.ab
  // would remain; if adding ran after changing, a.ab would have size 1 and b.ab the hash h.
  Bytes diff = CatalogueBytes::Diff({{"a.ab", "h", 1, 1}, {"b.ab", "h", 1, 0}, {"c.ab", "h", 1, 0}},
                                    {{"a.ab", "h", 2, 0}, {"b.ab", "h2", 1, 0}}, {"c.ab"});
  ASSERT_EQ(AssetCaching::ReadABConfigDataWithDiff(f.catalogue, diff), std::nullopt);
  EXPECT_EQ(f.catalogue->size(), 2u);
  // The changed record sees the entry the added section left: downloaded, same hash.
  EXPECT_TRUE(f.At("a.ab").downloaded);
  EXPECT_EQ(f.At("a.ab").size, 2);
  EXPECT_EQ(f.At("b.ab").hashCode, "h2");
  EXPECT_FALSE(f.catalogue->contains("c.ab"));
}

TEST(AssetCaching, FailedMergeLeavesCatalogueAndFileAsTheyWere) {
  MergeFixture f({{"a.ab", "h", 1, 1}, {"b.ab", "h", 1, 0}});
  const Bytes fileBefore = testing::TempFolder::ReadAll(f.cache.Catalogue());
  auto entryBefore = f.catalogue->find("a.ab");
  // Applied in full, this diff would add c.ab, change a.ab and drop b.ab, so even a partly applied
  // copy of it would be visible.
  const Bytes good = CatalogueBytes::Diff({{"c.ab", "h", 1, 0}}, {{"a.ab", "h2", 1, 0}}, {"b.ab"});
  std::vector<Bytes> damaged;
  // The cuts go from no data at all to everything but the last byte, where the merge gets furthest
  // before it fails.
  for (size_t keep : {size_t{0}, size_t{3}, size_t{10}, good.size() - 1})
    damaged.emplace_back(good.begin(), good.begin() + keep);
  damaged.push_back(CatalogueBytes().Int32(-5).Bytes());
  damaged.push_back(CatalogueBytes::Diff({{"x.ab", "h", 1, 0, std::vector<std::string>(0)}}, {}, {}));
  damaged.back().resize(damaged.back().size() - 2);
  for (const Bytes& diff : damaged) {
    auto error = AssetCaching::ReadABConfigDataWithDiff(f.catalogue, diff);
    ASSERT_TRUE(error.has_value()) << diff.size();
    EXPECT_TRUE(error->starts_with("merge error:")) << *error;
    ASSERT_EQ(f.catalogue->size(), 2u);
    // The same entry object, not an equal one: a failed merge must not swap in a rebuilt
    // catalogue. Callers may go on using entries they already hold.
    EXPECT_EQ(f.catalogue->find("a.ab"), entryBefore);
    EXPECT_EQ(testing::TempFolder::ReadAll(f.cache.Catalogue()), fileBefore);
  }
  // With no catalogue loaded there is nothing to merge into, so even an intact diff gives an
  // error.
  std::optional<ResInfoMap> none;
  EXPECT_TRUE(AssetCaching::ReadABConfigDataWithDiff(none, good).has_value());
}

TEST(AssetCaching, OnAFullDiskTheMergeAndTheVersionFailCleanlyAndTheNextRunRecovers) {
  for (auto step : {velmar::FileUtil::DiskFullFault::Step::Write, velmar::FileUtil::DiskFullFault::Step::Flush,
                    velmar::FileUtil::DiskFullFault::Step::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    MergeFixture f({{"a.ab", "h", 1, 1}, {"b.ab", "h", 1, 0}});
    // Creates the version file before the fault is set, so there is an old version to keep. It
    // also accounts for the second file in the count below.
    AssetCaching::SetVersion(1);
    const Bytes fileBefore = testing::TempFolder::ReadAll(f.cache.Catalogue());
    const Bytes versionBefore = testing::TempFolder::ReadAll(f.cache.Version());
    const Bytes diff = CatalogueBytes::Diff({{"c.ab", "h", 1, 0}}, {{"a.ab", "h2", 1, 0}}, {"b.ab"});
    velmar::FileUtil::SetDiskFullFault(velmar::FileUtil::DiskFullFault{f.cache.path().string(), 5, step});
    auto error = AssetCaching::ReadABConfigDataWithDiff(f.catalogue, diff);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with("merge error:")) << *error;
    EXPECT_NE(error->find("No space left on device"), std::string::npos) << *error;
    // The merge hands its error back, but a failed SetVersion shows here only in the log. The
    // start of the message depends on the step that failed.
    AssetCaching::SetVersion(2);
    EXPECT_TRUE(f.cache.Warned("write ") || f.cache.Warned("flush ") || f.cache.Warned("rename "));
    EXPECT_EQ(f.catalogue->size(), 2u);
    EXPECT_EQ(testing::TempFolder::ReadAll(f.cache.Catalogue()), fileBefore);
    EXPECT_EQ(testing::TempFolder::ReadAll(f.cache.Version()), versionBefore);
    EXPECT_EQ(f.cache.FileCount(), 2u) << "no temporary file left";

    // With the fault lifted, the same diff is applied to the same catalogue. This works only if
    // the failed attempt left both map and file unchanged.
    velmar::FileUtil::SetDiskFullFault(std::nullopt);
    ASSERT_EQ(AssetCaching::ReadABConfigDataWithDiff(f.catalogue, diff), std::nullopt);
    AssetCaching::SetVersion(2);
    EXPECT_EQ(AssetCaching::GetVersion(), 2);
    EXPECT_TRUE(f.catalogue->contains("c.ab"));
  }
}

TEST(AssetCaching, CatalogueFromTheCdnGoesThroughLzmaAndKeepsMarks) {
  // The full-catalogue path of an update: decode, read with the old catalogue, store.
  MergeFixture f({{"a.ab", "h", 1, 1}, {"b.ab", "h", 1, 1}});
  Bytes packed;
  ASSERT_EQ(Lzma::Encode(CatalogueBytes::Catalogue({{"a.ab", "h", 1, 0}, {"b.ab", "h2", 1, 0}}), packed), std::nullopt);
  Bytes decoded;
  ASSERT_EQ(AssetCaching::DecompressLZMA(packed, decoded), std::nullopt);
  auto map = AssetCaching::ReadABConfigData(decoded, &*f.catalogue);
  ASSERT_TRUE(map);
  EXPECT_TRUE(map->at("a.ab").downloaded);
  EXPECT_FALSE(map->at("b.ab").downloaded);
  // The CDN copy had flag 0. The mark is in the decoded bytes as well as in the map, so storing
  // the buffer does not lose it.
  EXPECT_EQ(decoded[static_cast<size_t>(map->at("a.ab").tagPos)], 1);
}

// ---- download marks -----------------------------------------------------------

TEST(AssetCaching, DownloadMarkRewritesOneByteInPlace) {
  MergeFixture f({{"a.ab", "h", 1, 0}, {"b.ab", "h", 1, 0}});
  const Bytes before = testing::TempFolder::ReadAll(f.cache.Catalogue());
  ResInfo& b = f.catalogue->at("b.ab");
  // Update changes the entry in memory and SetFileDownloaded the file, so both are needed. Update
  // comes first because GetNewTag takes the flag from the entry.
  b.Update(true);
  AssetCaching::SetFileDownloaded(b.tagPos, b.GetNewTag());
  EXPECT_TRUE(AssetCaching::IsMarkHandleOpen());  // kept open for the next mark
  Bytes after = testing::TempFolder::ReadAll(f.cache.Catalogue());
  // Comparing whole files shows that exactly one byte changed and that the length stayed the same.
  Bytes expected = before;
  expected[static_cast<size_t>(b.tagPos)] = 1;
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(Read(after).at("b.ab").downloaded);
  AssetCaching::OnTeardown();
  EXPECT_FALSE(AssetCaching::IsMarkHandleOpen());
}

TEST(AssetCaching, DownloadMarkFailuresAreLoggedAndChangeNothing) {
  {
    // The inner scope ends this folder before MergeFixture creates its own. Otherwise the older
    // destructor would later reset services the newer one is using.
    CacheFolder cache;  // no catalogue file: it is not created
    AssetCaching::SetFileDownloaded(20, 1);
    EXPECT_TRUE(cache.Warned("SetFileDownloaded:"));
    EXPECT_FALSE(std::filesystem::exists(cache.Catalogue()));
    EXPECT_FALSE(AssetCaching::IsMarkHandleOpen());
  }
  MergeFixture f({{"a.ab", "h", 1, 0}});
  const Bytes before = testing::TempFolder::ReadAll(f.cache.Catalogue());
  // Offsets 0 and 7 are the ends of the 8-byte header, -1 lies before the file, its size is one
  // past the last byte, and 1 << 30 is far beyond. None can be a flag byte.
  for (int32_t offset : {0, 7, -1, static_cast<int32_t>(before.size()), 1 << 30}) {
    f.cache.warnings.clear();
    AssetCaching::SetFileDownloaded(offset, 1);
    EXPECT_TRUE(f.cache.Warned("SetFileDownloaded:")) << offset;
    EXPECT_EQ(testing::TempFolder::ReadAll(f.cache.Catalogue()), before) << offset;
  }
}

TEST(AssetCaching, ReplacingTheCatalogueClosesTheMarkHandle) {
  // A handle left on the replaced file would write later marks where nobody reads them.
  MergeFixture f({{"a.ab", "h", 1, 0}});
  // Opens the handle on the present catalogue, so the merge has an open handle to close when it
  // replaces the file.
  AssetCaching::OnInit();
  ASSERT_TRUE(AssetCaching::IsMarkHandleOpen());
  ASSERT_EQ(AssetCaching::ReadABConfigDataWithDiff(f.catalogue, CatalogueBytes::Diff({{"b.ab", "h", 1, 0}}, {}, {})),
            std::nullopt);
  EXPECT_FALSE(AssetCaching::IsMarkHandleOpen());
  const ResInfo& b = f.At("b.ab");
  // This mark has to open the new file, using the offset from the merged catalogue. Reading the
  // file back shows that it arrived there.
  AssetCaching::SetFileDownloaded(b.tagPos, 1);
  EXPECT_TRUE(Read(testing::TempFolder::ReadAll(f.cache.Catalogue())).at("b.ab").downloaded);
}

// ---- version file -------------------------------------------------------------

TEST(AssetCaching, MissingVersionFileIsAFirstStart) {
  CacheFolder cache;
  EXPECT_EQ(AssetCaching::GetVersion(), 0);
  // A missing file gives 0 with this warning, whereas a file with unusable text also gives 0 but
  // logs nothing.
  EXPECT_TRUE(cache.Warned("首次启动或者版本文件被删除"));
}

TEST(AssetCaching, VersionFileParsesDecimalText) {
  CacheFolder cache;
  // An optional byte order mark, surrounding white space and one sign are accepted; what is left
  // must be a decimal number that fits 32 bits. 2147483648 is one too large and gives 0 instead of
  // being clamped, and 1 2 fails because the whole text must be one number.
  const struct {
    std::string text;
    int32_t version;
  } cases[] = {
      {"7", 7},
      {"\xEF\xBB\xBF"
       "12",
       12},
      {" -3 \r\n", -3},
      {"+5", 5},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"abc", 0},
      {"", 0},
      {"1 2", 0},
      {"\xEF\xBB\xBF", 0},
      {"+-1", 0},
      {"0x10", 0},
  };
  for (const auto& c : cases) {
    testing::TempFolder::WriteAll(cache.Version(), Bytes(c.text.begin(), c.text.end()));
    EXPECT_EQ(AssetCaching::GetVersion(), c.version) << c.text;
  }
  EXPECT_TRUE(cache.warnings.empty());
}

TEST(AssetCaching, SetVersionWritesUtf8WithAByteOrderMark) {
  CacheFolder cache;
  AssetCaching::SetVersion(-42);
  // Three bytes of byte order mark, then the digits as plain text without a line end. GetVersion
  // skips the mark when it reads the file back.
  EXPECT_EQ(testing::TempFolder::ReadAll(cache.Version()), (Bytes{0xEF, 0xBB, 0xBF, '-', '4', '2'}));
  AssetCaching::SetVersion(1234);
  EXPECT_EQ(AssetCaching::GetVersion(), 1234);
  // The second call replaced the first file, and neither left a temporary one.
  EXPECT_EQ(cache.FileCount(), 1u);
}

}  // namespace
}  // namespace game
