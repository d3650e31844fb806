#include "engine/ui/RawImage.h"

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"

namespace velmar {

void RawImage::SetTexture(Ref<Texture> texture) {
  texture_ = std::move(texture);
  SetMaterialDirty();
}

void RawImage::SetUvRect(Rect r) {
  if (r == uvRect_) return;
  uvRect_ = r;
  SetVerticesDirty();
}

void RawImage::OnPopulateMesh(UIMeshBuilder& vh) {
  vh.Clear();
  const Rect r = GetPixelAdjustedRect();
  const Color32 c = Color32::FromColor(color());
  const Rect uv = uvRect_;
  const UIVertex quad[4] = {{{r.xMin(), r.yMin(), 0}, c, {uv.xMin(), uv.yMin()}},
                            {{r.xMin(), r.yMax(), 0}, c, {uv.xMin(), uv.yMax()}},
                            {{r.xMax(), r.yMax(), 0}, c, {uv.xMax(), uv.yMax()}},
                            {{r.xMax(), r.yMin(), 0}, c, {uv.xMax(), uv.yMin()}}};
  vh.AddUIVertexQuad(quad);
}

// The texture is an asset reference ({"bundle", "asset"}).
void RawImage::DeclareFields(FieldTable& t) {
  t.Add("texture", &RawImage::texture, &RawImage::SetTexture);
  t.Add("uvRect", &RawImage::uvRect, &RawImage::SetUvRect);
}


}  // namespace velmar
