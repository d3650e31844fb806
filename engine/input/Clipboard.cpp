#include "engine/input/Clipboard.h"

#include <utility>

namespace velmar {

namespace {

struct ClipboardState {
  std::string text;
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
};

ClipboardState& S() {
  static ClipboardState s;
  return s;
}

}  // namespace

std::string Clipboard::Get() { return S().get ? S().get() : S().text; }

void Clipboard::Set(const std::string& utf8) {
  if (S().set) {
    S().set(utf8);
    return;
  }
  S().text = utf8;
}

void Clipboard::SetBackend(std::function<std::string()> get, std::function<void(const std::string&)> set) {
  S().get = std::move(get);
  S().set = std::move(set);
}

void Clipboard::Reset() { S() = ClipboardState{}; }

}  // namespace velmar
