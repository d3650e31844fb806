#include "engine/input/KeyCode.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace velmar {

namespace {

struct NamedKey {
  std::string name;
  KeyCode code;
};

const std::vector<NamedKey>& Table() {
  static const std::vector<NamedKey> table = [] {
    std::vector<NamedKey> t = {
        {"backspace", KeyCode::Backspace},
        {"tab", KeyCode::Tab},
        {"clear", KeyCode::Clear},
        {"return", KeyCode::Return},
        {"pause", KeyCode::Pause},
        {"escape", KeyCode::Escape},
        {"space", KeyCode::Space},
        {"delete", KeyCode::Delete},
        {"enter", KeyCode::KeypadEnter},
        {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},
        {"right", KeyCode::RightArrow},
        {"left", KeyCode::LeftArrow},
        {"insert", KeyCode::Insert},
        {"home", KeyCode::Home},
        {"end", KeyCode::End},
        {"page up", KeyCode::PageUp},
        {"page down", KeyCode::PageDown},
        {"right shift", KeyCode::RightShift},
        {"left shift", KeyCode::LeftShift},
        {"right ctrl", KeyCode::RightControl},
        {"left ctrl", KeyCode::LeftControl},
        {"right alt", KeyCode::RightAlt},
        {"left alt", KeyCode::LeftAlt},
        {"menu", KeyCode::Menu},
    };
    auto add = [&t](std::string name, int32_t code) { t.push_back({std::move(name), static_cast<KeyCode>(code)}); };
    for (int32_t i = 0; i <= 9; ++i) add(std::to_string(i), static_cast<int32_t>(KeyCode::Alpha0) + i);
    for (int32_t i = 0; i < 26; ++i)
      add(std::string(1, static_cast<char>('a' + i)), static_cast<int32_t>(KeyCode::A) + i);
    for (int32_t i = 0; i <= 9; ++i) add("[" + std::to_string(i) + "]", static_cast<int32_t>(KeyCode::Keypad0) + i);
    for (int32_t i = 0; i < 15; ++i) add("f" + std::to_string(i + 1), static_cast<int32_t>(KeyCode::F1) + i);
    for (int32_t i = 0; i <= 6; ++i) add("mouse " + std::to_string(i), static_cast<int32_t>(KeyCode::Mouse0) + i);
    return t;
  }();
  return table;
}

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) noexcept {
  if (name == "back") return KeyCode::Escape;
  for (const NamedKey& k : Table()) {
    if (k.name == name) return k.code;
  }
  return std::nullopt;
}

std::string_view KeyCodeName(KeyCode code) noexcept {
  for (const NamedKey& k : Table()) {
    if (k.code == code) return k.name;
  }
  return {};
}

}  // namespace velmar
