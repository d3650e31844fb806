/*
 * Runs the debug console: log lines are formatted into text chunks under a lock, and a timed
 * heartbeat copies them into the panels of the open window. PreLoadUIRes must succeed first; until
 * it sets inited, ordinary lines and warnings go to the engine log and Update does nothing. While
 * the window is hidden the heartbeat reads the unlock gesture instead: gesture, then password,
 * then the button that opens the window. The chunks, loggerDirty and errorTimes are shared state
 * behind locker. Dispose takes everything down, after which PreLoadUIRes can build it again.
 */
#include "host/ui/OutPutPanel.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "host/base/Invoker.h"
#include "host/base/Profiler.h"
#include "host/base/Settings.h"
#include "host/script/BindObjectsMgr.h"
#include "host/ui/OutPutPanelWidgets.h"
#include "host/ui/UIClickListener.h"

namespace game {

namespace {

// The order is the tab number: 0 shows logs, 1 errlogs and 2 the profiler dump. SetLogContents,
// SetProfilerContent and ShowTabPanels index panels by it.
constexpr const char* kPanelNames[] = {"logPanel", "errlogPanel", "profilerPanel"};

bool IsErrorType(velmar::LogType type) {
  return type == velmar::LogType::Error || type == velmar::LogType::Assert || type == velmar::LogType::Exception;
}

}  // namespace

OutPutPanel::OutPutPanel() : showpswtime(velmar::Time::realtimeSinceStartup()) {}

// Gives null both for a missing element and for a mapper already destroyed, so callers need one
// test.
velmar::SceneObject* OutPutPanel::Element(const char* name) const {
  if (velmar::VelmarObject::IsNull(elems.Get())) return nullptr;
  velmar::SceneObject* go = elems->GetElement(name);
  return velmar::VelmarObject::IsNull(go) ? nullptr : go;
}

void OutPutPanel::ShowElement(const char* name, bool show) const {
  if (velmar::SceneObject* go = Element(name)) go->SetActive(show);
}

bool OutPutPanel::PreLoadUIRes() {
  if (inited) return true;
  velmar::Ref<velmar::Template> t = velmar::Resources::Load(kTemplateName);
  if (!t) {
    // A game may ship no console: it runs without one.
    velmar::Log::Message("调试控制台：没有找到模板 outputPanel，控制台不可用");
    return false;
  }
  std::string error;
  velmar::Ref<velmar::SceneObject> copy = velmar::Instantiate(*t, nullptr, false, &error);
  if (!copy) {
    velmar::Log::Error("调试控制台：模板 outputPanel 无法实例化：" + error);
    return false;
  }
  copy->SetName(std::string(kTemplateName));
  copy->DontDestroyOnLoad();
  // A required part that is missing throws, so the one handler below can undo a half-built console
  // and a later call can start over.
  try {
    velmar::SceneObject* top = velmar::SceneObject::Find("/outputPanel");
    elems = velmar::Ref<ElementsMapper>(top ? top->GetComponent<ElementsMapper>() : nullptr);
    if (!elems) throw std::invalid_argument("no ElementsMapper on /outputPanel");
    velmar::SceneObject* tabsObject = Element("tabs");
    tabs = velmar::Ref<ActiveToggleGroup>(tabsObject ? tabsObject->GetComponent<ActiveToggleGroup>() : nullptr);
    frame = velmar::Ref<velmar::SceneObject>(Element("frame"));
    if (!tabs || !frame) throw std::invalid_argument("no \"tabs\" or \"frame\"");
    // Built aside and moved in whole: a missing panel leaves the member untouched, and the move
    // keeps the elements at their addresses, which their delayed calls depend on.
    std::vector<OneOutputPanel> made;
    for (const char* name : kPanelNames) {
      velmar::SceneObject* panel = Element(name);
      if (!panel) throw std::invalid_argument(std::string("no \"") + name + "\"");
      made.emplace_back(panel);
    }
    panels = std::move(made);

    auto button = [this](const char* name, void (OutPutPanel::*handler)()) {
      velmar::SceneObject* go = Element(name);
      auto* b = go ? go->GetComponent<velmar::Button>() : nullptr;
      if (!b) throw std::invalid_argument(std::string("no button \"") + name + "\"");
      b->onClick().AddListener([this, handler] { (this->*handler)(); });
    };
    button("btnShow", &OutPutPanel::OnShowPanels);
    button("btnHide", &OutPutPanel::OnHidePanels);
    button("btnDumpMem", &OutPutPanel::OnMemDump);
    button("btnResetProfiler", &OutPutPanel::OnResetProfiler);
    button("btnConfirm", &OutPutPanel::onConfirmPsw);
    console_widgets::OnSlider(Element("profilerLevel"), [this](float v) { OnProfilerLevel(v); });
    console_widgets::OnToggle(Element("canDrag"), [this](bool b) { OnCanDrag(b); });
    velmar::SceneObject* pswpanel = Element("pswpanel");
    if (!pswpanel || !Element("psw")) throw std::invalid_argument("no \"pswpanel\" or \"psw\"");
    UIClickListener::Get(pswpanel)->onClick = [this] { onCancelPsw(); };
    tabs->onValueChanged = [this](int32_t t) { OnTabChange(t); };
    tabs->SetSelected(tabType);
  } catch (const std::exception& e) {
    velmar::Log::Error(std::string("调试控制台：模板 outputPanel 不完整：") + e.what());
    panels.clear();
    velmar::SceneObject::Destroy(copy.Get());
    elems = nullptr;
    tabs = nullptr;
    frame = nullptr;
    return false;
  }
  {
    std::lock_guard lock(locker);
    // One empty chunk each, so the first refresh has an element 0 to write and replaces whatever
    // text the template carried.
    logs.emplace_back();
    errlogs.emplace_back();
  }
  console_widgets::SetToggle(Element("canDrag"), canDrag);
  SetPanelsCanDrag(canDrag);
  ShowTabPanels();
  ShowElement("pswpanel", false);
  frame->SetActive(false);
  ShowElement("btnShow", false);
  pswok = false;
  psw = Settings::Get(kPasswordSetting);
  touchpsw = Settings::ParseGesture(Settings::Get(kGestureSetting));
  // Must be as long as the gesture, because ShowFrameByPassword writes into it by position and
  // then compares the two whole.
  inputPassword.assign(touchpsw.size(), 0);
  inputPos = 0;
  // Set before the console is hooked in, since log() sends lines on to the engine log while this
  // is false.
  inited = true;
  Log::SetConsole(this);
  // Ties profiling to the window: the answer is yes only while the frame is active.
  Profiler::SetCanProfile([] { return ins().canProfiler(); });
  // Said once, so that a build without the settings knows why the gesture does nothing (a locked
  // console is a normal build, so no warning). The values themselves are never written anywhere.
  if (psw.empty()) {
    Log::log("调试控制台没有设置密码（consolePassword），无法解锁");
  } else if (touchpsw.empty()) {
    Log::log("调试控制台没有有效的解锁手势（consoleGesture，三个手指数，如 3,2,4），无法解锁");
  }
  return true;
}

void OutPutPanel::Register() {
  // A second registration would put every engine line into the console twice.
  if (receiver_) return;
  receiver_ = velmar::Log::AddReceiver([this](const std::string& message, const std::string& stackTrace,
                                              velmar::LogType type) { SysLogHandler(message, stackTrace, type); });
}

void OutPutPanel::UnRegister() {
  if (!receiver_) return;
  velmar::Log::RemoveReceiver(*receiver_);
  receiver_.reset();
}

// ---- logging -----------------------------------------------------------------------------

void OutPutPanel::log(const std::string& message) {
  log(message, std::string(), velmar::LogType::Log);
  // The console replaces the engine log for host-log lines; a terminal still sees them.
  if (inited) velmar::Log::Echo(velmar::LogType::Log, message);
}

void OutPutPanel::logWarning(const std::string& message) {
  log(message, std::string(), velmar::LogType::Warning);
  if (inited) velmar::Log::Echo(velmar::LogType::Warning, message);
}

void OutPutPanel::log(const std::string& message, const std::string& /*stackTrace*/, velmar::LogType type) {
  if (!inited) {
    if (type == velmar::LogType::Warning) velmar::Log::Warning(message);
    if (type == velmar::LogType::Log) velmar::Log::Message(message);
    return;
  }
  std::lock_guard lock(locker);
  // Formatted under the lock, so the time stamps are taken in the order in which the lines are
  // stored.
  const std::string text = formatLog(message, type);
  PushLog(text);
  PushErrLog(type, text);
  loggerDirty = true;
}

void OutPutPanel::SysLogHandler(const std::string& message, const std::string& stackTrace, velmar::LogType type) {
  // Before the UI exists `log` would write the line back into the engine log, and so to here again.
  if (!inited) return;
  log(message, stackTrace, type);
}

std::string OutPutPanel::formatLog(const std::string& message, velmar::LogType type) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // Fills the caller's own struct, unlike localtime, whose shared buffer another thread could
  // overwrite.
  localtime_r(&seconds, &local);
  // The remainder is the part within the current second: 1700000000123 gives 123.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return formatLog(message, type, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
}

