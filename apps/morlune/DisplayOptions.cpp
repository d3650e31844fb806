/*
 * Turns the shared picture options into a DisplayOptions and then into a running display. A
 * command offers each argument to ParseDisplayOption, asks VirtualStepMs for the clock step once
 * all are read, and puts its run between StartDisplay and StopDisplay.
 */
#include "apps/morlune/DisplayOptions.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/input/Screen.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ScreenCapture.h"

namespace morlune {

namespace {

// Splits at the first x, so "960x540" gives 960 and 540, while "960x540x2" fails on the rest
// "540x2". w and h change only when both parts are good.
bool ParseSize(std::string_view text, int32_t& w, int32_t& h) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  char* end = nullptr;
  const std::string ws(text.substr(0, x)), hs(text.substr(x + 1));
  const long wl = std::strtol(ws.c_str(), &end, 10);
  // The empty test is needed because strtol reads "" as 0 and leaves end on the closing null, as
  // after a good number.
  if (ws.empty() || *end) return false;
  const long hl = std::strtol(hs.c_str(), &end, 10);
  if (hs.empty() || *end) return false;
  if (wl < 16 || hl < 16 || wl > 8192 || hl > 8192) return false;
  w = static_cast<int32_t>(wl);
  h = static_cast<int32_t>(hl);
  return true;
}

}  // namespace

int ParseDisplayOption(int argc, char** argv, int& i, DisplayOptions& o, std::string& error) {
  const std::string_view a = argv[i];
  if (a == "--window") {
    o.window = true;
    // The size is optional, so a next argument without a leading dash is taken for it: "--window
    // demo.js" is an error, not a window and a script.
    if (i + 1 < argc && argv[i + 1][0] != '-') {
      if (!ParseSize(argv[i + 1], o.width, o.height)) {
        error = "--window takes a size WxH (16 … 8192 each), e.g. 960x540";
        return -1;
      }
      ++i;
    }
    return 1;
  }
  if (a == "--screen") {
    if (i + 1 >= argc || !ParseSize(argv[++i], o.screenWidth, o.screenHeight)) {
      error = "--screen takes a size WxH (16 … 8192 each), e.g. 320x180";
      return -1;
    }
    return 1;
  }
  if (a == "--screenshot") {
    const std::string_view v = i + 1 < argc ? std::string_view(argv[++i]) : std::string_view();
    const size_t colon = v.find(':');
    char* end = nullptr;
    // "120:out.png" gives frame 120 and file "out.png". Without a colon n is empty, which the test
    // below refuses.
    const std::string n(v.substr(0, colon == std::string_view::npos ? 0 : colon));
    const long long frame = std::strtoll(n.c_str(), &end, 10);
    if (colon == std::string_view::npos || n.empty() || *end || frame < 1 || colon + 1 >= v.size()) {
      error = "--screenshot needs FRAME:FILE.png (FRAME from 1)";
      return -1;
    }
    o.screenshots.emplace_back(frame, std::string(v.substr(colon + 1)));
    return 1;
  }
  return 0;
}

double VirtualStepMs(const DisplayOptions& o, double virtualStepMs) noexcept {
  if (virtualStepMs > 0) return virtualStepMs;
  return !o.window && !o.screenshots.empty() ? kScreenshotFrameMs : 0;
}

bool StartDisplay(const DisplayOptions& o) {
  // Done before the early return, so scripts see the chosen size even when nothing is drawn.
  if (o.screenWidth > 0) velmar::Screen::SetResolution(o.screenWidth, o.screenHeight, false);
  if (!o.window && o.screenshots.empty()) return true;
  std::string error;
  velmar::GraphicsDevice::Options device;
  device.window = o.window;
  device.width = o.width;
  device.height = o.height;
  if (!velmar::GraphicsDevice::Open(device, &error)) {
    std::fprintf(stderr, "morlune: %s: %s\n", o.window ? "cannot open a window" : "cannot draw", error.c_str());
    return false;
  }
  std::fprintf(stderr, "morlune: drawing with %s (%s)%s\n", velmar::GraphicsDevice::rendererName().c_str(),
               velmar::GraphicsDevice::versionText().c_str(), o.window ? " in a window" : "");
  velmar::FrameRenderer::SetContinuous(o.window);
  // Scheduled only once the device is open, and before the caller runs its first frame.
  for (const auto& [frame, file] : o.screenshots) velmar::ScreenCapture::ScheduleAtFrame(frame, file);
  return true;
}

void StopDisplay() {
  velmar::FrameRenderer::SetContinuous(false);
  velmar::ScreenCapture::Reset();
  velmar::GraphicsDevice::Close();
}

}  // namespace morlune
