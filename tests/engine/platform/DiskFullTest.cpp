// The crash-safe writers on a disk that fills up (the armed DiskFullFault): every failing step leaves the
// old file as it was and no temporary file behind, says "No space left on device", and a write after the
// space is back succeeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/FileUtil.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using velmar::FileUtil::DiskFullFault;
using Step = DiskFullFault::Step;

// Directory order is unspecified; that does no harm while the expected list holds a single name. A
// temporary file left behind would appear as a second one.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

class DiskFull : public ::testing::Test {
 protected:
  // The fault is global state, so it is disarmed here even when an ASSERT leaves a test early;
  // otherwise later tests would write to a "full" disk.
  void TearDown() override { velmar::FileUtil::SetDiskFullFault(std::nullopt); }
  testkit::TempDir dir;
};

TEST_F(DiskFull, EveryFailingStepKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const struct {
    const char* name;
    Step step;
    // Bytes that may still be written under the folder. The payload has 16, so 15 is one short;
    // with 10, the first streamed piece of 8 fits and the second does not.
    uint64_t budget;
    bool streamed;  // AtomicFileWriter in pieces rather than WriteAtomic
  } cases[] = {
      {"write, no space at all", Step::Write, 0, false},
      {"write, part fits", Step::Write, 7, false},
      {"write, one byte short", Step::Write, 15, false},
      {"write, second piece", Step::Write, 10, true},
      {"flush", Step::Flush, 3, false},
      {"flush, streamed", Step::Flush, 10, true},
      {"rename", Step::Rename, 0, false},
      {"rename, streamed", Step::Rename, 12, true},
  };
  const std::string payload = "sixteen bytes!!!";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir.path() / "cache" / "version.txt";
    // Writers return an empty string on success and the error text otherwise. The old file is
    // written before the fault is armed, so it uses none of the budget, and the missing "cache"
    // folder is created on the way.
    ASSERT_EQ(velmar::FileUtil::WriteAtomic(file.string(), std::string_view("old")), "");
    velmar::FileUtil::SetDiskFullFault(DiskFullFault{(dir.path() / "cache").string(), c.budget, c.step});
    std::string error;
    // The first error skips the remaining calls and is the one checked. The writer's scope ends
    // with this block, so it is already destroyed when the folder is listed.
    if (c.streamed) {
      velmar::FileUtil::AtomicFileWriter writer(file.string());
      error = writer.Open();
      const auto bytes = std::span(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
      if (error.empty()) error = writer.Write(bytes.first(8));
      if (error.empty()) error = writer.Write(bytes.subspan(8));
      if (error.empty()) error = writer.Commit();
    } else {
      error = velmar::FileUtil::WriteAtomic(file.string(), payload);
    }
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_EQ(velmar::FileUtil::ReadAllText(file.string()), "old");
    EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"version.txt"});

    velmar::FileUtil::SetDiskFullFault(std::nullopt);
    EXPECT_EQ(velmar::FileUtil::WriteAtomic(file.string(), payload), "");
    EXPECT_EQ(velmar::FileUtil::ReadAllText(file.string()), payload);
  }
}

TEST_F(DiskFull, OnlyWritesUnderTheFolderCountAndFreeBytesShowsWhatIsLeft) {
  velmar::FileUtil::SetDiskFullFault(DiskFullFault{(dir.path() / "cache").string(), 10, Step::Write});
  EXPECT_EQ(velmar::FileUtil::WriteAtomic((dir.path() / "other" / "a").string(), std::string(100, 'x')), "");
  EXPECT_EQ(velmar::FileUtil::FreeBytes((dir.path() / "cache").string()), 10u);
  EXPECT_EQ(velmar::FileUtil::WriteAtomic((dir.path() / "cache" / "sub" / "a").string(), std::string(4, 'x')), "");
  EXPECT_EQ(velmar::FileUtil::FreeBytes((dir.path() / "cache" / "sub").string()), 6u);
  // After 4 of the 10 bytes, 6 are left, so 7 do not fit. The failed write still uses up the rest,
  // and FreeBytes then gives 0, not 6.
  EXPECT_NE(velmar::FileUtil::WriteAtomic((dir.path() / "cache" / "b").string(), std::string(7, 'x')), "");
  EXPECT_EQ(velmar::FileUtil::FreeBytes((dir.path() / "cache").string()), 0u);
  // A folder whose name only starts like the armed one is another folder.
  EXPECT_EQ(velmar::FileUtil::WriteAtomic((dir.path() / "cache2" / "a").string(), std::string(7, 'x')), "");

  velmar::FileUtil::SetDiskFullFault(std::nullopt);
  // None of these folders exists, yet FreeBytes must still answer, so callers can ask before
  // creating the folder.
  const auto real = velmar::FileUtil::FreeBytes((dir.path() / "not" / "made" / "yet").string());
  ASSERT_TRUE(real.has_value());
  EXPECT_GT(*real, 0u);
}

}  // namespace
