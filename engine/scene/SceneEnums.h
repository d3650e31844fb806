// Enumerations of objects, scenes and messages.
// Names and numbers are the engine's own: templates store the numbers, scripts see the names
// (EnumNames).
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/EnumNames.h"

namespace velmar {

/// How an object shows in editors and whether it is saved, as flags (the running game only carries them).
enum class HideFlags : int32_t {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};

/// Whether loading a scene replaces the loaded ones or adds to them.
enum class LoadSceneMode : int32_t {
  Single = 0,
  Additive = 1,
};

/// What unloading a scene also unloads.
enum class UnloadSceneOptions : int32_t {
  None = 0,
  UnloadAllEmbeddedSceneObjects = 1,
};

/// Whether a message sent by method name needs a receiver.
enum class SendMessageOptions : int32_t {
  RequireReceiver = 0,
  DontRequireReceiver = 1,
};

/// The built-in shapes a scene object can be made as.
enum class PrimitiveType : int32_t {
  Sphere = 0,
  Capsule = 1,
  Cylinder = 2,
  Cube = 3,
  Plane = 4,
  Quad = 5,
};

/// The space a movement or turn is given in.
enum class Space : int32_t {
  World = 0,
  Self = 1,
};

template <>
struct EnumNames<HideFlags> {
  using E = HideFlags;
  static constexpr std::pair<E, const char*> values[] = {
      {E::None, "None"},
      {E::HideInHierarchy, "HideInHierarchy"},
      {E::HideInInspector, "HideInInspector"},
      {E::DontSaveInEditor, "DontSaveInEditor"},
      {E::NotEditable, "NotEditable"},
      {E::DontSaveInBuild, "DontSaveInBuild"},
      {E::DontUnloadUnusedAsset, "DontUnloadUnusedAsset"},
      {E::DontSave, "DontSave"},
      {E::HideAndDontSave, "HideAndDontSave"},
  };
};

template <>
struct EnumNames<LoadSceneMode> {
  using E = LoadSceneMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Single, "Single"},
      {E::Additive, "Additive"},
  };
};

template <>
struct EnumNames<UnloadSceneOptions> {
  using E = UnloadSceneOptions;
  static constexpr std::pair<E, const char*> values[] = {
      {E::None, "None"},
      {E::UnloadAllEmbeddedSceneObjects, "UnloadAllEmbeddedSceneObjects"},
  };
};

template <>
struct EnumNames<SendMessageOptions> {
  using E = SendMessageOptions;
  static constexpr std::pair<E, const char*> values[] = {
      {E::RequireReceiver, "RequireReceiver"},
      {E::DontRequireReceiver, "DontRequireReceiver"},
  };
};

template <>
struct EnumNames<PrimitiveType> {
  using E = PrimitiveType;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Sphere, "Sphere"},
      {E::Capsule, "Capsule"},
      {E::Cylinder, "Cylinder"},
      {E::Cube, "Cube"},
      {E::Plane, "Plane"},
      {E::Quad, "Quad"},
  };
};

template <>
struct EnumNames<Space> {
  using E = Space;
  static constexpr std::pair<E, const char*> values[] = {
      {E::World, "World"},
      {E::Self, "Self"},
  };
};

}  // namespace velmar
