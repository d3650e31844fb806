// FrameRenderer: draws one frame with the open graphics device: every enabled camera in depth order (into
// its target texture or its part of the screen), then the overlay canvases on top in sorting order.
//
// The frame loop asks it at the end of the UI phase (Player, step 5); it draws only when someone wants the
// picture (a window, a screenshot due this frame, a script's screen capture), so runs without either stay as
// fast as before.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmar {

class Camera;
class Canvas;
class DrawList;

class FrameRenderer {
 public:
  struct Stats {
    size_t drawCalls = 0;
    size_t vertices = 0;
    size_t cameras = 0;
    size_t canvases = 0;
  };

  /// The frame loop's hook: draws when a frame is wanted, writes the screenshots due, shows the window.
  static void EndOfUIPhase();
  /// The frame loop's input step: the window's mouse, keyboard and touch events go to Input (as an input
  /// file's would); closing the window quits the application normally.
  static void PollWindow();
  /// Draws the frame now into the screen (and render textures). False without a device.
  static bool Render();
  /// Every frame draws (a window is open) or only those asked for.
  static void SetContinuous(bool on) noexcept;
  [[nodiscard]] static bool continuous() noexcept;
  /// Asks for this frame to be drawn.
  static void RequestFrame() noexcept;
  /// What the last Render drew.
  [[nodiscard]] static const Stats& lastStats() noexcept;

  /// Appends a canvas's elements in hierarchy order (nested canvases that sort on their own are left out
  /// and drawn as items of their own). Exposed for the benchmark.
  static void AppendCanvas(Canvas& canvas, DrawList& list);
};

}  // namespace velmar
