// The particle system's enumerations with the engine's numbers (templates and scripts store them) and their
// names (EnumNames): templates read and write these names, and scripts see them as members of VelmarEngine.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/EnumNames.h"

namespace velmar {

// The engine's numbers: templates and scripts store them.
enum class ParticleSystemSimulationSpace : int32_t { Local = 0, World = 1, Custom = 2 };
enum class ParticleSystemScalingMode : int32_t { Hierarchy = 0, Local = 1, Shape = 2 };
enum class ParticleSystemStopBehavior : int32_t { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemRenderMode : int32_t {
  Billboard = 0,
  Stretch = 1,
  HorizontalBillboard = 2,
  VerticalBillboard = 3,
  Mesh = 4,
  None = 5
};
enum class ParticleSystemSortMode : int32_t { None = 0, Distance = 1, OldestInFront = 2, YoungestInFront = 3 };
enum class ParticleSystemCurveMode : int32_t { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };

template <>
struct EnumNames<ParticleSystemSimulationSpace> {
  using E = ParticleSystemSimulationSpace;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Local, "Local"}, {E::World, "World"}, {E::Custom, "Custom"}};
};

template <>
struct EnumNames<ParticleSystemScalingMode> {
  using E = ParticleSystemScalingMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Hierarchy, "Hierarchy"}, {E::Local, "Local"}, {E::Shape, "Shape"}};
};

template <>
struct EnumNames<ParticleSystemStopBehavior> {
  using E = ParticleSystemStopBehavior;
  static constexpr std::pair<E, const char*> values[] = {{E::StopEmittingAndClear, "StopEmittingAndClear"},
                                                         {E::StopEmitting, "StopEmitting"}};
};

template <>
struct EnumNames<ParticleSystemRenderMode> {
  using E = ParticleSystemRenderMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Billboard, "Billboard"},
      {E::Stretch, "Stretch"},
      {E::HorizontalBillboard, "HorizontalBillboard"},
      {E::VerticalBillboard, "VerticalBillboard"},
      {E::Mesh, "Mesh"},
      {E::None, "None"},
  };
};

template <>
struct EnumNames<ParticleSystemSortMode> {
  using E = ParticleSystemSortMode;
  static constexpr std::pair<E, const char*> values[] = {{E::None, "None"},
                                                         {E::Distance, "Distance"},
                                                         {E::OldestInFront, "OldestInFront"},
                                                         {E::YoungestInFront, "YoungestInFront"}};
};

template <>
struct EnumNames<ParticleSystemCurveMode> {
  using E = ParticleSystemCurveMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Constant, "Constant"}, {E::Curve, "Curve"}, {E::TwoCurves, "TwoCurves"}, {E::TwoConstants, "TwoConstants"}};
};

}  // namespace velmar
