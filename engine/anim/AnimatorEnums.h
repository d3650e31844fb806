// Enumerations of animators and humanoid avatars.
// Names and numbers are the engine's own: templates store the numbers, scripts see the names
// (EnumNames).
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/EnumNames.h"

namespace velmar {

/// What an animator does while nothing sees it.
enum class AnimatorCullingMode : int32_t {
  AlwaysAnimate = 0,
  CullUpdateTransforms = 1,
  CullCompletely = 2,
};

/// Which clock an animator follows.
enum class AnimatorUpdateMode : int32_t {
  Normal = 0,
  AnimatePhysics = 1,
  UnscaledTime = 2,
};

/// The state of an animator's recorder.
enum class AnimatorRecorderMode : int32_t {
  Offline = 0,
  Playback = 1,
  Record = 2,
};

/// The limbs an inverse-kinematics goal can move.
enum class AvatarIKGoal : int32_t {
  LeftFoot = 0,
  RightFoot = 1,
  LeftHand = 2,
  RightHand = 3,
};

/// The parts of a humanoid a target can name.
enum class AvatarTarget : int32_t {
  Root = 0,
  Body = 1,
  LeftFoot = 2,
  RightFoot = 3,
  LeftHand = 4,
  RightHand = 5,
};

/// The bones of a humanoid.
enum class HumanBodyBones : int32_t {
  Hips = 0,
  LeftUpperLeg = 1,
  RightUpperLeg = 2,
  LeftLowerLeg = 3,
  RightLowerLeg = 4,
  LeftFoot = 5,
  RightFoot = 6,
  Spine = 7,
  Chest = 8,
  Neck = 9,
  Head = 10,
  LeftShoulder = 11,
  RightShoulder = 12,
  LeftUpperArm = 13,
  RightUpperArm = 14,
  LeftLowerArm = 15,
  RightLowerArm = 16,
  LeftHand = 17,
  RightHand = 18,
  LeftToes = 19,
  RightToes = 20,
  LeftEye = 21,
  RightEye = 22,
  Jaw = 23,
  LeftThumbProximal = 24,
  LeftThumbIntermediate = 25,
  LeftThumbDistal = 26,
  LeftIndexProximal = 27,
  LeftIndexIntermediate = 28,
  LeftIndexDistal = 29,
  LeftMiddleProximal = 30,
  LeftMiddleIntermediate = 31,
  LeftMiddleDistal = 32,
  LeftRingProximal = 33,
  LeftRingIntermediate = 34,
  LeftRingDistal = 35,
  LeftLittleProximal = 36,
  LeftLittleIntermediate = 37,
  LeftLittleDistal = 38,
  RightThumbProximal = 39,
  RightThumbIntermediate = 40,
  RightThumbDistal = 41,
  RightIndexProximal = 42,
  RightIndexIntermediate = 43,
  RightIndexDistal = 44,
  RightMiddleProximal = 45,
  RightMiddleIntermediate = 46,
  RightMiddleDistal = 47,
  RightRingProximal = 48,
  RightRingIntermediate = 49,
  RightRingDistal = 50,
  RightLittleProximal = 51,
  RightLittleIntermediate = 52,
  RightLittleDistal = 53,
  UpperChest = 54,
  LastBone = 55,
};

template <>
struct EnumNames<AnimatorCullingMode> {
  using E = AnimatorCullingMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::AlwaysAnimate, "AlwaysAnimate"},
      {E::CullUpdateTransforms, "CullUpdateTransforms"},
      {E::CullCompletely, "CullCompletely"},
  };
};

template <>
struct EnumNames<AnimatorUpdateMode> {
  using E = AnimatorUpdateMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Normal, "Normal"},
      {E::AnimatePhysics, "AnimatePhysics"},
      {E::UnscaledTime, "UnscaledTime"},
  };
};

template <>
struct EnumNames<AnimatorRecorderMode> {
  using E = AnimatorRecorderMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Offline, "Offline"},
      {E::Playback, "Playback"},
      {E::Record, "Record"},
  };
};

