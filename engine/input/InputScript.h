// InputScript: timed input read from a file of JSON lines, played into Input by the frame loop. Lets a
// headless run (or a test) tap buttons, drag and press keys at given times. One event per line:
//
//   {"t": 1.25, "touch": 0, "phase": "began", "x": 640, "y": 360}     finger 0; phases began, moved,
//                                                                       stationary, ended, canceled
//   {"t": 1.50, "mouse": 0, "phase": "down", "x": 640, "y": 360}      button 0; phases down, up, move
//   {"t": 2.00, "key": "escape"}                                      pressed for one frame; or "phase":
//                                                                       "down" / "up"; "key" may be a code
//   {"t": 2.50, "text": "你好"}                                        text typed (UTF-8), as a keyboard's
//                                                                       text input gives it to a text field
//
//   {"from": "scripts"}                                               times count from the moment the
//                                                                       game's scripts start (one such line,
//                                                                       before the first event)
//
// `t` is in seconds of the frame loop's clock (from program start), or from the scripts' start when the file
// says so; an event is applied in the first frame whose time is at or after t. x and y are screen pixels (origin
// bottom-left, y up); they may be left out where the event does not move anything (ending a touch, a mouse button).
// Blank lines and lines starting with "#" are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace velmar {

class InputScript {
 public:
  struct Event {
    enum class Kind { Touch, Mouse, Key, Text };
    /// What a mouse or key line asks for.
    enum class Action { Down, Up, Move, Press };

    double t = 0;
    Kind kind = Kind::Touch;
    int32_t id = 0;  ///< finger id or mouse button
    TouchPhase phase = TouchPhase::Began;
    Action action = Action::Press;
    KeyCode key = KeyCode::None;
    std::optional<Vector2> position;
    std::string text;  ///< typed text (Kind::Text)
    int32_t line = 0;  ///< 1-based line of the file
  };

  /// Reads a whole script. Returns an empty string on success, else "line N: <what is wrong>" for the first
  /// bad line (then `out` is left unchanged).
  [[nodiscard]] static std::string Parse(std::string_view text, InputScript& out);
  /// Reads the script file at `path`; errors as Parse, or "cannot read <path>".
  [[nodiscard]] static std::string Load(const std::string& path, InputScript& out);

  /// Queues into Input every event not yet played whose time is at or before `now` (seconds of the frame
  /// loop's clock); returns how many. A script whose times count from the scripts' start plays nothing
  /// before ScriptsStarted.
  size_t Pump(double now);
  /// The game's scripts started at `now`: a script counting from then starts its clock.
  void ScriptsStarted(double now) noexcept;
  /// True when the file's times count from the scripts' start ({"from": "scripts"}).
  [[nodiscard]] bool fromScripts() const noexcept { return fromScripts_; }
  /// How many events were played so far.
  [[nodiscard]] size_t played() const noexcept { return next_; }

  [[nodiscard]] const std::vector<Event>& events() const noexcept { return events_; }
  /// True when every event was played.
  [[nodiscard]] bool finished() const noexcept { return next_ >= events_.size(); }

 private:
  std::vector<Event> events_;  // in time order; lines with equal times keep the file's order
  size_t next_ = 0;
  bool fromScripts_ = false;
  std::optional<double> origin_;  // the clock time the scripts started, once they have
};

}  // namespace velmar