std::string OutPutPanel::formatLog(const std::string& message, velmar::LogType type, int hour, int minute, int second,
                                   int millisecond) {
  // Each entry brings its own leading line break, so the Push methods can append it to a chunk as
  // it is.
  const std::string prefix = velmar::Format("\n<size=14>[{0}:{1}:{2}.{3}]</size>", hour, minute, second, millisecond);
  const char* format = IsErrorType(type)                  ? "{0}<color=red>{1}</color>"
                       : type == velmar::LogType::Warning ? "{0}<color=yellow>{1}</color>"
                                                          : "{0}<color=white>{1}</color>";
  return velmar::Format(format, prefix, message);
}

void OutPutPanel::PushLog(const std::string& text) {
  if (logs.empty()) logs.emplace_back();
  // A line is never split: it joins the last chunk only if the sum stays below MaxOneLogLen bytes,
  // and otherwise opens a new one, even if it is longer than the limit by itself.
  if (logs.back().size() + text.size() < static_cast<size_t>(MaxOneLogLen)) {
    logs.back() += text;
    return;
  }
  // Dropping the oldest chunk moves the others down one index, so SetLogContents rewrites all
  // elements rather than just the last.
  if (logs.size() >= static_cast<size_t>(MaxLogsCnt)) logs.erase(logs.begin());
  logs.push_back(text);
}

