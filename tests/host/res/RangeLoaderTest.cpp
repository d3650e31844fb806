#include "host/res/RangeLoader.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using velmar::Vector3;

class RangeLoaderTest : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner_ = velmar::SceneObject::Create("ranges");
    loader_ = owner_->AddComponent<RangeLoader>();
    player_ = velmar::SceneObject::Create("player");
    loader_->listener = velmar::Ref<velmar::Transform>(player_->transform());
  }
  void MoveTo(float x, float z) { player_->transform()->SetPosition(Vector3{x, 0, z}); }
  /// A callback that records the states it was given, with `tag` as its identity.
  RangeLoader::Callback Recorder(std::vector<bool>& out, const void* tag) {
    return {[&out](bool s) { out.push_back(s); }, tag};
  }

  velmar::Ref<velmar::SceneObject> owner_, player_;
  RangeLoader* loader_ = nullptr;
};

TEST_F(RangeLoaderTest, ChecksEveryFrameFramesWithAStrictRange) {
  std::vector<bool> seen;
  int tag = 0;
  loader_->frame = 3;
  loader_->Add(Recorder(seen, &tag), Vector3{10, 0, 0}, 2, 2, "a");
  MoveTo(9, 0);
  Frames(2);
  EXPECT_TRUE(seen.empty()) << "not checked before the third frame";
  Frames(1);
  EXPECT_EQ(seen, std::vector<bool>{true});
  MoveTo(8, 0);  // exactly at range.x: out (strict)
  Frames(3);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  Frames(6);
  EXPECT_EQ(seen.size(), 2u) << "only changes are reported";
}

TEST_F(RangeLoaderTest, GetInRangeListAcceptsEitherAxisAndMarksEntries) {
  std::vector<bool> seen;
  int a = 0, b = 0, c = 0;
  loader_->Add(Recorder(seen, &a), Vector3{1, 0, 100}, 2, 2, "near-on-x");
  loader_->Add(Recorder(seen, &b), Vector3{100, 0, 100}, 2, 2, "far");
  loader_->Add(Recorder(seen, &c), Vector3{0, 0, 0}, 2, 2, std::nullopt);
  MoveTo(0, 0);
  EXPECT_EQ(loader_->GetInRangeList(), std::vector<std::string>{"near-on-x"});
  EXPECT_EQ(loader_->stateList, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(seen.empty()) << "no callbacks";
  Frames(1);
  EXPECT_EQ(seen, std::vector<bool>{false}) << "near on one axis only: reported out by the next check";
}

TEST_F(RangeLoaderTest, RemoveOfADuplicatedKeyRemovesTheFirstEntryOnly) {
  std::vector<bool> seen;
  int tag = 0;
  const int32_t k1 = loader_->Add(Recorder(seen, &tag), Vector3{}, 1, 1, "first");
  const int32_t k2 = loader_->Add(Recorder(seen, &tag), Vector3{}, 1, 1, "second");
  EXPECT_EQ(k1, k2);
  loader_->Remove(k1);
  EXPECT_EQ(loader_->urlList, std::vector<std::string>{"second"});
  loader_->Remove(k1 + 1);
  EXPECT_EQ(loader_->count(), 1);
  loader_->Clear();
  EXPECT_EQ(loader_->count(), 0);
}

TEST_F(RangeLoaderTest, CallbacksThatChangeTheEntriesNeverMakeTheCheckTouchAMissingOne) {
  int calls = 0;
  int ids[4] = {};
  // Entry 3 (checked first) removes everything; entry 1 adds one more.
  for (int i = 0; i < 4; ++i) {
    loader_->Add({[this, i, &calls](bool) {
                    ++calls;
                    if (i == 3) loader_->Clear();
                  },
                  &ids[i]},
                 Vector3{}, 1, 1, "e");
  }
  MoveTo(0, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(loader_->count(), 0);
}

}  // namespace
}  // namespace game
