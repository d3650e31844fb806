#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/input/Input.h"

namespace velmar {

namespace {

using Json = nlohmann::json;

struct LineError {
  std::string what;
};

double Number(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) throw LineError{std::string("missing \"") + key + "\""};
  if (!it->is_number()) throw LineError{std::string("\"") + key + "\" must be a number"};
  double v = it->get<double>();
  if (!std::isfinite(v)) throw LineError{std::string("\"") + key + "\" must be finite"};
  return v;
}

int32_t Integer(const Json& obj, const char* key) {
  double v = Number(obj, key);
  if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) {
    throw LineError{std::string("\"") + key + "\" must be an integer"};
  }
  return static_cast<int32_t>(v);
}

std::optional<std::string> OptionalString(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) return std::nullopt;
  if (!it->is_string()) throw LineError{std::string("\"") + key + "\" must be a string"};
  return it->get<std::string>();
}

std::optional<Vector2> Position(const Json& obj, bool required) {
  const bool hasX = obj.contains("x"), hasY = obj.contains("y");
  if (!hasX && !hasY && !required) return std::nullopt;
  return Vector2{static_cast<float>(Number(obj, "x")), static_cast<float>(Number(obj, "y"))};
}

InputScript::Event ParseLine(std::string_view line) {
  Json obj = Json::parse(line, nullptr, false);
  if (obj.is_discarded()) throw LineError{"not valid JSON"};
  if (!obj.is_object()) throw LineError{"not a JSON object"};
  InputScript::Event e;
  e.t = Number(obj, "t");
  if (e.t < 0) throw LineError{"\"t\" must not be negative"};
  const int kinds = static_cast<int>(obj.contains("touch")) + static_cast<int>(obj.contains("mouse")) +
                    static_cast<int>(obj.contains("key")) + static_cast<int>(obj.contains("text"));
  if (kinds != 1) throw LineError{"needs exactly one of \"touch\", \"mouse\", \"key\" or \"text\""};
  std::optional<std::string> phase = OptionalString(obj, "phase");

  if (obj.contains("touch")) {
    e.kind = InputScript::Event::Kind::Touch;
    e.id = Integer(obj, "touch");
    if (!phase) throw LineError{"missing \"phase\""};
    static constexpr std::pair<std::string_view, TouchPhase> kPhases[] = {
        {"began", TouchPhase::Began}, {"moved", TouchPhase::Moved},       {"stationary", TouchPhase::Stationary},
        {"ended", TouchPhase::Ended}, {"canceled", TouchPhase::Canceled}, {"cancelled", TouchPhase::Canceled}};
    auto it = std::find_if(std::begin(kPhases), std::end(kPhases), [&](const auto& p) { return p.first == *phase; });
    if (it == std::end(kPhases)) throw LineError{"unknown touch phase \"" + *phase + "\""};
    e.phase = it->second;
    e.position = Position(obj, e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved);
    return e;
  }
  if (obj.contains("mouse")) {
    e.kind = InputScript::Event::Kind::Mouse;
    e.id = Integer(obj, "mouse");
    if (e.id < 0 || e.id > 6) throw LineError{"mouse button must be 0 … 6"};
    if (!phase) throw LineError{"missing \"phase\""};
    if (*phase == "down") {
      e.action = InputScript::Event::Action::Down;
    } else if (*phase == "up") {
      e.action = InputScript::Event::Action::Up;
    } else if (*phase == "move") {
      e.action = InputScript::Event::Action::Move;
    } else {
      throw LineError{"unknown mouse phase \"" + *phase + "\""};
    }
    e.position = Position(obj, e.action == InputScript::Event::Action::Move);
    return e;
  }
  if (obj.contains("text")) {
    e.kind = InputScript::Event::Kind::Text;
    const Json& text = obj["text"];
    if (!text.is_string() || text.get<std::string>().empty()) throw LineError{"\"text\" must be a non-empty string"};
    e.text = text.get<std::string>();
    return e;
  }
  e.kind = InputScript::Event::Kind::Key;
  const Json& key = obj["key"];
  if (key.is_string()) {
    std::optional<KeyCode> code = KeyCodeFromName(key.get<std::string>());
    if (!code) throw LineError{"unknown key \"" + key.get<std::string>() + "\""};
    e.key = *code;
  } else if (key.is_number_integer() && key.get<int64_t>() > 0 && key.get<int64_t>() < 1000) {
    e.key = static_cast<KeyCode>(key.get<int32_t>());
  } else {
    throw LineError{"\"key\" must be a key name or a key code"};
  }
  if (!phase || *phase == "press") {
    e.action = InputScript::Event::Action::Press;
  } else if (*phase == "down") {
    e.action = InputScript::Event::Action::Down;
  } else if (*phase == "up") {
    e.action = InputScript::Event::Action::Up;
  } else {
    throw LineError{"unknown key phase \"" + *phase + "\""};
  }
  return e;
}

