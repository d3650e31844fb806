// root: the boot component of the boot scene "root". On its first frame it walks
// the start-up sequence (rootStartup.cpp) until the scripts run; its fixed-step
// update is the host's heartbeat; it receives the platform's SDK messages and
// pause notifications and serves the VM's requests for script files.
// The static state (timer container, loading line) lives
// for the whole process; a new root, with a new Engine, is made for every load
// of the boot scene. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/ui/Text.h"
#include "host/boot/Timer.h"
#include "host/boot/TimerContainer.h"
#include "host/res/AssetRequest.h"
#include "host/res/DownloadRequest.h"
#include "host/script/Engine.h"

namespace game {

class root : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(root, velmar::ScriptBehaviour)

 public:
  /// The boot scene's name.
  static constexpr std::string_view kSceneName = "root";
  /// Where scripts live in the catalogue, and their file extension (given to the VM).
  static constexpr std::string_view kScriptFolder = "tsbytes/";
  static constexpr std::string_view kScriptExt = "bytes";
  /// Start-up UI templates; the extension plays no part in the lookup.
  static constexpr std::string_view kLoadingViewPath = "ui/LoadingView.prefab";
  static constexpr std::string_view kLoadingViewName = "LoadingView";
  static constexpr std::string_view kMessageBoxPath = "ui/FixedMessageBox.prefab";
  /// Register key that skips the installer check.
  static constexpr std::string_view kSkipCheckKey = "skipcheckdownload";

  root();
  ~root() override;

  /// Name of the root script module.
  std::string RootScript = "root";
  /// The script engine; owned here, released by the teardown.
  std::unique_ptr<Engine> zyn;

  /// The one timer container the heartbeat steps; created on first use, never destroyed.
  static TimerContainer& timerContainer();

  /// The progress line of the loading view; null until the loading view is shown.
  /// It survives scene loads, as the view does.
  static inline velmar::Ref<velmar::Text> loadingText;

  // ---- life cycle -----------------------------------------------------------------
  /// Becomes the receiver of the platform's SDK messages (held ones arrive now).
  void Awake() override;
  /// First frame: step 1 of the start-up sequence.
  void Start() override;
  /// The heartbeat.
  void FixedUpdate() override;
  /// Stops receiving SDK messages, then the teardown.
  void OnDestroy() override;
  /// Logs the change, pauses or resumes the VM, then SystemSDK.onPauseChanged.
  void OnApplicationPause(bool pause) override;

  /// One heartbeat: the VM step (when `zyn` is given), the timers, the debug
  /// console, the quit key. Also used by `morlune exec`.
  static void Heartbeat(Engine* zyn);
  /// SystemSDK.onPressQuitKey when the back/escape key went down this step.
  static void HandleQuitKey();

  // ---- SDK messages ---------------------------------------------------------------
  /// Hands the message to the scripts' and the host's handlers; type DESTROY then
  /// runs the teardown.
  void onSdkMessage(const std::string& msgJson);
  /// The digits of the first "msgtype"\s*:\s*(\d+) as an int32; 0 without a match
  /// (also when quoted) and when the digits do not fit an int32. A linear scan,
  /// not a backtracking regex: the text is outside input. Never throws.
  [[nodiscard]] static int32_t GetMsgType(std::string_view msg) noexcept;

  // ---- scripts --------------------------------------------------------------------
  /// The bytecode of the module file `path` ("tsbytes/a/b.bytes"), from the bundle
  /// of its folder, or of the file itself when it lies directly in "tsbytes".
  /// Throws when the bundle or the object is not loaded (the VM reports it).
  [[nodiscard]] std::vector<uint8_t> readScript(const std::string& path);
  /// Creates the VM, registers every class, loads RootScript. False when the VM
  /// could not be made (already reported through BugReport).
  bool StartScripts();

  /// The teardown; every step tolerates an already released state, so a second
  /// run (SDK "destroy" message, then the real destruction) releases nothing more.
  /// Logs kVmReleasedLine when it released a running VM.
  void Teardown();
  /// The log line of a teardown that released the script VM.
  static constexpr std::string_view kVmReleasedLine = "脚本虚拟机已释放";

  // ---- start-up steps (rootStartup.cpp); the names reached by Invoke stay -----
  static void DeclareInvokables(velmar::InvokableTable& t);
  void CheckDecompress();
  void CheckCleanOver();
  void StartGame();
  void onLoadConfigLocal(const std::optional<std::string>& error);
  void LoadLoadingView();
  void onLoadLoadingView(AssetRequest& request);
  void ReLoad();
  void CheckApkDownLoad();
  void CheckNecessaryAsset();
  void onUpdateProgress(float p);
  void onGetConfig(const std::optional<std::string>& error);
  void onConfirmCheckNecessaryAsset(bool confirm);
  void OnCheckStart();
  void onUpdateLoadingProgress();
  void onConfirmDownload(bool confirm);
  void OnCheckEnd(DownloadRequest& request);
  void CheckScriptUpdate();
  void onUpdateTSProgress();
  void LoadScript(DownloadRequest& request);
  void onConformScript(bool confirm);
  void onLoadScript(AssetRequest& request);

  /// Sets the loading view's progress line (nothing before the view exists).
  static void SetProgressLine(std::string_view text);
  /// "{prefix}({percent}%)": whole percents, rounded down.
  [[nodiscard]] static std::string ProgressText(std::string_view prefix, float progress);

  /// Drops the static references to scene objects and the run's flags (tests, end of a run).
  static void ResetStatics() noexcept;

  /// True once a boot of this process started the root script.
  static inline bool scriptsStarted = false;
  /// Called when the boot stops for good (script bundles not loaded, VM not made):
  /// the host's own behaviour is to keep the heartbeat running with nothing to do, so
  /// a program that wants to end there (`morlune run`) says so here. Null by default.
  static inline std::function<void()> onBootStopped;

 private:
  // Shows the retry box; confirm calls `onAnswer(true)`, cancel `onAnswer(false)`.
  void ShowRetryBox(std::string_view question, void (root::*onAnswer)(bool));
  // Confirm: `step` after 0.1 s; cancel: quit.
  void AnswerRetry(bool confirm, std::string_view step);
  void StopUpdateTimer();
  void StartUpdateTimer(void (root::*tick)());

  // The root that receives SDK messages: a reloaded boot scene's new root may
  // take over before the old one is destroyed, and the old one must not then
  // clear the new one's receiver.
  static inline root* sdkReceiverOwner = nullptr;

  velmar::Ref<Timer> updateTimer;
  velmar::Ref<DownloadRequest> updateRequest;
  std::optional<std::vector<std::string>> tsbyteList;
};

}  // namespace game