void OutPutPanel::PushErrLog(velmar::LogType type, const std::string& text) {
  if (!IsErrorType(type)) return;
  // Keeps the first errors, all in chunk 0. Starting from 3, three errors are stored while the
  // count falls to 0; the fourth is skipped, and the count goes to -1 and is set back to 0.
  if (errorTimes-- > 0) {
    if (errlogs.empty()) errlogs.emplace_back();
    errlogs[0] += text;
  }
  // Never below zero again: a long run of errors must not wrap the count around.
  if (errorTimes < 0) errorTimes = 0;
}

// ---- the heartbeat ---------------------------------------------------------------------------

void OutPutPanel::Update() {
  // A script may destroy what it finds of the console; the console then stays quiet.
  if (!inited || velmar::VelmarObject::IsNull(frame.Get()) || !intervalChecker.check()) return;
  // A hidden window spends its heartbeat on the gesture, so finger counts are sampled at that rate
  // and not every frame.
  if (!frame->activeSelf()) {
    ShowFrameByPassword();
    return;
  }
  // Needs no lock, as the dump does not touch the log buffers.
  if (tabType == static_cast<int32_t>(PanelType::PROFILER)) {
    SetProfilerContent(Profiler::ins().Dump());
    return;
  }
  std::lock_guard lock(locker);
  SetLogContents(tabType);
}

