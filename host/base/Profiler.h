// Profiler, ProfilerNode: the debug console's profiler. Named, nested sections (from the host's
// ProfileSample scopes and from scripts' Push/Pop) make a tree of call counts and times; once a
// second the console's profiler tab takes a text dump of it, and each dump closes one period.
// It records only while the console says so (its window is shown), so a hidden console costs
// nothing but the sample's one branch. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"
#include "host/base/IntervalChecker.h"
#include "host/base/Singleton.h"

namespace game {

/// One section of the profiler tree. Children are owned, in the order they were first entered.
struct ProfilerNode {
  std::string name;
  int32_t callTimes = 0;  ///< entries in the current period
  int32_t maxCallTimes = 0;
  double lastTime = 0;         ///< real time of the last entry, seconds
  float timeConsuming = 0;     ///< seconds in the current period
  float maxTimeConsuming = 0;  ///< seconds
  ProfilerNode* parent = nullptr;
  std::vector<std::unique_ptr<ProfilerNode>> children;
};

class Profiler final : public velmar::VelmarObject, public Singleton<Profiler> {
  VELMAR_OBJECT(Profiler, velmar::VelmarObject)

 public:
  /// The instance as scripts reach it.
  [[nodiscard]] static Profiler* Ins() { return &ins(); }

  /// True until the first dump: the maxima start with the second period (the first is start-up).
  bool first = true;
  std::unique_ptr<ProfilerNode> root;
  /// The open section; `root` when none is open. Never null.
  ProfilerNode* curNode = nullptr;
  std::string builder;
  IntervalChecker intervalChecker{1.0f};
  int32_t maxLevel = 10;

  /// Enters the child `nodeName` of the open section (made on first entry). Only while recording.
  void Push(std::string_view nodeName);
  /// Leaves the open section, adding the time since its entry. Only while recording; a Pop with no
  /// open section (the window was shown between a Push and its Pop) does nothing.
  void Pop();
  /// The tree as text, at most once a second (null in between); closes the period: counts and times
  /// go back to zero, the maxima stay.
  [[nodiscard]] std::optional<std::string> Dump();
  /// A new empty tree.
  void Reset();
  void SetLevel(int32_t level) noexcept { maxLevel = level; }
  /// The child of the open section named `name` (ordinal comparison), appended when there is none.
  ProfilerNode* GetNode(std::string_view name);
  /// Appends `node`'s line, indented by `level` ". ", then its children's; nothing at or past maxLevel.
  /// The root (level -1) has no line of its own.
  void TravelNodes(const ProfilerNode& node, std::string& out, int32_t level) const;
  /// Zeroes the period's counts and times of `node` and everything under it.
  static void ClearNodes(ProfilerNode& node);

  /// Whether samples are recorded now; the console installs its own test (null: never). Also
  /// installs or removes the ProfileSample sink when `recording` says the state changed.
  using CanProfile = bool (*)();
  static void SetCanProfile(CanProfile canProfile) noexcept { canProfile_ = canProfile; }
  [[nodiscard]] static bool recording() noexcept { return canProfile_ && canProfile_(); }
  /// Routes the host's ProfileSample scopes into this profiler (on) or nowhere (off).
  static void ConnectSamples(bool on) noexcept;

  /// Back to a new profiler: empty tree, first period, level 10, no recording test, samples off (tests).
  static void ResetForTests();

 private:
  friend class Singleton<Profiler>;
  Profiler();
  static inline CanProfile canProfile_ = nullptr;
};

}  // namespace game
