// UIPolygon: a filled polygon around the element's centre, radar-chart style: one spoke per entry of
// `percents`, each as long as that fraction of the largest circle the rectangle holds, the first spoke at
// `startAngle` degrees and the others following clockwise at equal (whole-degree) steps.
#pragma once

#include <vector>

#include "engine/core/Vector.h"
#include "engine/ui/Graphic.h"

namespace game {

class UIPolygon final : public velmar::Graphic {
  VELMAR_OBJECT(UIPolygon, velmar::Graphic)

 public:
  static void DeclareFields(velmar::FieldTable& t);

  /// Degrees of the first spoke, counter-clockwise from +x.
  int32_t startAngle = 90;
  /// Spoke lengths as fractions of the radius, each in [0, 1] when set through SetPercent.
  std::vector<float> percents{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  /// The centre, then the spoke ends; built by refresh.
  std::vector<velmar::Vector3> vertexes;
  bool isDirty = true;

  /// percents[index], 0 for an index out of range.
  [[nodiscard]] float GetPercent(int32_t index) const;
  /// Stores `value` clamped to [0, 1] and rebuilds next frame; an index out of range does nothing.
  void SetPercent(int32_t index, float value);
  /// Recomputes `vertexes` from the rectangle and `percents`, and marks the mesh for rebuild.
  void refresh();

 protected:
  void Update() override;
  void OnPopulateMesh(velmar::UIMeshBuilder& vh) override;
};

}  // namespace game
