/*
 * Builds a call tree in which curNode marks the open section: Push moves it down to a child, Pop
 * adds the elapsed time and moves it back to the parent. Dump prints the tree and zeroes its
 * period figures but keeps the nodes, so curNode stays valid across a dump. A section still open
 * at that moment is charged in full to the period in which it is popped.
 */
#include "host/base/Profiler.h"

#include "engine/core/Format.h"
#include "engine/loop/Time.h"
#include "host/base/ProfileSample.h"

namespace game {

Profiler::Profiler() { Reset(); }

void Profiler::Push(std::string_view nodeName) {
  if (!recording()) return;
  ProfilerNode* node = GetNode(nodeName);
  curNode = node;
  ++node->callTimes;
  // Stamped last, so the search for the node is not counted in its time.
  node->lastTime = velmar::Time::realtimeSinceStartupAsDouble();
}

void Profiler::Pop() {
  if (!recording()) return;
  // The root has no entry to close; staying there keeps the tree's shape whatever was unmatched.
  if (curNode == root.get()) return;
  ProfilerNode* node = curNode;
  node->timeConsuming += static_cast<float>(velmar::Time::realtimeSinceStartupAsDouble() - node->lastTime);
  if (!first) {
    // Compares the period's running total, not the length of this one call, so the maximum is the
    // costliest period.
    if (node->timeConsuming > node->maxTimeConsuming) node->maxTimeConsuming = node->timeConsuming;
    if (node->callTimes > node->maxCallTimes) node->maxCallTimes = node->callTimes;
  }
  curNode = node->parent;
}

std::optional<std::string> Profiler::Dump() {
  if (!intervalChecker.check()) return std::nullopt;
  builder.clear();
  // Level -1 makes the root's children level 0, printed without indent.
  TravelNodes(*root, builder, -1);
  std::string text = builder;
  ClearNodes(*root);
  first = false;
  return text;
}

void Profiler::Reset() {
  root = std::make_unique<ProfilerNode>();
  // curNode pointed into the tree just freed, so it must move to the new root.
  curNode = root.get();
}

ProfilerNode* Profiler::GetNode(std::string_view name) {
  // Only direct children are searched, so a section that enters its own name again gets a nested
  // node instead of reusing itself.
  for (const auto& child : curNode->children) {
    if (child->name == name) return child.get();
  }
  auto node = std::make_unique<ProfilerNode>();
  node->name = std::string(name);
  node->parent = curNode;
  curNode->children.push_back(std::move(node));
  return curNode->children.back().get();
}

void Profiler::TravelNodes(const ProfilerNode& node, std::string& out, int32_t level) const {
  // With maxLevel 10, levels 0 to 9 are printed; deeper nodes are still recorded.
  if (level >= maxLevel) return;
  for (int32_t i = 0; i < level; ++i) out += ". ";
  if (level >= 0) {
    // Seconds are shown as milliseconds: 0.0125 prints as 12.5.
    out += velmar::Format("[{0}] cnt:{1}, time:{2:0.#}, maxc:{3}, maxt:{4:0.#}\n", node.name, node.callTimes,
                          node.timeConsuming * 1000.0f, node.maxCallTimes, node.maxTimeConsuming * 1000.0f);
  }
  for (const auto& child : node.children) TravelNodes(*child, out, level + 1);
}

void Profiler::ClearNodes(ProfilerNode& node) {
  node.callTimes = 0;
  node.timeConsuming = 0;
  for (const auto& child : node.children) ClearNodes(*child);
}

void Profiler::ConnectSamples(bool on) noexcept {
  if (on) {
    ProfileSample::SetSink([](std::string_view name) { ins().Push(name); }, [] { ins().Pop(); });
  } else {
    ProfileSample::SetSink(nullptr, nullptr);
  }
}

void Profiler::ResetForTests() {
  Profiler& p = ins();
  p.Reset();
  p.first = true;
  p.builder.clear();
  p.intervalChecker = IntervalChecker(1.0f);
  p.maxLevel = 10;
  canProfile_ = nullptr;
  ConnectSamples(false);
}

}  // namespace game
