// Application: facts about the running program (folders, platform, version)
// and its life: quit, pause/resume and focus notifications for behaviours.
#pragma once

#include <cstdint>
#include <string>

namespace velmar {

/// The platform the host takes its paths and SDK bridge from.
enum class RuntimePlatform : int32_t { Desktop = 0, Android = 11, IPhonePlayer = 8 };

class Application {
 public:
  /// Folder for files that survive restarts (cache, prefs, crash reports). Created on first use.
  [[nodiscard]] static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  /// Folder of the resources that ship with the application (the built-in package).
  [[nodiscard]] static const std::string& streamingAssetsPath();
  static void SetStreamingAssetsPath(std::string path);
  /// Folder of the application's own resources: templates and scenes as
  /// "<name>.json" (Resources::Load, SceneManager::LoadScene). Empty (the
  /// default) means the application has none.
  [[nodiscard]] static const std::string& resourcesPath();
  static void SetResourcesPath(std::string path);

  [[nodiscard]] static RuntimePlatform platform() noexcept;
  static void SetPlatform(RuntimePlatform p) noexcept;
  [[nodiscard]] static bool isMobilePlatform() noexcept { return platform() != RuntimePlatform::Desktop; }

  /// The application's version, four dot-separated numbers ("1.0.0.0").
  [[nodiscard]] static const std::string& version();
  static void SetVersion(std::string v);
  [[nodiscard]] static const std::string& identifier();
  static void SetIdentifier(std::string id);

  /// Stops the frame loop after the current frame; behaviours get OnApplicationQuit.
  static void Quit(int exitCode = 0);
  [[nodiscard]] static bool isQuitting() noexcept;

  /// The platform paused or resumed the application. Delivered to every active
  /// behaviour (OnApplicationPause) at the start of the next frame.
  static void NotifyPause(bool paused);
  /// Focus gained or lost (OnApplicationFocus), delivered the same way.
  static void NotifyFocus(bool focused);
  [[nodiscard]] static bool isPaused() noexcept;
  [[nodiscard]] static bool isFocused() noexcept;

  /// Back to the defaults (tests).
  static void ResetForTests();
};

}  // namespace velmar
