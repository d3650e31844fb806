// FixedMessageBox: the modal two-button box of the start-up sequence and the
// installer check, made from the pinned template "ui/FixedMessageBox". Main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace game {

class FixedMessageBox {
 public:
  /// Template path; the extension plays no part in the lookup.
  static constexpr std::string_view kTemplatePath = "ui/FixedMessageBox.prefab";

  /// Gets the player's answer: true for "btnConfirm", false for "btnCancel".
  using Callback = std::function<void(bool)>;
  /// Answers the open box as its buttons do: calls its callback once, then
  /// destroys the box. Later calls do nothing.
  using Answer = std::function<void(bool)>;

  /// Makes a box from the loaded template with `text` in "infoText"; a click on
  /// either button calls `callback` once, then destroys the box. Throws
  /// NullReference when the template is not loaded or lacks one of the three
  /// elements: nothing is shown, `callback` is dropped, and the caller's error
  /// path runs (a box nobody can answer would stall its caller silently).
  static void Show(const std::string& text, Callback callback);

  /// Told of every box shown, with its text and a way to answer it (the
  /// terminal's --yes/--no and prompts). May answer at once.
  static inline std::function<void(const std::string& text, Answer answer)> onShown;
};

}  // namespace game