void OutPutPanel::SetLogContents(int32_t type) {
  // The caller must hold locker, as this reads the buffers and the flag. With nothing new it
  // returns early, which spares the layout rebuild.
  if (!loggerDirty || type < 0 || type >= static_cast<int32_t>(panels.size())) return;
  const std::vector<std::string>& list = type == 0 ? logs : errlogs;
  for (size_t i = 0; i < list.size(); ++i) {
    // Follows the newest line only while hand scrolling is off; otherwise the view would jump away
    // from what is being read.
    panels[static_cast<size_t>(type)].SetContent(static_cast<int32_t>(i), list[i], !canDrag);
  }
  loggerDirty = false;
}

void OutPutPanel::SetProfilerContent(const std::optional<std::string>& s) {
  // Without a value the previous dump stays on screen.
  if (s && panels.size() > 2) panels[2].SetContent(0, *s, false);
}

void OutPutPanel::SetPanelsCanDrag(bool b) {
  canDrag = b;
  for (OneOutputPanel& p : panels) p.SetCanDrag(b);
}

bool OutPutPanel::canProfiler() const {
  return inited && !velmar::VelmarObject::IsNull(frame.Get()) && frame->activeSelf();
}

// ---- the unlock gesture and the password ------------------------------------------------------

int32_t OutPutPanel::getTouchCount() {
  const std::vector<velmar::Touch>& touches = velmar::Input::touches();
  for (const velmar::Touch& t : touches) {
    // One finger that rests, lands or lifts makes the whole count 0: of three touches, two moving
    // and one stationary give 0, not 2.
    if (t.phase != velmar::TouchPhase::Moved) return 0;
  }
  return static_cast<int32_t>(touches.size());
}

void OutPutPanel::ShowFrameByPassword() {
  // Without both settings there is nothing to unlock with; an empty password must never match.
  if (pswok || !unlockable()) return;
  const int32_t c = getTouchCount();
  // Only a change of count is a step, so a held count enters once. Samples 3, 3, 0, 2, 4 are read
  // as 3, 2, 4.
  if (c == lastCount) return;
  lastCount = c;
  // Zero is no step, but it has been stored in lastCount, so the same number of fingers can be
  // entered twice in a row.
  if (c == 0) return;
  const float now = velmar::Time::realtimeSinceStartup();
  // Too long a pause drops the steps so far, and this count becomes the first of a new try.
  if (now - lastInputTime > kGesturePause) inputPos = 0;
  inputPassword[static_cast<size_t>(inputPos)] = c;
  ++inputPos;
  lastInputTime = now;
  if (inputPos < static_cast<int32_t>(touchpsw.size())) return;
  // Back to the start whether or not it matches, which keeps inputPos inside the buffer. Tries do
  // not overlap: for 3, 2, 4 the input 1, 3, 2, 4 fails at the third step, and the 4 opens the
  // next try.
  inputPos = 0;
  if (inputPassword != touchpsw) return;
  ShowElement("pswpanel", true);
  // Starts the grace time during which onCancelPsw ignores clicks.
  showpswtime = now;
}

void OutPutPanel::onConfirmPsw() {
  velmar::SceneObject* field = Element("psw");
  const std::string entered = console_widgets::InputText(field);
  // Ordinal: byte for byte, no case or culture folding.
  if (!psw.empty() && entered == psw) {
    // Also ends the gesture reading, since ShowFrameByPassword returns at once from now on. The
    // window itself opens only through the button.
    pswok = true;
    ShowElement("btnShow", true);
  }
  // The entry is gone either way: nobody reads it off the field later.
  console_widgets::SetInputText(field, std::string());
  ShowElement("pswpanel", false);
}

void OutPutPanel::onCancelPsw() {
  // A click soon after the panel appears is ignored, so a finger left over from the gesture does
  // not close it again.
  if (velmar::Time::realtimeSinceStartup() - showpswtime > kPanelGrace) ShowElement("pswpanel", false);
}

