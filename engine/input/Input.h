// Input: touches, mouse and keys as game code reads them during one frame. Nothing reads real devices here:
// the platform layer, an InputScript or a test queues events, and the frame loop applies them at the start
// of the next frame (Input::Update in the input phase), so every behaviour of one frame sees the same state.
//
// At most one edge per finger, mouse button or key is applied per frame: a touch that begins and ends
// between two frames is Began in one frame and Ended in the next, and a key pressed and released at once is
// down for one frame. Later events of the same finger, mouse or key wait for the next frame, in order.
// Positions are screen pixels, origin bottom-left, y up (see Screen).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace velmar {

class InputScript;

/// One keyboard event of a frame, in the order the player made them: a key that went down, or text typed
/// (UTF-8, one or more characters; what the keyboard's layout and input method made of the keys).
struct KeyboardEvent {
  KeyCode key = KeyCode::None;  ///< None for typed text
  std::string text;
};

class Input {
 public:
  // ---- reading (game code) ----

  [[nodiscard]] static int32_t touchCount() noexcept;
  /// Touch `index` (0 … touchCount-1) of this frame; a default Touch for an index out of range.
  [[nodiscard]] static Touch GetTouch(int32_t index) noexcept;
  [[nodiscard]] static const std::vector<Touch>& touches() noexcept;
  [[nodiscard]] static bool touchSupported() noexcept { return true; }
  [[nodiscard]] static bool multiTouchEnabled() noexcept { return true; }
  [[nodiscard]] static bool mousePresent() noexcept { return true; }

  /// Mouse position in screen pixels (z is 0).
  [[nodiscard]] static Vector3 mousePosition() noexcept;
  /// Button 0 left, 1 right, 2 middle: held this frame / went down this frame / went up this frame.
  [[nodiscard]] static bool GetMouseButton(int32_t button) noexcept;
  [[nodiscard]] static bool GetMouseButtonDown(int32_t button) noexcept;
  [[nodiscard]] static bool GetMouseButtonUp(int32_t button) noexcept;

  [[nodiscard]] static bool GetKey(KeyCode key) noexcept;
  [[nodiscard]] static bool GetKeyDown(KeyCode key) noexcept;
  [[nodiscard]] static bool GetKeyUp(KeyCode key) noexcept;
  /// By name ("escape", "a", …). An unknown name logs "Input Key named: <name> is unknown" and gives false.
  [[nodiscard]] static bool GetKey(std::string_view name);
  [[nodiscard]] static bool GetKeyDown(std::string_view name);
  [[nodiscard]] static bool GetKeyUp(std::string_view name);
  /// The text typed this frame (UTF-8), all of it.
  [[nodiscard]] static const std::string& inputString() noexcept;
  /// This frame's key downs and typed text in the order they came: what a text field edits with.
  [[nodiscard]] static const std::vector<KeyboardEvent>& keyboardEvents() noexcept;
  /// Some key or mouse button is held / went down this frame.
  [[nodiscard]] static bool anyKey() noexcept;
  [[nodiscard]] static bool anyKeyDown() noexcept;

  // ---- feeding (platform layer, input scripts, tests); applied at the next Update ----

  /// A finger event. Began for a finger already down counts as a move; other phases for a finger that is
  /// not down are dropped. Stationary only refreshes the position.
  static void QueueTouch(int32_t fingerId, TouchPhase phase, Vector2 position);
  /// The same where the finger is when the event is applied (ending or cancelling a touch in place).
  static void QueueTouch(int32_t fingerId, TouchPhase phase);
  static void QueueMouseMove(Vector2 position);
  /// Button `button` (0 … 6) went down or up.
  static void QueueMouseButton(int32_t button, bool down);
  static void QueueKey(KeyCode key, bool down);
  /// Text typed on the keyboard (UTF-8). Text typed after a key that waits for the next frame waits too.
  static void QueueText(std::string utf8);

  /// Plays `script` from now on: each Update queues its events that are due. Replaces an earlier one;
  /// null stops playing.
  static void SetScript(std::unique_ptr<InputScript> script);
  [[nodiscard]] static InputScript* script() noexcept;
  /// Loads the timed input file at `path` and plays it from now on; returns
  /// an empty string, or the error ("line N: …", "cannot read …") and plays nothing.
  static std::string PlayScriptFile(const std::string& path);

  /// The game's scripts started at `now`: an input script counting from then starts its clock; one
  /// counting from program start has played its earlier events before anything could receive them, and
  /// a warning says so.
  static void ScriptsStarted(double now);

  /// Starts a new frame at `now` (seconds of the frame loop's clock): last frame's ended touches go, edges
  /// are cleared, due script events are queued, and queued events are applied. The frame loop calls it.
  static void Update(double now);
  /// Forgets every touch, button, key, queued event and the script.
  static void Reset();
};

}  // namespace velmar
