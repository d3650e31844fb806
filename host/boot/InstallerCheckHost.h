// InstallerCheckHost: what the installer check needs of the rest of the host —
// the build kind, a text fetch from an absolute URL, the fixed yes/no message
// box, and quitting. The boot component supplies one (its message box is the
// fixed message box); tests supply their own.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace game {

class InstallerCheckHost {
 public:
  /// Called once on the main thread: error null and the text on success, else a non-null error.
  using TextCallback =
      std::function<void(const std::optional<std::string>& error, const std::optional<std::string>& content)>;

  virtual ~InstallerCheckHost() = default;

  /// True in release builds (ResLoader.isPublish).
  [[nodiscard]] virtual bool isPublish() const;
  /// Fetches the text at `url` (ResLoader.LoadTextFromFullUrl). This default
  /// makes one web request and calls back from the frame loop.
  virtual void LoadTextFromFullUrl(const std::string& url, TextCallback callback);
  /// Shows the modal yes/no box with `text`; `callback` gets the answer (FixedMessageBox.Show).
  /// The callback holds the check: drop it once it has been called.
  virtual void ShowMessageBox(const std::string& text, std::function<void(bool)> callback) = 0;
  /// Ends the application (Application.Quit).
  virtual void Quit();
};

}  // namespace game
