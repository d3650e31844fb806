// The decode worker: slot buffers, the queue rules (a busy slot ignores a second job, a withdrawn job is never
// decoded), the worker's stop and restart with the queue kept, failed pictures, and a stress run of tiles
// recycled while their decodes run (also under ThreadSanitizer).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "host/map/WebPLoader.h"
#include "host/map/WebpLoaderThread.h"
#include "tests/host/map/WebPPictures.h"
#include "tests/support/WaitUntil.h"

namespace game {
namespace {

using testing::EncodeWebP;
using testing::SolidWebP;

// The worker and its queue are static and outlive a single test, so they are reset before and
// after each one. The tests call Init themselves: jobs given while no worker runs simply wait,
// which lets a test examine the queue without racing the worker.
class WebPLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { WebpLoaderThread::ResetForTests(); }
  void TearDown() override { WebpLoaderThread::ResetForTests(); }
  static bool Done(WebPLoader& l) {
    return testkit::WaitUntil([&] { return l.isDone(); });
  }
  // The first pixel of the slot's picture as 0xRRGGBB(AA).
  static uint32_t First(const WebPLoader& l) {
    auto b = l.bytes();
    // Read this only once the slot is done, because the worker writes into the same buffer.
    uint32_t v = uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
    return l.hasAlpha() ? v << 8 | b[3] : v;
  }
};

TEST_F(WebPLoaderTest, BuffersAndStridesFollowTheCellSize) {
  // Rows are packed without padding: 256 × 3 = 768 bytes per row and 196608 in all, or 256 × 4 =
  // 1024 and 262144 with alpha.
  const struct {
    bool alpha;
    size_t size;
    int32_t stride;
  } cases[] = {{false, 196608, 768}, {true, 262144, 1024}};
  for (const auto& c : cases) {
    WebPLoader l(256, c.alpha);
    EXPECT_EQ(l.bytes().size(), c.size);
    EXPECT_EQ(l.stride(), c.stride);
    EXPECT_TRUE(l.isDone()) << "a new slot is idle";
  }
}

TEST_F(WebPLoaderTest, DecodesIntoTheSlotInTheFileRowOrder) {
  WebpLoaderThread::Init();
  for (bool alpha : {false, true}) {
    WebPLoader l(16, alpha);
    // Red carries the column and green the row, each times 16 and at most 240, so a flipped or
    // shifted picture gives wrong values.
    l.BeginLoad(EncodeWebP(16, alpha, [](int x, int y) { return uint32_t(x * 16) << 24 | uint32_t(y * 16) << 16 | 0x80FF; }));
    ASSERT_TRUE(Done(l));
    EXPECT_EQ(l.result(), WebPLoader::Result::Decoded);
    const int bpp = alpha ? 4 : 3;
    for (int y : {0, 7, 15}) {
      for (int x : {0, 9, 15}) {
        // Pixel (9, 7) starts at 7 × 48 + 9 × 3 = 363 in the opaque slot and at 7 × 64 + 9 × 4 =
        // 484 with alpha.
        const uint8_t* p = &l.bytes()[size_t(y) * l.stride() + size_t(x) * bpp];
        EXPECT_EQ(p[0], x * 16);
        EXPECT_EQ(p[1], y * 16) << "row " << y << " of the file is row " << y << " of the buffer";
        EXPECT_EQ(p[2], 0x80);
      }
    }
  }
}

TEST_F(WebPLoaderTest, ASecondBeginLoadOnABusySlotIsIgnored) {
  WebPLoader l(8, false);
  // No worker runs yet, so the first job is certain to be still waiting when the second arrives.
  l.BeginLoad(SolidWebP(8, false, 0x112233FF));
  l.BeginLoad(SolidWebP(8, false, 0x445566FF));
  EXPECT_EQ(WebpLoaderThread::WaitingCount(), 1u);
  EXPECT_FALSE(l.isDone());
  WebpLoaderThread::Init();
  ASSERT_TRUE(Done(l));
  EXPECT_EQ(First(l), 0x112233u) << "the slot keeps the first job's data";
}

TEST_F(WebPLoaderTest, EndLoadWithdrawsAQueuedJobAtOnceAndDoesNothingOnAnIdleSlot) {
  WebPLoader l(8, false);
  l.EndLoad();
  EXPECT_TRUE(l.isDone());
  l.BeginLoad(SolidWebP(8, false, 0x112233FF));
  l.EndLoad();
  EXPECT_TRUE(l.isDone()) << "idle at once";
  EXPECT_EQ(WebpLoaderThread::WaitingCount(), 0u);
  // A job queued afterwards proves that the worker has run; without it, the None below could just
  // mean that nothing had been decoded yet.
  WebPLoader witness(8, false);
  witness.BeginLoad(SolidWebP(8, false, 0x010203FF));
  WebpLoaderThread::Init();
  ASSERT_TRUE(Done(witness));
  EXPECT_EQ(l.result(), WebPLoader::Result::None) << "the withdrawn job was never decoded";
}

TEST_F(WebPLoaderTest, DestroyThenInitContinuesWithTheQueuedJobs) {
  WebpLoaderThread::Init();
  WebpLoaderThread::Destroy();
  EXPECT_FALSE(WebpLoaderThread::isRunning());
  std::vector<std::unique_ptr<WebPLoader>> slots;
  for (uint32_t i = 0; i < 3; ++i) {
    slots.push_back(std::make_unique<WebPLoader>(8, false));
    // The picture colour has alpha in its low byte and First drops it for opaque slots, so
    // 0x100000FF in slot 0 reads back as 0x100000. Each slot has its own red, which would reveal
    // swapped jobs.
    slots.back()->BeginLoad(SolidWebP(8, false, (0x10 * (i + 1)) << 24 | 0xFF));
  }
  EXPECT_EQ(WebpLoaderThread::WaitingCount(), 3u) << "no worker takes them";
  WebpLoaderThread::Init();
  EXPECT_TRUE(WebpLoaderThread::isRunning());
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(Done(*slots[i]));
    EXPECT_EQ(First(*slots[i]), (0x10u * (i + 1)) << 16);
  }
}