template <>
struct EnumNames<AvatarIKGoal> {
  using E = AvatarIKGoal;
  static constexpr std::pair<E, const char*> values[] = {
      {E::LeftFoot, "LeftFoot"},
      {E::RightFoot, "RightFoot"},
      {E::LeftHand, "LeftHand"},
      {E::RightHand, "RightHand"},
  };
};

template <>
struct EnumNames<AvatarTarget> {
  using E = AvatarTarget;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Root, "Root"},
      {E::Body, "Body"},
      {E::LeftFoot, "LeftFoot"},
      {E::RightFoot, "RightFoot"},
      {E::LeftHand, "LeftHand"},
      {E::RightHand, "RightHand"},
  };
};

template <>
struct EnumNames<HumanBodyBones> {
  using E = HumanBodyBones;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Hips, "Hips"},
      {E::LeftUpperLeg, "LeftUpperLeg"},
      {E::RightUpperLeg, "RightUpperLeg"},
      {E::LeftLowerLeg, "LeftLowerLeg"},
      {E::RightLowerLeg, "RightLowerLeg"},
      {E::LeftFoot, "LeftFoot"},
      {E::RightFoot, "RightFoot"},
      {E::Spine, "Spine"},
      {E::Chest, "Chest"},
      {E::Neck, "Neck"},
      {E::Head, "Head"},
      {E::LeftShoulder, "LeftShoulder"},
      {E::RightShoulder, "RightShoulder"},
      {E::LeftUpperArm, "LeftUpperArm"},
      {E::RightUpperArm, "RightUpperArm"},
      {E::LeftLowerArm, "LeftLowerArm"},
      {E::RightLowerArm, "RightLowerArm"},
      {E::LeftHand, "LeftHand"},
      {E::RightHand, "RightHand"},
      {E::LeftToes, "LeftToes"},
      {E::RightToes, "RightToes"},
      {E::LeftEye, "LeftEye"},
      {E::RightEye, "RightEye"},
      {E::Jaw, "Jaw"},
      {E::LeftThumbProximal, "LeftThumbProximal"},
      {E::LeftThumbIntermediate, "LeftThumbIntermediate"},
      {E::LeftThumbDistal, "LeftThumbDistal"},
      {E::LeftIndexProximal, "LeftIndexProximal"},
      {E::LeftIndexIntermediate, "LeftIndexIntermediate"},
      {E::LeftIndexDistal, "LeftIndexDistal"},
      {E::LeftMiddleProximal, "LeftMiddleProximal"},
      {E::LeftMiddleIntermediate, "LeftMiddleIntermediate"},
      {E::LeftMiddleDistal, "LeftMiddleDistal"},
      {E::LeftRingProximal, "LeftRingProximal"},
      {E::LeftRingIntermediate, "LeftRingIntermediate"},
      {E::LeftRingDistal, "LeftRingDistal"},
      {E::LeftLittleProximal, "LeftLittleProximal"},
      {E::LeftLittleIntermediate, "LeftLittleIntermediate"},
      {E::LeftLittleDistal, "LeftLittleDistal"},
      {E::RightThumbProximal, "RightThumbProximal"},
      {E::RightThumbIntermediate, "RightThumbIntermediate"},
      {E::RightThumbDistal, "RightThumbDistal"},
      {E::RightIndexProximal, "RightIndexProximal"},
      {E::RightIndexIntermediate, "RightIndexIntermediate"},
      {E::RightIndexDistal, "RightIndexDistal"},
      {E::RightMiddleProximal, "RightMiddleProximal"},
      {E::RightMiddleIntermediate, "RightMiddleIntermediate"},
      {E::RightMiddleDistal, "RightMiddleDistal"},
      {E::RightRingProximal, "RightRingProximal"},
      {E::RightRingIntermediate, "RightRingIntermediate"},
      {E::RightRingDistal, "RightRingDistal"},
      {E::RightLittleProximal, "RightLittleProximal"},
      {E::RightLittleIntermediate, "RightLittleIntermediate"},
      {E::RightLittleDistal, "RightLittleDistal"},
      {E::UpperChest, "UpperChest"},
      {E::LastBone, "LastBone"},
  };
};

}  // namespace velmar
