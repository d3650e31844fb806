#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/input/Screen.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIEnumNames.h"
#include "engine/ui/UIUpdates.h"

namespace velmar {

CanvasScaler::~CanvasScaler() {
  if (registered_) UIUpdates::RemoveScaler(this);
}

void CanvasScaler::SetMatchWidthOrHeight(float m) noexcept { match_ = Mathf::Clamp01(m); }

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize, float dpi) const noexcept {
  switch (mode_) {
    case ScaleMode::ConstantPixelSize:
      return scaleFactor_;
    case ScaleMode::ScaleWithScreenSize: {
      if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1.0f;
      const float sx = screenSize.x / referenceResolution_.x;
      const float sy = screenSize.y / referenceResolution_.y;
      switch (matchMode_) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          // Blending in log space makes a half-way match treat doubling one axis like halving the other.
          const float logW = std::log2(sx), logH = std::log2(sy);
          return std::exp2(Mathf::LerpUnclamped(logW, logH, match_));
        }
        case ScreenMatchMode::Expand:
          return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
          return std::max(sx, sy);
      }
      return 1.0f;
    }
    case ScaleMode::ConstantPhysicalSize: {
      const float current = dpi > 0 ? dpi : fallbackDpi_;
      float perInch = 1.0f;
      switch (unit_) {
        case Unit::Centimeters:
          perInch = 2.54f;
          break;
        case Unit::Millimeters:
          perInch = 25.4f;
          break;
        case Unit::Inches:
          perInch = 1.0f;
          break;
        case Unit::Points:
          perInch = 72.0f;
          break;
        case Unit::Picas:
          perInch = 6.0f;
          break;
      }
      return current / perInch;
    }
  }
  return 1.0f;
}

Canvas* CanvasScaler::RootCanvasHere() const {
  auto* canvas = GetComponent<Canvas>();
  return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}

void CanvasScaler::Handle() {
  Canvas* canvas = RootCanvasHere();
  if (!canvas || !IsActive()) return;
  const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  canvas->SetScaleFactor(ComputeScaleFactor(screen, Screen::dpi()));
  canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit_);
}

void CanvasScaler::OnEnable() {
  UIUpdates::AddScaler(this);
  registered_ = true;
  Handle();
}

void CanvasScaler::OnDisable() {
  UIUpdates::RemoveScaler(this);
  registered_ = false;
  // Without a scaler the canvas goes back to one pixel per unit.
  if (Canvas* canvas = RootCanvasHere()) canvas->SetScaleFactor(1.0f);
}

void CanvasScaler::DeclareFields(FieldTable& t) {
  t.Add("uiScaleMode", &CanvasScaler::uiScaleMode, &CanvasScaler::SetUiScaleMode);
  t.Add("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::SetScaleFactor);
  t.Add("referenceResolution", &CanvasScaler::referenceResolution, &CanvasScaler::SetReferenceResolution);
  t.Add("screenMatchMode", &CanvasScaler::screenMatchMode, &CanvasScaler::SetScreenMatchMode);
  t.Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, &CanvasScaler::SetMatchWidthOrHeight);
  t.Add("physicalUnit", &CanvasScaler::physicalUnit, &CanvasScaler::SetPhysicalUnit);
  t.Add("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI, &CanvasScaler::SetFallbackScreenDPI);
  t.Add("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI, &CanvasScaler::SetDefaultSpriteDPI);
  t.Add("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit, &CanvasScaler::SetReferencePixelsPerUnit);
}


}  // namespace velmar
