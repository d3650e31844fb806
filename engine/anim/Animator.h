// Animator: plays named states, one current state per layer. The states of each layer are declared up front
// (the controller); Play switches a layer to a state by name and restarts its time. Nothing is skinned or
// keyed yet: the animator answers what state it is in and for how long, which is what effects and scripts ask.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace velmar {

class Animator : public Behaviour {
  VELMAR_OBJECT(Animator, Behaviour)

 public:
  struct StateInfo {
    std::string name;
    /// Seconds the state has played, scaled by speed; advanced by Update.
    float time = 0;
  };

  /// Declares the states of `layer` (the layer is made when missing); the first is its default state.
  void SetLayerStates(int32_t layer, std::vector<std::string> states);
  [[nodiscard]] int32_t layerCount() const noexcept { return static_cast<int32_t>(layers_.size()); }
  /// Switches `layer` to `stateName` from its start; false (and a warning) for an unknown layer or state.
  bool Play(std::string_view stateName, int32_t layer = 0);
  /// The current state of `layer`, or null for a layer that does not exist.
  [[nodiscard]] const StateInfo* GetCurrentAnimatorStateInfo(int32_t layer) const noexcept;
  /// Whether the current state of `layer` is `name`.
  [[nodiscard]] bool IsInState(int32_t layer, std::string_view name) const noexcept;
  /// Advances every layer's time by `dt` × speed (the frame loop's animation step calls it).
  void Update(float dt) noexcept;

  float speed = 1;

 private:
  struct Layer {
    std::vector<std::string> states;
    StateInfo current;
  };
  std::vector<Layer> layers_;
};

}  // namespace velmar
