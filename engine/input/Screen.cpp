#include "engine/input/Screen.h"

#include <algorithm>

namespace velmar {

namespace {

struct ScreenState {
  Resolution current{Screen::kDefaultWidth, Screen::kDefaultHeight, 60};
  float dpi = Screen::kDefaultDpi;
  bool fullScreen = false;
  std::vector<Resolution> modes{current};
};

ScreenState& S() {
  static ScreenState s;
  return s;
}

}  // namespace

int32_t Screen::width() noexcept { return S().current.width; }
int32_t Screen::height() noexcept { return S().current.height; }
float Screen::dpi() noexcept { return S().dpi; }
void Screen::SetDpi(float dpi) noexcept {
  if (dpi > 0) S().dpi = dpi;
}
bool Screen::fullScreen() noexcept { return S().fullScreen; }
Resolution Screen::currentResolution() noexcept { return S().current; }
const std::vector<Resolution>& Screen::resolutions() noexcept { return S().modes; }

void Screen::SetResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate) {
  ScreenState& s = S();
  // A zero-sized surface would make every aspect ratio and scale factor divide by zero.
  s.current = Resolution{std::max(1, width), std::max(1, height), refreshRate > 0 ? refreshRate : 60};
  s.fullScreen = fullScreen;
  if (std::find(s.modes.begin(), s.modes.end(), s.current) == s.modes.end()) s.modes.push_back(s.current);
}

void Screen::ResetForTests() { S() = ScreenState{}; }

}  // namespace velmar
