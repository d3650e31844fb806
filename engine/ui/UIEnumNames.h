// The names the UI's enumerations have in templates, so that a document says "MiddleCenter" instead of 4.
// One header for all of them: every file that reads or writes these fields must see the same names.
// The names are the ones scripts see for the same enumerations.
#pragma once

#include <utility>

#include "engine/scene/FieldCodec.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"

namespace velmar {

template <>
struct EnumNames<RenderMode> {
  static constexpr std::pair<RenderMode, const char*> values[] = {
      {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
      {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
      {RenderMode::WorldSpace, "WorldSpace"},
  };
};

template <>
struct EnumNames<CanvasScaler::ScaleMode> {
  using M = CanvasScaler::ScaleMode;
  static constexpr std::pair<M, const char*> values[] = {
      {M::ConstantPixelSize, "ConstantPixelSize"},
      {M::ScaleWithScreenSize, "ScaleWithScreenSize"},
      {M::ConstantPhysicalSize, "ConstantPhysicalSize"},
  };
};

template <>
struct EnumNames<CanvasScaler::ScreenMatchMode> {
  using M = CanvasScaler::ScreenMatchMode;
  static constexpr std::pair<M, const char*> values[] = {
      {M::MatchWidthOrHeight, "MatchWidthOrHeight"},
      {M::Expand, "Expand"},
      {M::Shrink, "Shrink"},
  };
};

template <>
struct EnumNames<CanvasScaler::Unit> {
  using U = CanvasScaler::Unit;
  static constexpr std::pair<U, const char*> values[] = {
      {U::Centimeters, "Centimeters"},
      {U::Millimeters, "Millimeters"},
      {U::Inches, "Inches"},
      {U::Points, "Points"},
      {U::Picas, "Picas"},
  };
};

template <>
struct EnumNames<TextAnchor> {
  static constexpr std::pair<TextAnchor, const char*> values[] = {
      {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
      {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
      {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
      {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
      {TextAnchor::LowerRight, "LowerRight"},
  };
};

template <>
struct EnumNames<FontStyle> {
  static constexpr std::pair<FontStyle, const char*> values[] = {
      {FontStyle::Normal, "Normal"},
      {FontStyle::Bold, "Bold"},
      {FontStyle::Italic, "Italic"},
      {FontStyle::BoldAndItalic, "BoldAndItalic"},
  };
};

template <>
struct EnumNames<HorizontalWrapMode> {
  static constexpr std::pair<HorizontalWrapMode, const char*> values[] = {
      {HorizontalWrapMode::Wrap, "Wrap"},
      {HorizontalWrapMode::Overflow, "Overflow"},
  };
};

template <>
struct EnumNames<VerticalWrapMode> {
  static constexpr std::pair<VerticalWrapMode, const char*> values[] = {
      {VerticalWrapMode::Truncate, "Truncate"},
      {VerticalWrapMode::Overflow, "Overflow"},
  };
};

template <>
struct EnumNames<Image::Type> {
  using T = Image::Type;
  static constexpr std::pair<T, const char*> values[] = {
      {T::Simple, "Simple"}, {T::Sliced, "Sliced"}, {T::Tiled, "Tiled"}, {T::Filled, "Filled"}};
};

template <>
struct EnumNames<Image::FillMethod> {
  using M = Image::FillMethod;
  static constexpr std::pair<M, const char*> values[] = {
      {M::Horizontal, "Horizontal"}, {M::Vertical, "Vertical"},   {M::Radial90, "Radial90"},
      {M::Radial180, "Radial180"},   {M::Radial360, "Radial360"},
  };
};

template <>
struct EnumNames<Selectable::Transition> {
  using T = Selectable::Transition;
  static constexpr std::pair<T, const char*> values[] = {
      {T::None, "None"}, {T::ColorTint, "ColorTint"}, {T::SpriteSwap, "SpriteSwap"}, {T::Animation, "Animation"}};
};

}  // namespace velmar
