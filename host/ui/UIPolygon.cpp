/*
 * Draws a radar-style shape as a triangle fan around the centre. SetPercent only raises isDirty;
 * the next Update clears it and runs refresh, which recomputes vertexes and calls SetAllDirty, and
 * OnPopulateMesh turns the stored vertexes into triangles. Code that writes percents or startAngle
 * directly has to set isDirty or call refresh itself.
 */
#include "host/ui/UIPolygon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Color32.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/UIMeshBuilder.h"

namespace game {

void UIPolygon::DeclareFields(velmar::FieldTable& t) {
  t.Add("startAngle", &UIPolygon::startAngle);
  t.Add("percents", &UIPolygon::percents);
}

float UIPolygon::GetPercent(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(percents.size())) return 0.0f;
  return percents[static_cast<size_t>(index)];
}

void UIPolygon::SetPercent(int32_t index, float value) {
  if (index < 0 || index >= static_cast<int32_t>(percents.size())) return;
  percents[static_cast<size_t>(index)] = std::clamp(value, 0.0f, 1.0f);
  isDirty = true;
}

void UIPolygon::Update() {
  if (!isDirty) return;
  isDirty = false;
  refresh();
}

void UIPolygon::refresh() {
  const auto n = static_cast<int32_t>(percents.size());
  const velmar::RectFrame* frame = velmar::RectFrame::Of(transform());
  const velmar::Vector2 size = frame ? frame->rect().size() : velmar::Vector2{};
  const float r = std::min(size.x * 0.5f, size.y * 0.5f);
  vertexes.assign(1, velmar::Vector3{0, 0, 0});
  constexpr float kPi = 3.1415927f;
  // With no percents the loop is skipped, so n is never a zero divisor. Multiplying before
  // dividing keeps the truncation from adding up: the last of seven spokes is 2160 / 7 = 308° from
  // the first, not 6 * 51 = 306°.
  for (int32_t i = 0; i < n; ++i) {
    // Whole degrees per step, as the charts were drawn: seven spokes step 51°, not 51.43°.
    const float a = static_cast<float>(startAngle - (i * 360 / n)) * kPi / 180.0f;
    const float p = percents[static_cast<size_t>(i)];
    vertexes.push_back({r * std::cos(a) * p, r * std::sin(a) * p, 0});
  }
  SetAllDirty();
}

void UIPolygon::OnPopulateMesh(velmar::UIMeshBuilder& vh) {
  vh.Clear();
  if (vertexes.empty()) return;
  const velmar::Color32 c = velmar::Color32::FromColor(color());
  for (const velmar::Vector3& v : vertexes) vh.AddVert(v, c, velmar::Vector2{0, 0});
  const auto n = static_cast<int32_t>(vertexes.size()) - 1;
  // The modulo closes the fan: with five spokes, k = 5 gives the triangle 1, 0, 5.
  for (int32_t k = 1; k <= n; ++k) vh.AddTriangle((k % n) + 1, 0, k);
}

}  // namespace game
