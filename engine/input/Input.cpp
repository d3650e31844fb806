#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <string>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"

namespace velmar {

namespace {

constexpr int32_t kMouseButtons = 7;

struct QueuedEvent {
  enum class Kind { Touch, MouseMove, MouseButton, Key, Text } kind;
  int32_t id = 0;  // finger, button or key code
  TouchPhase phase = TouchPhase::Began;
  bool down = false;
  Vector2 position;
  bool hasPosition = true;
  std::string text;  // Kind::Text
};

struct TouchSlot {
  Touch touch;
  double lastChange = 0;
};

struct InputState {
  std::vector<TouchSlot> slots;
  std::vector<Touch> touches;  // this frame's view of `slots`
  Vector2 mouse;
  std::array<bool, kMouseButtons> held{}, down{}, up{};
  std::unordered_set<int32_t> keysHeld, keysDown, keysUp;
  std::string inputString;
  std::vector<KeyboardEvent> keyboard;
  std::vector<QueuedEvent> queue;
  std::unique_ptr<InputScript> script;
};

InputState& S() {
  static InputState s;
  return s;
}

bool ValidButton(int32_t b) noexcept { return b >= 0 && b < kMouseButtons; }

// The channel an event belongs to: once one of its events waits for the next frame, all later ones must
// wait too, or their order would change.
int64_t ChannelOf(const QueuedEvent& e) {
  switch (e.kind) {
    case QueuedEvent::Kind::Touch:
      return (int64_t{1} << 40) + e.id;
    case QueuedEvent::Kind::MouseMove:
    case QueuedEvent::Kind::MouseButton:
      return int64_t{2} << 40;
    case QueuedEvent::Kind::Key:
      return (int64_t{3} << 40) + e.id;
    case QueuedEvent::Kind::Text:
      return int64_t{4} << 40;
  }
  return 0;
}

TouchSlot* FindSlot(InputState& s, int32_t fingerId) {
  for (TouchSlot& t : s.slots) {
    if (t.touch.fingerId == fingerId) return &t;
  }
  return nullptr;
}

bool IsEdge(TouchPhase p) { return p == TouchPhase::Began || p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// Applies one event; false when it must wait for the next frame.
bool Apply(InputState& s, const QueuedEvent& e, double now) {
  switch (e.kind) {
    case QueuedEvent::Kind::Touch: {
      TouchSlot* slot = FindSlot(s, e.id);
      if (slot && IsEdge(slot->touch.phase)) return false;  // this finger already had its edge this frame
      if (!slot) {
        if (e.phase != TouchPhase::Began) return true;  // a finger that is not down: nothing to move or lift
        TouchSlot fresh;
        fresh.touch.fingerId = e.id;
        fresh.touch.position = fresh.touch.rawPosition = e.position;
        fresh.touch.phase = TouchPhase::Began;
        fresh.lastChange = now;
        s.slots.push_back(fresh);
        return true;
      }
      Touch& t = slot->touch;
      const Vector2 to = e.hasPosition ? e.position : t.position;
      t.deltaPosition += to - t.position;
      if (!(to == t.position)) t.deltaTime = static_cast<float>(now - slot->lastChange);
      t.position = to;
      switch (e.phase) {
        case TouchPhase::Began:
        case TouchPhase::Moved:
          if (t.deltaPosition.sqrMagnitude() > 0) t.phase = TouchPhase::Moved;
          break;
        case TouchPhase::Stationary:
          break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
          t.phase = e.phase;
          t.deltaTime = static_cast<float>(now - slot->lastChange);
          break;
      }
      if (t.phase != TouchPhase::Stationary) slot->lastChange = now;
      return true;
    }
    case QueuedEvent::Kind::MouseMove:
      s.mouse = e.position;
      return true;
    case QueuedEvent::Kind::MouseButton: {
      const auto b = static_cast<size_t>(e.id);
      if (s.down[b] || s.up[b]) return false;
      if (e.down == s.held[b]) return true;  // already in that state
      s.held[b] = e.down;
      (e.down ? s.down : s.up)[b] = true;
      return true;
    }
    case QueuedEvent::Kind::Key: {
      if (s.keysDown.contains(e.id) || s.keysUp.contains(e.id)) return false;
      if (e.down == s.keysHeld.contains(e.id)) return true;
      if (e.down) {
        s.keysHeld.insert(e.id);
        s.keysDown.insert(e.id);
        s.keyboard.push_back({static_cast<KeyCode>(e.id), {}});
      } else {
        s.keysHeld.erase(e.id);
        s.keysUp.insert(e.id);
      }
      return true;
    }
    case QueuedEvent::Kind::Text:
      s.inputString += e.text;
      s.keyboard.push_back({KeyCode::None, e.text});
      return true;
  }
  return true;
}

std::optional<KeyCode> NamedKey(std::string_view name) {
  std::optional<KeyCode> k = KeyCodeFromName(name);
  if (!k) Log::Error("Input Key named: " + std::string(name) + " is unknown");
  return k;
}

}  // namespace

int32_t Input::touchCount() noexcept { return static_cast<int32_t>(S().touches.size()); }

Touch Input::GetTouch(int32_t index) noexcept {
  const auto& t = S().touches;
  if (index < 0 || index >= static_cast<int32_t>(t.size())) return Touch{};
  return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() noexcept { return S().touches; }

Vector3 Input::mousePosition() noexcept { return S().mouse; }
bool Input::GetMouseButton(int32_t b) noexcept { return ValidButton(b) && S().held[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int32_t b) noexcept { return ValidButton(b) && S().down[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int32_t b) noexcept { return ValidButton(b) && S().up[static_cast<size_t>(b)]; }

// Mouse buttons are keys too (Mouse0 …), as game code asks for them either way.
bool Input::GetKey(KeyCode key) noexcept {
  const auto k = static_cast<int32_t>(key);
  if (k >= static_cast<int32_t>(KeyCode::Mouse0) && k <= static_cast<int32_t>(KeyCode::Mouse6)) {
    return GetMouseButton(k - static_cast<int32_t>(KeyCode::Mouse0));
  }
  return S().keysHeld.contains(k);
}
bool Input::GetKeyDown(KeyCode key) noexcept {
  const auto k = static_cast<int32_t>(key);
  if (k >= static_cast<int32_t>(KeyCode::Mouse0) && k <= static_cast<int32_t>(KeyCode::Mouse6)) {
    return GetMouseButtonDown(k - static_cast<int32_t>(KeyCode::Mouse0));
  }
  return S().keysDown.contains(k);
}
bool Input::GetKeyUp(KeyCode key) noexcept {
  const auto k = static_cast<int32_t>(key);
  if (k >= static_cast<int32_t>(KeyCode::Mouse0) && k <= static_cast<int32_t>(KeyCode::Mouse6)) {
    return GetMouseButtonUp(k - static_cast<int32_t>(KeyCode::Mouse0));
  }
  return S().keysUp.contains(k);
}

bool Input::GetKey(std::string_view name) {
  auto k = NamedKey(name);
  return k && GetKey(*k);
}
bool Input::GetKeyDown(std::string_view name) {
  auto k = NamedKey(name);
  return k && GetKeyDown(*k);
}
bool Input::GetKeyUp(std::string_view name) {
  auto k = NamedKey(name);
  return k && GetKeyUp(*k);
}

const std::string& Input::inputString() noexcept { return S().inputString; }
const std::vector<KeyboardEvent>& Input::keyboardEvents() noexcept { return S().keyboard; }

bool Input::anyKey() noexcept {
  const InputState& s = S();
  return !s.keysHeld.empty() || std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; });
}

bool Input::anyKeyDown() noexcept {
  const InputState& s = S();
  return !s.keysDown.empty() || std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; });
}

void Input::QueueTouch(int32_t fingerId, TouchPhase phase, Vector2 position) {
  S().queue.push_back({QueuedEvent::Kind::Touch, fingerId, phase, false, position});
}

void Input::QueueTouch(int32_t fingerId, TouchPhase phase) {
  S().queue.push_back({QueuedEvent::Kind::Touch, fingerId, phase, false, {}, false});
}

void Input::QueueMouseMove(Vector2 position) {
  S().queue.push_back({QueuedEvent::Kind::MouseMove, 0, TouchPhase::Began, false, position});
}

void Input::QueueMouseButton(int32_t button, bool down) {
  assert(ValidButton(button) && "mouse buttons are 0 … 6");
  if (!ValidButton(button)) return;
  S().queue.push_back({QueuedEvent::Kind::MouseButton, button, TouchPhase::Began, down, {}});
}

void Input::QueueKey(KeyCode key, bool down) {
  if (key == KeyCode::None) return;
  S().queue.push_back({QueuedEvent::Kind::Key, static_cast<int32_t>(key), TouchPhase::Began, down, {}});
}

void Input::QueueText(std::string utf8) {
  if (utf8.empty()) return;
  QueuedEvent e{QueuedEvent::Kind::Text, 0, TouchPhase::Began, false, {}, false};
  e.text = std::move(utf8);
  S().queue.push_back(std::move(e));
}

void Input::SetScript(std::unique_ptr<InputScript> script) { S().script = std::move(script); }
InputScript* Input::script() noexcept { return S().script.get(); }

std::string Input::PlayScriptFile(const std::string& path) {
  auto script = std::make_unique<InputScript>();
  if (std::string err = InputScript::Load(path, *script); !err.empty()) return err;
  SetScript(std::move(script));
  return {};
}

void Input::ScriptsStarted(double now) {
  InputScript* script = S().script.get();
  if (!script) return;
  script->ScriptsStarted(now);
  if (script->fromScripts() || script->played() == 0) return;
  const InputScript::Event& first = script->events().front();
  Log::Warning("input file: " + std::to_string(script->played()) +
               " events were due before the scripts started (the first on line " + std::to_string(first.line) +
               "); a first line {\"from\": \"scripts\"} counts the times from the scripts' start");
}

void Input::Update(double now) {
  InputState& s = S();
  // Last frame's state turns into this frame's starting point.
  std::erase_if(s.slots, [](const TouchSlot& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  for (TouchSlot& t : s.slots) {
    t.touch.phase = TouchPhase::Stationary;
    t.touch.deltaPosition = Vector2::zero();
  }
  s.down.fill(false);
  s.up.fill(false);
  s.keysDown.clear();
  s.keysUp.clear();
  s.inputString.clear();
  s.keyboard.clear();

  if (s.script) s.script->Pump(now);

  std::vector<QueuedEvent> waiting;
  std::unordered_set<int64_t> blocked;
  std::vector<QueuedEvent> queue;
  queue.swap(s.queue);
  bool keyWaits = false;  // typed text keeps its place after a key that waits
  for (const QueuedEvent& e : queue) {
    const int64_t channel = ChannelOf(e);
    const bool afterWaitingKey = e.kind == QueuedEvent::Kind::Text && keyWaits;
    if (afterWaitingKey || blocked.contains(channel) || !Apply(s, e, now)) {
      if (e.kind == QueuedEvent::Kind::Key) keyWaits = true;
      blocked.insert(channel);
      waiting.push_back(e);
    }
  }
  // Events queued while applying (none today) would come after the waiting ones.
  waiting.insert(waiting.end(), s.queue.begin(), s.queue.end());
  s.queue = std::move(waiting);

  s.touches.clear();
  for (const TouchSlot& t : s.slots) s.touches.push_back(t.touch);
}

void Input::Reset() { S() = InputState{}; }

}  // namespace velmar
