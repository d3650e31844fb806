// OutPutPanel: the in-game debug console. It collects every log line (host log and engine log) into
// chunks of text behind its own lock, shows them in three tabs — all lines, the first errors, the
// profiler — and stays invisible until a player enters the unlock gesture (finger counts in order)
// and the password. The password and the gesture are settings without built-in values: without a
// password the console cannot be unlocked. The password is never logged or shown.
//
// Created once, in the logo scene (PreLoadUIRes, then Register); it survives every scene load. `log`
// may be called from any thread and touches no UI object; everything else runs on the main thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "host/base/IntervalChecker.h"
#include "host/base/Log.h"
#include "host/base/Singleton.h"
#include "host/script/ElementsMapper.h"
#include "host/ui/ActiveToggle.h"
#include "host/ui/OneOutputPanel.h"

namespace game {

/// The console's tabs, indexes of `panels`.
enum class PanelType : int32_t { LOGGER = 0, ERRLOGGER = 1, PROFILER = 2, MAX = 3 };

class OutPutPanel final : public LogConsole, public Singleton<OutPutPanel> {
 public:
  /// The console template among the application's own resources, and the name of its copy.
  static constexpr std::string_view kTemplateName = "outputPanel";
  /// Settings: the password, and the gesture as finger counts ("3,2,4").
  static constexpr std::string_view kPasswordSetting = "consolePassword";
  static constexpr std::string_view kGestureSetting = "consoleGesture";
  static constexpr int32_t MaxOneLogLen = 5000;
  static constexpr int32_t MaxLogsCnt = 4;
  /// Seconds: a pause longer than this between two counts restarts the gesture; the password panel
  /// ignores clicks on its background this long after it appeared.
  static constexpr float kGesturePause = 3.0f;
  static constexpr float kPanelGrace = 5.0f;

  std::atomic<bool> inited{false};  // read by loggers on other threads
  int32_t tabType = 0;
  velmar::Ref<ElementsMapper> elems;
  velmar::Ref<velmar::SceneObject> frame;
  velmar::Ref<ActiveToggleGroup> tabs;
  std::vector<OneOutputPanel> panels;  // PanelType order; never resized after the UI exists
  bool canDrag = false;
  std::mutex locker;  // guards logs, errlogs, loggerDirty and errorTimes
  std::vector<std::string> logs;
  std::vector<std::string> errlogs;
  int32_t errorTimes = 3;
  bool loggerDirty = false;
  bool pswok = true;
  IntervalChecker intervalChecker{0.1f};
  std::string psw;                // a setting; empty: the console cannot be unlocked
  std::vector<int32_t> touchpsw;  // a setting; three finger counts
  std::vector<int32_t> inputPassword;
  int32_t inputPos = 0;
  float lastInputTime = 0;
  int32_t lastCount = 0;
  float showpswtime = 0;

  /// Makes the console UI once from the template "outputPanel"; false (with the reason logged) when
  /// the template is missing or lacks an element. Reads the password and the gesture settings.
  bool PreLoadUIRes();
  /// The engine log's lines reach the console (SysLogHandler) / no longer do. The host log's info and
  /// warning lines reach it from PreLoadUIRes on, whatever Register says.
  void Register();
  void UnRegister();
  /// The heartbeat's step, every fixed step; does its work at most ten times a second.
  void Update();

  // ---- the host log and the engine log
  void log(const std::string& message) override;
  void logWarning(const std::string& message) override;
  void log(const std::string& message, const std::string& stackTrace, velmar::LogType type);
  void SysLogHandler(const std::string& message, const std::string& stackTrace, velmar::LogType type);

  /// The UI exists and the window is shown: the profiler records only then.
  [[nodiscard]] bool canProfiler() const;

  // ---- UI handlers
  void OnShowPanels();
  void OnHidePanels();
  void OnTabChange(int32_t t);
  void OnMemDump();
  void OnResetProfiler();
  void OnProfilerLevel(float v);
  void OnCanDrag(bool b);
  void onConfirmPsw();
  void onCancelPsw();

  // ---- helpers
  /// "\n<size=14>[h:m:s.ms]</size>" and the message in red (errors, asserts, exceptions), yellow
  /// (warnings) or white; the time is local, the numbers without leading zeros.
  [[nodiscard]] static std::string formatLog(const std::string& message, velmar::LogType type);
  /// The same at a given local time (hour, minute, second, millisecond).
  [[nodiscard]] static std::string formatLog(const std::string& message, velmar::LogType type, int hour, int minute,
                                             int second, int millisecond);
  /// Appends to the last chunk while it stays under MaxOneLogLen, else starts a chunk (dropping the
  /// oldest beyond MaxLogsCnt). Caller holds `locker`.
  void PushLog(const std::string& text);
  /// Errors, asserts and exceptions go to the error chunk while errorTimes lasts. Caller holds `locker`.
  void PushErrLog(velmar::LogType type, const std::string& text);
  /// Copies the shown tab's chunks into its panel when they changed. Caller holds `locker`.
  void SetLogContents(int32_t type);
  void SetProfilerContent(const std::optional<std::string>& s);
  void SetPanelsCanDrag(bool b);
  /// The unlock gesture, from the heartbeat while the window is hidden.
  void ShowFrameByPassword();
  /// The number of touches when every one of them moves, else 0.
  [[nodiscard]] static int32_t getTouchCount();

  /// The password given as a setting is usable (the console can be unlocked).
  [[nodiscard]] bool unlockable() const noexcept { return !psw.empty() && !touchpsw.empty(); }
  /// Destroys the console UI and returns to a console that was never made: the end of a run in a
  /// process that may run again (tests), never during one.
  static void Dispose();

 private:
  friend class Singleton<OutPutPanel>;
  OutPutPanel();
  velmar::SceneObject* Element(const char* name) const;
  void ShowElement(const char* name, bool show) const;
  void ShowTabPanels();

  std::optional<velmar::Log::ReceiverId> receiver_;
};

}  // namespace game
