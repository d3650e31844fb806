// Deterministic I/O: with it on, a frame first lets everything started before
// it end, then hands the results over in start order, so each completion comes
// in the frame after its start however the threads and the network are timed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/loop/AsyncOperation.h"
#include "engine/loop/Player.h"
#include "engine/net/WebRequest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FaultServer.h"
#include "tests/support/TempDir.h"

namespace velmar {
namespace {

using namespace std::chrono_literals;

class DeterministicIoTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_.Write("www/slow.bin", std::string(48 * 1024, 's'));
    dir_.Write("www/fast.txt", "fast");
    // 48 KiB in 4 KiB pieces 10 ms apart: well over a hundred milliseconds of real time.
    server_.SetFault("/slow.bin", testkit::Fault::Slow(4096, 10ms));
    server_.Start();
    Player::SetDeterministicIo(true);
  }
  void TearDown() override {
    WebRequest::ResetForTests();
    EngineTest::TearDown();
  }
  testkit::TempDir dir_;
  testkit::FaultServer server_{dir_.path() / "www"};
};

TEST_F(DeterministicIoTest, EverythingStartedInAFrameCompletesInTheNextInStartOrder) {
  std::vector<std::string> order;
  Ref<WebRequest> slow = WebRequest::Get(server_.Url("/slow.bin"));
  Ref<WebRequest> fast = WebRequest::Get(server_.Url("/fast.txt"));
  slow->SetOnCompleted([&](WebRequest& r) { order.push_back("slow " + std::to_string(r.data().size())); });
  fast->SetOnCompleted([&](WebRequest& r) { order.push_back("fast " + r.text()); });
  slow->Send();
  fast->Send();
  // Work that takes a while, then work that takes none: the slow one still comes first.
  Ref<AsyncOperation> late = AsyncOperation::Run([](AsyncOperation&) { std::this_thread::sleep_for(50ms); });
  Ref<AsyncOperation> quick = AsyncOperation::Run([](AsyncOperation&) {});
  late->AddCompleted([&](AsyncOperation&) { order.push_back("late"); });
  quick->AddCompleted([&](AsyncOperation&) { order.push_back("quick"); });
  std::this_thread::sleep_for(20ms);  // the fast request and the quick work have ended on their threads
  EXPECT_FALSE(fast->isDone()) << "nothing is handed over before the next frame";
  EXPECT_EQ(fast->progress(), 0.0f);

  Frames(1);
  EXPECT_TRUE(slow->isDone() && fast->isDone() && late->isDone() && quick->isDone());
  EXPECT_EQ(order, (std::vector<std::string>{"slow 49152", "fast fast", "late", "quick"}));

  // A request sent from a completion goes to the frame after.
  Ref<WebRequest> chained;
  Ref<WebRequest> first = WebRequest::Get(server_.Url("/fast.txt"));
  first->SetOnCompleted([&](WebRequest&) {
    chained = WebRequest::Get(server_.Url("/slow.bin"));
    chained->Send();
  });
  first->Send();
  Frames(1);
  ASSERT_TRUE(first->isDone());
  ASSERT_TRUE(chained.Get());
  EXPECT_FALSE(chained->isDone());
  Frames(1);
  EXPECT_TRUE(chained->isDone());
  EXPECT_EQ(chained->data().size(), 48u * 1024);
}

TEST_F(DeterministicIoTest, IsOffAfterAReset) {
  Player::Reset();
  EXPECT_FALSE(Player::deterministicIo());
}

}  // namespace
}  // namespace velmar
