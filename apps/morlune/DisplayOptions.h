// The picture options `morlune run` and `morlune exec` share: --window [WxH] and --screenshot FRAME:FILE.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace morlune {

struct DisplayOptions {
  bool window = false;
  int32_t width = 0, height = 0;                             // window size; 0: the screen's
  int32_t screenWidth = 0, screenHeight = 0;                 // --screen; 0: the default 1280 × 720
  std::vector<std::pair<int64_t, std::string>> screenshots;  // frame number, PNG file
};

inline constexpr const char* kDisplayUsage =
    "     --window [WxH]        open a window (SDL2, OpenGL ES) and draw every frame in it\n"
    "     --screenshot N:FILE   write frame N (the first is 1) as a PNG; repeatable (headless: on the\n"
    "                           virtual clock, 50 ms a frame unless --virtual-time says otherwise)\n"
    "     --screen WxH          the size of the screen drawn headless (default 1280x720)\n";

/// A headless run that writes screenshots runs on the virtual clock, this many milliseconds a frame, so that
/// frame N is the same picture on every machine and however busy it is (frame 120 is six seconds in: the
/// demo's panel, past the 3.5 s logo and the start-up). --virtual-time MS gives another step; a window
/// keeps the real clock.
inline constexpr double kScreenshotFrameMs = 50;

/// The virtual clock's step for a run given `virtualStepMs` (0: none asked for): that step when given, else
/// kScreenshotFrameMs for a headless run with screenshots, else 0 (the real clock).
[[nodiscard]] double VirtualStepMs(const DisplayOptions& o, double virtualStepMs) noexcept;

/// Reads the option at argv[i] when it is one of these (advancing i past its value). Returns 1 when it
/// was, 0 when it is another option, -1 with `error` set when its value is wrong.
int ParseDisplayOption(int argc, char** argv, int& i, DisplayOptions& o, std::string& error);

/// Sizes the screen, opens the graphics device the options need (none when they need none) and schedules
/// the screenshots.
/// False after printing why when there is no device to be had.
bool StartDisplay(const DisplayOptions& o);
/// Closes the device.
void StopDisplay();

}  // namespace morlune
