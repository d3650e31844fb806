#include "host/script/ClassAgentFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using ClassAgentFactoryTest = velmar::test::EngineTest;

TEST_F(ClassAgentFactoryTest, AnAssignedListenerBecomesTheEventsOnlyOne) {
  velmar::UIEvent<float> event;
  std::vector<std::string> calls;
  event.AddListener([&](float) { calls.push_back("from the template"); });
  ClassAgentFactory::ToEvent(event, [&](float v) { calls.push_back("script " + std::to_string(int(v))); });
  event.Invoke(3);
  EXPECT_EQ(std::vector<std::string>{"script 3"}, calls);

  ClassAgentFactory::ToEvent(event, nullptr);
  EXPECT_EQ(0u, event.listenerCount()) << "null leaves the event without listeners";
}

TEST_F(ClassAgentFactoryTest, ReadingAnEventLogsError) {
  (void)ClassAgentFactory::FromEvent();
  ASSERT_EQ(1u, logs.size());
  EXPECT_EQ(velmar::LogType::Error, logs[0].first);
  EXPECT_EQ("error", logs[0].second);
}

}  // namespace
}  // namespace game