TEST_F(WebPLoaderTest, APictureThatFailsOrHasAnotherSizeLeavesTheBufferAsItWas) {
  WebpLoaderThread::Init();
  WebPLoader l(8, false);
  // A good decode first gives the buffer known contents. The cases then share this one slot, so a
  // failed job must also leave it idle and ready for the next.
  l.BeginLoad(SolidWebP(8, false, 0x0A0B0CFF));
  ASSERT_TRUE(Done(l));
  const struct {
    std::vector<uint8_t> file;
    WebPLoader::Result result;
  } cases[] = {
      {{'R', 'I', 'F', 'F', 1, 2, 3}, WebPLoader::Result::DecodeFailed},
      {{}, WebPLoader::Result::DecodeFailed},
      {SolidWebP(16, false, 0xFF0000FF), WebPLoader::Result::WrongSize},
      {SolidWebP(4, false, 0xFF0000FF), WebPLoader::Result::WrongSize},
      {EncodeWebP(8, false, [](int, int) { return 0xFF0000FFu; }, 9), WebPLoader::Result::WrongSize},
  };
  for (const auto& c : cases) {
    l.BeginLoad(c.file);
    ASSERT_TRUE(Done(l));
    EXPECT_EQ(l.result(), c.result);
    EXPECT_EQ(First(l), 0x0A0B0Cu);
  }
}

// Tiles recycled while their decodes run: every slot is restarted or withdrawn at random with pictures of
// known colours; whenever a slot reads as done, its whole buffer must hold the picture of its current job.
TEST_F(WebPLoaderTest, SlotsRecycledWhileDecodingNeverShowAnotherJobsPicture) {
  constexpr int kSlots = 12;
  constexpr int kColours = 6;
  std::vector<std::vector<uint8_t>> pictures;
  for (int c = 0; c < kColours; ++c) {
    // Red, at most 5 × 40 = 200, tells which picture it is, and green, at most 63 + 63 = 126,
    // changes along rows and columns, so misplaced pixels are caught as well.
    pictures.push_back(EncodeWebP(64, false, [c](int x, int y) { return uint32_t(c * 40) << 24 | uint32_t((x + y) & 0xFF) << 16 | 0xFF; }));
  }
  std::vector<std::unique_ptr<WebPLoader>> slots;
  std::vector<int> colour(kSlots, -1);
  for (int i = 0; i < kSlots; ++i) slots.push_back(std::make_unique<WebPLoader>(64, false));
  WebpLoaderThread::Init();
  // The fixed seed repeats the same choices in each run; only the thread timing differs.
  std::mt19937 rng(7);
  int checked = 0;
  for (int step = 0; step < 4000; ++step) {
    const int i = int(rng() % kSlots);
    WebPLoader& s = *slots[i];
    switch (rng() % 6) {
      case 0:
      case 1:
      case 2:
      case 3:
        // A busy slot ignores BeginLoad, so without EndLoad the noted colour could belong to a job
        // that was never accepted.
        s.EndLoad();
        colour[i] = int(rng() % kColours);
        s.BeginLoad(pictures[colour[i]]);
        break;
      case 4:
        s.EndLoad();
        colour[i] = -1;
        break;
      default:
        // A colour of −1 means there is no picture to check; it is tested first so that such a
        // slot is not waited for.
        if (colour[i] >= 0 && Done(s)) {
          auto b = s.bytes();
          for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
              ASSERT_EQ(b[size_t(y) * 192 + size_t(x) * 3], colour[i] * 40) << "slot " << i << " step " << step;
              ASSERT_EQ(b[size_t(y) * 192 + size_t(x) * 3 + 1], (x + y) & 0xFF);
            }
          }
          ++checked;
          colour[i] = -1;
        }
        break;
    }
  }
  // Slots destroyed with jobs queued or decoding must leave the worker nothing to touch.
  slots.clear();
  // At least one picture must really have been compared during the run.
  EXPECT_GT(checked, 0);
  EXPECT_EQ(WebpLoaderThread::WaitingCount(), 0u);
}

}  // namespace
}  // namespace game
