/*
 * Draws a sprite as one textured quad in its object's plane and computes the matching local box.
 * Draw and GetLocalBounds derive the corners separately by the same arithmetic, so a change to one
 * needs the same change in the other. MeshRenderer's drawing and bounds are here too; they take
 * the mesh from the MeshFilter and pass it to Renderer's helpers.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/render/BuiltinShaders.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace velmar {

void SpriteRenderer::Draw(DrawList& list) {
  if (!sprite_.IsAlive() || !sprite_->texture().IsAlive()) return;
  const Sprite& s = *sprite_;
  Texture2D& tex = *s.texture();
  const Vector4 r = s.rect();
  // A zero or negative value would divide by zero or turn the quad over, so 100 is used instead.
  const float ppu = s.pixelsPerUnit() > 0 ? s.pixelsPerUnit() : 100.0f;
  const Vector2 pivot = s.pivot();
  // Puts the pivot at the local origin. A 64 by 32 rect with pivot (32, 16) at 100 pixels per unit
  // spans -0.32 to 0.32 in x and -0.16 to 0.16 in y.
  float x0 = -pivot.x / ppu, y0 = -pivot.y / ppu;
  float x1 = x0 + r.z / ppu, y1 = y0 + r.w / ppu;
  // A flip mirrors the quad about the pivot; each corner keeps its texture coordinate.
  if (flipX_) x0 = -x0, x1 = -x1;
  if (flipY_) y0 = -y0, y1 = -y1;
  const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
  // Pixels become fractions of the texture: a rect at x 64, 64 wide, in a 256 wide texture gives u
  // from 0.25 to 0.5.
  const float u0 = r.x / tw, v0 = r.y / th, u1 = (r.x + r.z) / tw, v1 = (r.y + r.w) / th;

  Material& m = EffectiveMaterial();
  DrawState state;
  state.shader = &BuiltinShaders::Resolve(m.shaderName());
  state.material = &m;
  state.mainTexture = &tex;
  list.SetState(state);
  // The quad lies in the object's xy plane: each corner is the origin plus x and y along the first two
  // columns of the object's matrix.
  const Matrix4x4 w = sceneObject()->transform()->localToWorldMatrix();
  const Color32 c = Color32::FromColor(color_);
  auto corner = [&](float x, float y, float u, float v) -> DrawVertex {
    // Local z is 0, so the matrix's third column drops out.
    return {w.m00 * x + w.m01 * y + w.m03, w.m10 * x + w.m11 * y + w.m13, w.m20 * x + w.m21 * y + w.m23, c, u, v, 0, 0};
  };
  // Goes round the quad from (x0, y0) by way of (x0, y1). A single flip reverses the winding; two
  // flips restore it.
  const DrawVertex quad[4] = {corner(x0, y0, u0, v0), corner(x0, y1, u0, v1), corner(x1, y1, u1, v1),
                              corner(x1, y0, u1, v0)};
  list.AddQuad(quad);
}

void SpriteRenderer::DeclareFields(FieldTable& t) {
  t.Add("sprite", &SpriteRenderer::sprite, &SpriteRenderer::SetSprite);
  t.Add("color", &SpriteRenderer::color, &SpriteRenderer::SetColor);
  t.Add("flipX", &SpriteRenderer::flipX, &SpriteRenderer::SetFlipX);
  t.Add("flipY", &SpriteRenderer::flipY, &SpriteRenderer::SetFlipY);
}

bool SpriteRenderer::GetLocalBounds(Bounds& out) const {
  if (!sprite_.IsAlive()) return false;
  const Sprite& s = *sprite_;
  const float ppu = s.pixelsPerUnit() > 0 ? s.pixelsPerUnit() : 100.0f;
  const Vector2 pivot = s.pivot();
  // Flips mirror about the pivot, as Draw does.
  float x0 = -pivot.x / ppu, y0 = -pivot.y / ppu;
  float x1 = x0 + s.rect().z / ppu, y1 = y0 + s.rect().w / ppu;
  if (flipX_) x0 = -x0, x1 = -x1;
  if (flipY_) y0 = -y0, y1 = -y1;
  // After a flip x0 can be greater than x1, so the corners are sorted again. The box has no depth.
  out.SetMinMax({std::min(x0, x1), std::min(y0, y1), 0}, {std::max(x0, x1), std::max(y0, y1), 0});
  return true;
}

bool MeshRenderer::GetLocalBounds(Bounds& out) const {
  // Looked up on each call, so no pointer to the filter is kept that could go stale.
  auto* filter = GetComponent<MeshFilter>();
  return filter && MeshBounds(filter->sharedMesh().Get(), out);
}

void MeshRenderer::Draw(DrawList& list) {
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh().IsAlive()) return;
  const Mesh& mesh = *filter->sharedMesh();
  if (!mesh.IsValid() || mesh.triangles().empty()) return;
  DrawMesh(list, mesh);
}

}  // namespace velmar
