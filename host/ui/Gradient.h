// Gradient: a two-colour vertical gradient over each quad of a UI graphic (each glyph of a text): topColor at
// the top, the bend colour at `position` from the top, bottomColor at the bottom. The incoming vertex
// colours are replaced.
#pragma once

#include "engine/core/Color32.h"
#include "engine/ui/BaseMeshEffect.h"

namespace velmar {
class FieldTable;
}  // namespace velmar

namespace game {

class Gradient : public velmar::BaseMeshEffect {
  VELMAR_OBJECT(Gradient, velmar::BaseMeshEffect)

 public:
  /// The fields templates may set.
  static void DeclareFields(velmar::FieldTable& t);

  velmar::Color32 topColor{255, 255, 255, 255};
  velmar::Color32 bottomColor{0, 0, 0, 255};
  /// Where the bend sits, as a fraction of each quad's height from its top (clamped to 0 … 1).
  float position = 0.5f;
  /// The bend colour: topColor (0) … bottomColor (1) (clamped).
  float smoothDegree = 0.5f;

  /// Splits every quad of the mesh in two at `position` and colours the three rows.
  void ModifyMesh(velmar::UIMeshBuilder& vh) override;
  /// After changing the fields from code: rebuilds the graphic's mesh.
  void Apply() { Refresh(); }
};

}  // namespace game
