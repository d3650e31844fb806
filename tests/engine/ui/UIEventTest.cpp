#include "engine/ui/UIEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar {
namespace {

TEST(UIEvent, CallsListenersInOrderUntilRemoved) {
  UIEvent<int> e;
  std::vector<std::string> calls;
  UIListenerHandle a = e.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
  e.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
  EXPECT_EQ(0u, e.AddListener(nullptr));
  e.Invoke(1);
  EXPECT_TRUE(e.RemoveListener(a));
  EXPECT_FALSE(e.RemoveListener(a));
  e.Invoke(2);
  e.RemoveAllListeners();
  e.Invoke(3);
  EXPECT_EQ((std::vector<std::string>{"a1", "b1", "b2"}), calls);
  EXPECT_EQ(0u, e.listenerCount());
}

TEST(UIEvent, ListenersMayChangeTheListDuringInvoke) {
  UIEvent<> e;
  std::vector<std::string> calls;
  UIListenerHandle self = 0, later = 0;
  self = e.AddListener([&] {
    calls.push_back("once");
    e.RemoveListener(self);   // removes the running listener
    e.RemoveListener(later);  // and one not yet called
    e.AddListener([&] { calls.push_back("added"); });
  });
  e.AddListener([&] { calls.push_back("stays"); });
  later = e.AddListener([&] { calls.push_back("removed before its turn"); });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ((std::vector<std::string>{"once", "stays", "stays", "added"}), calls);
}

}  // namespace
}  // namespace velmar
