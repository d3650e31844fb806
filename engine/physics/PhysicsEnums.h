// Enumerations of physics queries and rigid bodies.
// Names and numbers are the engine's own: templates store the numbers, scripts see the names
// (EnumNames).
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/EnumNames.h"

namespace velmar {

/// Whether a physics query hits trigger colliders.
enum class QueryTriggerInteraction : int32_t {
  UseGlobal = 0,
  Ignore = 1,
  Collide = 2,
};

/// How a rigid body finds its collisions.
enum class CollisionDetectionMode : int32_t {
  Discrete = 0,
  Continuous = 1,
  ContinuousDynamic = 2,
  ContinuousSpeculative = 3,
};

/// How a force applied to a rigid body is taken.
enum class ForceMode : int32_t {
  Force = 0,
  Impulse = 1,
  VelocityChange = 2,
  Acceleration = 5,
};

/// Which axes of a rigid body cannot move or turn, as flags.
enum class RigidbodyConstraints : int32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezePosition = 14,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezeRotation = 112,
  FreezeAll = 126,
};

template <>
struct EnumNames<QueryTriggerInteraction> {
  using E = QueryTriggerInteraction;
  static constexpr std::pair<E, const char*> values[] = {
      {E::UseGlobal, "UseGlobal"},
      {E::Ignore, "Ignore"},
      {E::Collide, "Collide"},
  };
};

template <>
struct EnumNames<CollisionDetectionMode> {
  using E = CollisionDetectionMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Discrete, "Discrete"},
      {E::Continuous, "Continuous"},
      {E::ContinuousDynamic, "ContinuousDynamic"},
      {E::ContinuousSpeculative, "ContinuousSpeculative"},
  };
};

template <>
struct EnumNames<ForceMode> {
  using E = ForceMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Force, "Force"},
      {E::Impulse, "Impulse"},
      {E::VelocityChange, "VelocityChange"},
      {E::Acceleration, "Acceleration"},
  };
};

template <>
struct EnumNames<RigidbodyConstraints> {
  using E = RigidbodyConstraints;
  static constexpr std::pair<E, const char*> values[] = {
      {E::None, "None"},
      {E::FreezePositionX, "FreezePositionX"},
      {E::FreezePositionY, "FreezePositionY"},
      {E::FreezePositionZ, "FreezePositionZ"},
      {E::FreezePosition, "FreezePosition"},
      {E::FreezeRotationX, "FreezeRotationX"},
      {E::FreezeRotationY, "FreezeRotationY"},
      {E::FreezeRotationZ, "FreezeRotationZ"},
      {E::FreezeRotation, "FreezeRotation"},
      {E::FreezeAll, "FreezeAll"},
  };
};

}  // namespace velmar
