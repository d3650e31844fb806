// Canvas: the root of a tree of UI elements and how it sits on the screen. A root canvas in a screen-space
// mode drives its own RectFrame: it covers the whole screen, one canvas unit being `scaleFactor` pixels.
// Overlay canvases are placed so that world units are screen pixels (origin bottom-left); camera canvases
// sit `planeDistance` in front of their camera, filling its view. World-space canvases are laid out by hand.
//
// Pointer raycasts visit every enabled canvas. Higher sortingOrder is in front; a nested canvas has its own
// order only with overrideSorting, else it sorts with its parent canvas.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIBehaviour.h"

namespace velmar {

class FieldTable;

/// How a canvas is placed. The numbers are fixed (scripts and templates use them).
enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public UIBehaviour {
  VELMAR_OBJECT(Canvas, UIBehaviour)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  ~Canvas() override;

  [[nodiscard]] RenderMode renderMode() const noexcept { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  /// Pixels per canvas unit of a root screen-space canvas (at least 0.0001); nested canvases use their root's.
  [[nodiscard]] float scaleFactor() const noexcept;
  void SetScaleFactor(float factor);
  [[nodiscard]] float referencePixelsPerUnit() const noexcept { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float v) noexcept { referencePixelsPerUnit_ = v; }
  /// Camera of a ScreenSpaceCamera canvas, or the camera that sees a world-space canvas. Held strongly;
  /// a destroyed camera counts as none.
  [[nodiscard]] Camera* worldCamera() const noexcept { return worldCamera_.IsAlive() ? worldCamera_.Get() : nullptr; }
  void SetWorldCamera(Camera* camera);
  /// Distance in front of the camera of a ScreenSpaceCamera canvas, in world units.
  [[nodiscard]] float planeDistance() const noexcept { return planeDistance_; }
  void SetPlaneDistance(float d);
  [[nodiscard]] int32_t sortingOrder() const noexcept { return sortingOrder_; }
  void SetSortingOrder(int32_t order) noexcept { sortingOrder_ = order; }
  /// The sorting layer (as renderers have, see SortingLayer): layers draw in their order, then sortingOrder
  /// within a layer. An unknown name means "Default".
  [[nodiscard]] int32_t sortingLayerID() const noexcept { return sortingLayer_; }
  void SetSortingLayerID(int32_t id) noexcept { sortingLayer_ = id; }
  [[nodiscard]] std::string sortingLayerName() const;
  void SetSortingLayerName(const std::string& name);
  /// A nested canvas sorts on its own sorting layer and order only with this set.
  [[nodiscard]] bool overrideSorting() const noexcept { return overrideSorting_; }
  void SetOverrideSorting(bool on) noexcept { overrideSorting_ = on; }
  [[nodiscard]] bool pixelPerfect() const noexcept { return pixelPerfect_; }
  void SetPixelPerfect(bool on) noexcept { pixelPerfect_ = on; }

  /// No enabled canvas above this one.
  [[nodiscard]] bool isRootCanvas() const;
  /// The top-most enabled canvas of this tree (this one when it is the root).
  [[nodiscard]] Canvas* rootCanvas();
  /// The order this canvas sorts by: its own for a root or with overrideSorting, else its parent canvas's.
  [[nodiscard]] int32_t effectiveSortingOrder() const;
  /// The sorting layer it sorts in, taken the same way.
  [[nodiscard]] int32_t effectiveSortingLayerID() const;
  /// Camera that pointer events on this canvas are seen through: null for overlay (also for a camera canvas
  /// without a camera); a world-space canvas without a camera uses the main camera.
  [[nodiscard]] Camera* eventCamera() const;

  /// Puts a root screen-space canvas's RectFrame where the screen and scale factor say. Runs when the
  /// canvas is enabled or changed, and in every frame's UI phase (the screen may have been resized).
  void UpdateDrivenFrame();

  /// The nearest enabled canvas on `t` or above it.
  [[nodiscard]] static Canvas* Of(const Transform* t);

 protected:
  [[nodiscard]] bool RequiresRectFrame() const noexcept override { return true; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  [[nodiscard]] const Canvas* ParentCanvas() const;
  [[nodiscard]] const Canvas* SortingCanvas() const;

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100.0f;
  int32_t sortingOrder_ = 0;
  int32_t sortingLayer_ = 0;
  bool overrideSorting_ = false;
  bool pixelPerfect_ = false;
  bool registered_ = false;
};

}  // namespace velmar
