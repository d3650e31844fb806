// The writer thread: jobs run one at a time, oldest first; a closed job never
// runs; jobs outlive the thread that was meant to run them.
#include "host/res/AssetWriterThread.h"

#include <gtest/gtest.h>

#include "host/res/AssetWriter.h"
#include "tests/host/res/ResFolders.h"

namespace game {
namespace {

using testing::Bytes;
using testing::ToBytes;

class AssetWriterThreadTest : public testing::ResFolders {
 protected:
  void SetUp() override {
    ResFolders::SetUp();
    AssetWriterThread::Destroy();  // each test starts the thread when its jobs are queued
  }
  static std::shared_ptr<AssetWriter> Queue(const std::string& target, Bytes bytes) {
    return AssetWriter::Create(AssetDecompressType::None, std::move(bytes), target, true, AssetPriority::Normal1);
  }
};

TEST_F(AssetWriterThreadTest, RunsQueuedJobsOneAtATimeOldestFirst) {
  constexpr int kJobs = 24;
  std::vector<std::shared_ptr<AssetWriter>> jobs;
  for (int i = 0; i < kJobs; ++i) jobs.push_back(Queue("same.ab", ToBytes(std::to_string(i))));
  EXPECT_EQ(AssetWriterThread::WaitingCount(), static_cast<size_t>(kJobs));
  EXPECT_FALSE(jobs[0]->isDone());
  EXPECT_EQ(jobs[0]->error(), std::nullopt);

  AssetWriterThread::Init();
  // Read newest first: once a job is seen finished, every older one must be too.
  bool inOrder = true;
  ASSERT_TRUE(testkit::WaitUntil([&] {
    bool newerDone = false;
    for (int i = kJobs - 1; i >= 0; --i) {
      bool done = jobs[static_cast<size_t>(i)]->isDone();
      if (newerDone && !done) inOrder = false;
      newerDone = newerDone || done;
    }
    return jobs.back()->isDone();
  }));
  EXPECT_TRUE(inOrder);
  for (const auto& j : jobs) EXPECT_EQ(j->error(), std::nullopt);
  EXPECT_EQ(Read(cache() / "same.ab"), ToBytes(std::to_string(kJobs - 1))) << "the last job wrote last";
}

TEST_F(AssetWriterThreadTest, AJobClosedBeforeTheThreadTookItNeverRuns) {
  auto closed = Queue("closed.ab", ToBytes("never"));
  auto kept = Queue("kept.ab", ToBytes("stored"));
  closed->Close();
  EXPECT_EQ(AssetWriterThread::WaitingCount(), 1u);
  AssetWriterThread::Init();
  ASSERT_TRUE(testkit::WaitUntil([&] { return kept->isDone(); }));
  EXPECT_FALSE(closed->isDone());
  EXPECT_EQ(closed->error(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(cache() / "closed.ab"));
  EXPECT_EQ(Read(cache() / "kept.ab"), ToBytes("stored"));
}

TEST_F(AssetWriterThreadTest, JobsLeftWhenTheThreadStopsRunOnTheNextOne) {
  AssetWriterThread::Init();
  auto first = Queue("first.ab", ToBytes("1"));
  ASSERT_TRUE(testkit::WaitUntil([&] { return first->isDone(); }));
  AssetWriterThread::Destroy();
  EXPECT_FALSE(AssetWriterThread::isRunning());
  auto later = Queue("later.ab", ToBytes("2"));
  EXPECT_FALSE(later->isDone());
  AssetWriterThread::Init();
  ASSERT_TRUE(testkit::WaitUntil([&] { return later->isDone(); }));
  EXPECT_EQ(Read(cache() / "later.ab"), ToBytes("2"));
}

TEST_F(AssetWriterThreadTest, AFailingJobReportsThroughItsErrorAndTheThreadGoesOn) {
  Write(cache() / "blocker", ToBytes("x"));
  auto failing =
      AssetWriter::Create(AssetDecompressType::Lzma, ToBytes("not a stream"), "a.ab", true, AssetPriority::Low1);
  auto blocked = Queue("blocker/b.ab", ToBytes("x"));
  auto good = Queue("c.ab", ToBytes("fine"));
  AssetWriterThread::Init();
  ASSERT_TRUE(testkit::WaitUntil([&] { return good->isDone(); }));
  ASSERT_TRUE(failing->error().has_value());
  EXPECT_TRUE(failing->error()->starts_with("AssetWriter LZMA stream of 12 bytes")) << *failing->error();
  ASSERT_TRUE(blocked->error().has_value());
  EXPECT_TRUE(blocked->error()->starts_with("AssetWriter open ")) << *blocked->error();
  EXPECT_EQ(good->error(), std::nullopt);
}

}  // namespace
}  // namespace game
