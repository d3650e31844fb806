// Clipboard: the text that copy and paste share (the input field's Control+C, X and V). Inside the program by
// default; the window (engine/render) puts the system's clipboard behind it while it is open. Main thread.
#pragma once

#include <functional>
#include <string>

namespace velmar {

class Clipboard {
 public:
  /// The clipboard's text (UTF-8); empty when it holds none.
  [[nodiscard]] static std::string Get();
  static void Set(const std::string& utf8);
  /// Puts another store behind Get and Set (both null: back to the program's own).
  static void SetBackend(std::function<std::string()> get, std::function<void(const std::string&)> set);
  /// The program's own store, emptied.
  static void Reset();
};

}  // namespace velmar
