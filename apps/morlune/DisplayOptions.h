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
    "     --screenshot N:FILE   write frame N (the first is 1) as a PNG; repeatable\n"
    "     --screen WxH          the size of the screen drawn headless (default 1280x720)\n";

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
