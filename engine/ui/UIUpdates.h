// UIUpdates: the UI system's per-frame work and its registries. The frame loop calls Run() in its UI phase:
// canvas scalers set their canvases' scale factors, root canvases follow the screen, graphics whose
// rectangle changed are marked, and every dirty graphic is rebuilt once (parents before children).
// A graphic marked dirty while the rebuild runs is rebuilt in the next frame's UI phase.
#pragma once

#include <vector>

namespace velmar {

class Canvas;
class CanvasScaler;
class Graphic;

class UIUpdates {
 public:
  /// The UI phase of one frame.
  static void Run();
  /// Forgets every registration and queued rebuild (the frame loop's Reset).
  static void Reset();

  /// Enabled graphics and canvases, in the order they were enabled. Borrowed: each unregisters itself when
  /// disabled or destroyed.
  [[nodiscard]] static const std::vector<Graphic*>& graphics() noexcept;
  [[nodiscard]] static const std::vector<Canvas*>& canvases() noexcept;
  /// True while Run rebuilds graphics.
  [[nodiscard]] static bool isRebuilding() noexcept;

 private:
  friend class Graphic;
  friend class Canvas;
  friend class CanvasScaler;
  static void AddGraphic(Graphic* g);
  static void RemoveGraphic(Graphic* g);
  static void QueueRebuild(Graphic* g);
  static void AddCanvas(Canvas* c);
  static void RemoveCanvas(Canvas* c);
  static void AddScaler(CanvasScaler* s);
  static void RemoveScaler(CanvasScaler* s);
};

}  // namespace velmar
