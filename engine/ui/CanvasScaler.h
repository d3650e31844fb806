// CanvasScaler: chooses the scale factor of the root canvas on its scene object, so that a layout made for
// one screen fits others: a constant factor, a factor from the screen size against a reference resolution,
// or a factor that keeps physical sizes from the screen's dpi. Applied in every frame's UI phase.
#pragma once

#include "engine/core/Vector.h"
#include "engine/ui/UIBehaviour.h"

namespace velmar {

class FieldTable;

class Canvas;

class CanvasScaler : public UIBehaviour {
  VELMAR_OBJECT(CanvasScaler, UIBehaviour)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  /// The numbers are fixed (templates store them).
  enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  enum class Unit : int32_t { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

  ~CanvasScaler() override;

  [[nodiscard]] ScaleMode uiScaleMode() const noexcept { return mode_; }
  void SetUiScaleMode(ScaleMode m) noexcept { mode_ = m; }
  /// Factor of ConstantPixelSize.
  [[nodiscard]] float scaleFactor() const noexcept { return scaleFactor_; }
  void SetScaleFactor(float f) noexcept { scaleFactor_ = f; }
  /// Screen size the layout was made for (ScaleWithScreenSize), in pixels.
  [[nodiscard]] Vector2 referenceResolution() const noexcept { return referenceResolution_; }
  void SetReferenceResolution(Vector2 r) noexcept { referenceResolution_ = r; }
  [[nodiscard]] ScreenMatchMode screenMatchMode() const noexcept { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode m) noexcept { matchMode_ = m; }
  /// MatchWidthOrHeight: 0 follows the width, 1 the height, values between blend them (on a log scale).
  [[nodiscard]] float matchWidthOrHeight() const noexcept { return match_; }
  void SetMatchWidthOrHeight(float m) noexcept;
  [[nodiscard]] Unit physicalUnit() const noexcept { return unit_; }
  void SetPhysicalUnit(Unit u) noexcept { unit_ = u; }
  /// Dpi assumed when the screen reports none.
  [[nodiscard]] float fallbackScreenDPI() const noexcept { return fallbackDpi_; }
  void SetFallbackScreenDPI(float dpi) noexcept { fallbackDpi_ = dpi; }
  [[nodiscard]] float defaultSpriteDPI() const noexcept { return spriteDpi_; }
  void SetDefaultSpriteDPI(float dpi) noexcept { spriteDpi_ = dpi; }
  [[nodiscard]] float referencePixelsPerUnit() const noexcept { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float v) noexcept { referencePixelsPerUnit_ = v; }

  /// The canvas scale factor for a screen of `screenSize` pixels at `dpi`.
  [[nodiscard]] float ComputeScaleFactor(Vector2 screenSize, float dpi) const noexcept;
  /// Sets the canvas's scale factor from the current Screen (root canvases only).
  void Handle();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  [[nodiscard]] Canvas* RootCanvasHere() const;

  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1.0f;
  Vector2 referenceResolution_{800, 600};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0.0f;
  Unit unit_ = Unit::Points;
  float fallbackDpi_ = 96.0f;
  float spriteDpi_ = 96.0f;
  float referencePixelsPerUnit_ = 100.0f;
  bool registered_ = false;
};

}  // namespace velmar
