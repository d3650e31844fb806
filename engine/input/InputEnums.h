// Enumerations of touches and text input.
// Names and numbers are the engine's own: templates store the numbers, scripts see the names
// (EnumNames).
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/EnumNames.h"

namespace velmar {

/// What made a touch.
enum class TouchType : int32_t {
  Direct = 0,
  Indirect = 1,
  Stylus = 2,
};

/// Whether text input composes through the input method editor.
enum class IMECompositionMode : int32_t {
  Auto = 0,
  On = 1,
  Off = 2,
};

template <>
struct EnumNames<TouchType> {
  using E = TouchType;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Direct, "Direct"},
      {E::Indirect, "Indirect"},
      {E::Stylus, "Stylus"},
  };
};

template <>
struct EnumNames<IMECompositionMode> {
  using E = IMECompositionMode;
  static constexpr std::pair<E, const char*> values[] = {
      {E::Auto, "Auto"},
      {E::On, "On"},
      {E::Off, "Off"},
  };
};

}  // namespace velmar
