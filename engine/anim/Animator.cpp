/*
 * Tracks a current state name and elapsed time per layer, without playing any animation data.
 * SetLayerStates must come first, since Play accepts only declared names.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace velmar {

void Animator::SetLayerStates(int32_t layer, std::vector<std::string> states) {
  if (layer < 0) return;
  // Declaring layer 2 on an empty animator makes three layers; the skipped ones have no states, so
  // Play fails on them.
  if (static_cast<size_t>(layer) >= layers_.size()) layers_.resize(static_cast<size_t>(layer) + 1);
  Layer& l = layers_[static_cast<size_t>(layer)];
  l.states = std::move(states);
  l.current = StateInfo{l.states.empty() ? std::string() : l.states.front(), 0};
}

bool Animator::Play(std::string_view stateName, int32_t layer) {
  if (layer < 0 || layer >= layerCount()) {
    Log::Warning("Animator.Play: layer " + std::to_string(layer) + " does not exist", this);
    return false;
  }
  Layer& l = layers_[static_cast<size_t>(layer)];
  if (std::find(l.states.begin(), l.states.end(), stateName) == l.states.end()) {
    Log::Warning("Animator.Play: State could not be found: " + std::string(stateName), this);
    return false;
  }
  l.current = StateInfo{std::string(stateName), 0};
  return true;
}

const Animator::StateInfo* Animator::GetCurrentAnimatorStateInfo(int32_t layer) const noexcept {
  if (layer < 0 || layer >= layerCount()) return nullptr;
  // Points into layers_, so adding layers can invalidate it, while Play changes the state it
  // shows.
  return &layers_[static_cast<size_t>(layer)].current;
}

bool Animator::IsInState(int32_t layer, std::string_view name) const noexcept {
  const StateInfo* info = GetCurrentAnimatorStateInfo(layer);
  return info && info->name == name;
}

void Animator::Update(float dt) noexcept {
  // Time grows without wrapping, and a negative speed runs it backwards.
  for (Layer& l : layers_) l.current.time += dt * speed;
}

}  // namespace velmar