// A line that says where the times count from ({"from": "scripts"} or "program"), or nullopt for an event.
std::optional<bool> FromScriptsLine(std::string_view line) {
  Json obj = Json::parse(line, nullptr, false);
  if (!obj.is_object() || !obj.contains("from")) return std::nullopt;
  if (obj.size() != 1) throw LineError{"a \"from\" line holds nothing else"};
  const std::optional<std::string> from = OptionalString(obj, "from");
  if (from == "scripts") return true;
  if (from == "program") return false;
  throw LineError{"\"from\" is \"program\" or \"scripts\""};
}

}  // namespace

std::string InputScript::Parse(std::string_view text, InputScript& out) {
  std::vector<Event> events;
  bool fromScripts = false, sawFrom = false;
  int32_t lineNo = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    try {
      if (std::optional<bool> from = FromScriptsLine(line)) {
        if (sawFrom || !events.empty()) throw LineError{"\"from\" comes once, before the first event"};
        fromScripts = *from;
        sawFrom = true;
        continue;
      }
      Event e = ParseLine(line);
      e.line = lineNo;
      events.push_back(e);
    } catch (const LineError& err) {
      return "line " + std::to_string(lineNo) + ": " + err.what;
    }
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
  out.events_ = std::move(events);
  out.next_ = 0;
  out.fromScripts_ = fromScripts;
  out.origin_.reset();
  return {};
}

std::string InputScript::Load(const std::string& path, InputScript& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return "cannot read " + path;
  return Parse(text.str(), out);
}

void InputScript::ScriptsStarted(double now) noexcept {
  if (fromScripts_ && !origin_) origin_ = now;
}

size_t InputScript::Pump(double now) {
  if (fromScripts_) {
    if (!origin_) return 0;
    now -= *origin_;
  }
  size_t played = 0;
  // A tiny tolerance so that "t": 0.1 is due in the frame whose clock reads 0.1 after float steps.
  while (next_ < events_.size() && events_[next_].t <= now + 1e-9) {
    const Event& e = events_[next_++];
    ++played;
    switch (e.kind) {
      case Event::Kind::Touch:
        if (e.position) {
          Input::QueueTouch(e.id, e.phase, *e.position);
        } else {
          Input::QueueTouch(e.id, e.phase);
        }
        break;
      case Event::Kind::Mouse:
        if (e.position) Input::QueueMouseMove(*e.position);
        if (e.action == Event::Action::Down || e.action == Event::Action::Up) {
          Input::QueueMouseButton(e.id, e.action == Event::Action::Down);
        }
        break;
      case Event::Kind::Key:
        if (e.action != Event::Action::Up) Input::QueueKey(e.key, true);
        if (e.action != Event::Action::Down) Input::QueueKey(e.key, false);
        break;
      case Event::Kind::Text:
        Input::QueueText(e.text);
        break;
    }
  }
  return played;
}

}  // namespace velmar