// ---- other handlers ------------------------------------------------------------------------------

void OutPutPanel::OnShowPanels() {
  if (velmar::VelmarObject::IsNull(frame.Get())) return;
  frame->SetActive(true);
  // Sections left open while the window was hidden are forgotten: recording starts at the top.
  Profiler::ins().curNode = Profiler::ins().root.get();
  Profiler::ConnectSamples(true);
  std::lock_guard lock(locker);
  // Makes the next heartbeat on a log tab write the lines that arrived while the window was
  // hidden.
  loggerDirty = true;
}

void OutPutPanel::OnHidePanels() {
  if (velmar::VelmarObject::IsNull(frame.Get())) return;
  frame->SetActive(false);
  Profiler::ConnectSamples(false);
}

void OutPutPanel::ShowTabPanels() {
  for (size_t i = 0; i < panels.size(); ++i) {
    velmar::ScrollView* view = panels[i].scrollView();
    // The scroll view's object sits above the panel, so switching it takes the whole view along; a
    // panel without one is switched itself.
    velmar::SceneObject* shown = view ? view->sceneObject() : panels[i].go.Get();
    shown->SetActive(static_cast<int32_t>(i) == tabType);
  }
}

void OutPutPanel::OnTabChange(int32_t t) {
  tabType = t;
  ShowTabPanels();
  if (t == 0 || t == 1) {
    std::lock_guard lock(locker);
    // Both log tabs share this flag and the other tab's refresh may have cleared it, so it is
    // raised again to fill the new tab now. The profiler tab waits for the next heartbeat.
    loggerDirty = true;
    SetLogContents(t);
  }
}

// Goes through log(), so the dump appears as an ordinary entry in the log tab.
void OutPutPanel::OnMemDump() { log(BindObjectsMgr::Dump()); }

void OutPutPanel::OnResetProfiler() { Profiler::ins().Reset(); }

// The cast cuts the fraction off: 2.9 becomes level 2.
void OutPutPanel::OnProfilerLevel(float v) { Profiler::ins().SetLevel(static_cast<int32_t>(v)); }

void OutPutPanel::OnCanDrag(bool b) { SetPanelsCanDrag(b); }

void OutPutPanel::Dispose() {
  OutPutPanel& p = ins();
  // The sources of lines and samples are unhooked first, so they do not feed a console that is
  // being taken apart.
  p.UnRegister();
  Log::SetConsole(nullptr);
  Profiler::SetCanProfile(nullptr);
  Profiler::ConnectSamples(false);
  for (OneOutputPanel& panel : p.panels) {
    // Pending calls point at the panels, so they are cancelled before panels is cleared below.
    if (!velmar::VelmarObject::IsNull(panel.go.Get())) Invoker::EndInvoke(panel.go.Get(), std::nullopt);
  }
  if (!velmar::VelmarObject::IsNull(p.elems.Get()) && p.elems->sceneObject())
    velmar::SceneObject::DestroyImmediate(p.elems->sceneObject());
  p.panels.clear();
  p.elems = nullptr;
  p.frame = nullptr;
  p.tabs = nullptr;
  p.inited = false;
  p.tabType = 0;
  p.canDrag = false;
  {
    // Takes the lock because a line may still be on its way into the buffers from another thread.
    std::lock_guard lock(p.locker);
    p.logs.clear();
    p.errlogs.clear();
    // Gives the next console a new allowance of three stored errors.
    p.errorTimes = 3;
    p.loggerDirty = false;
  }
  p.pswok = true;
  p.intervalChecker = IntervalChecker(0.1f);
  p.psw.clear();
  p.touchpsw.clear();
  p.inputPassword.clear();
  p.inputPos = 0;
  p.lastInputTime = 0;
  p.lastCount = 0;
  p.showpswtime = velmar::Time::realtimeSinceStartup();
}

}  // namespace game
