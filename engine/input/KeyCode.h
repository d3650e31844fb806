// KeyCode: keys and mouse buttons by code, with the lower-case names scripts use ("escape", "a", "left shift").
// The numbers are the engine's key codes, fixed because scripts pass them as integers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmar {

enum class KeyCode : int32_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Clear = 12,
  Return = 13,
  Pause = 19,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha9 = 57,
  A = 97,
  Z = 122,
  Delete = 127,
  Keypad0 = 256,
  Keypad9 = 265,
  KeypadEnter = 271,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Insert = 277,
  Home = 278,
  End = 279,
  PageUp = 280,
  PageDown = 281,
  F1 = 282,
  F15 = 296,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
  Menu = 319,
  Mouse0 = 323,
  Mouse6 = 329,
};

/// The key named `name` ("escape", "space", "a", "1", "f5", "[3]", "mouse 0", …), or nothing for an unknown
/// name. "back" (the phone's back button) is the same key as "escape".
[[nodiscard]] std::optional<KeyCode> KeyCodeFromName(std::string_view name) noexcept;
/// The name of a key code (empty for a code without a name).
[[nodiscard]] std::string_view KeyCodeName(KeyCode code) noexcept;

}  // namespace velmar
