#include "host/ui/Gradient.h"

#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/scene/FieldTable.h"

namespace game {

using velmar::Color32;
using velmar::UIVertex;

void Gradient::DeclareFields(velmar::FieldTable& t) {
  t.Add("topColor", &Gradient::topColor);
  t.Add("bottomColor", &Gradient::bottomColor);
  t.Add("position", &Gradient::position);
  t.Add("smoothDegree", &Gradient::smoothDegree);
}

namespace {

UIVertex Between(const UIVertex& a, const UIVertex& b, float f) {
  UIVertex v = a;
  v.position = a.position + (b.position - a.position) * f;
  v.uv0 = a.uv0 + (b.uv0 - a.uv0) * f;
  return v;
}

UIVertex Coloured(UIVertex v, Color32 c) {
  v.color = c;
  return v;
}

}  // namespace

void Gradient::ModifyMesh(velmar::UIMeshBuilder& vh) {
  if (!isActiveAndEnabled()) return;
  const std::vector<UIVertex> in = vh.mesh().vertices;
  vh.Clear();
  const Color32 mid = Color32::Lerp(topColor, bottomColor, smoothDegree);
  const float f = velmar::Mathf::Clamp01(position);
  // The engine's quads run lower left, upper left, upper right, lower right; named here by place.
  for (size_t i = 0; i + 3 < in.size(); i += 4) {
    const UIVertex& lowerLeft = in[i];
    const UIVertex& upperLeft = in[i + 1];
    const UIVertex& upperRight = in[i + 2];
    const UIVertex& lowerRight = in[i + 3];
    const UIVertex a = Between(upperLeft, lowerLeft, f);    // on the left edge, `position` down from the top
    const UIVertex b = Between(upperRight, lowerRight, f);  // the same on the right edge
    const UIVertex upper[4] = {Coloured(a, mid), Coloured(upperLeft, topColor), Coloured(upperRight, topColor),
                               Coloured(b, mid)};
    const UIVertex lower[4] = {Coloured(lowerLeft, bottomColor), Coloured(a, mid), Coloured(b, mid),
                               Coloured(lowerRight, bottomColor)};
    vh.AddUIVertexQuad(upper);
    vh.AddUIVertexQuad(lower);
  }
}

}  // namespace game
