// The drawing UI elements of module VelmarEngine.UI: Graphic, MaskableGraphic, Text, Image and RawImage,
// and the two masks that cut what is below them (Mask, RectMask2D).
// Like every engine UI class they have no script constructor: scripts add them as components.
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

using velmar::Graphic;
using velmar::Image;
using velmar::RawImage;
using velmar::Ref;
using velmar::Text;

namespace {

// Binds the drawing elements and masks to scripts, with small free functions standing in where an
// engine getter is not bound directly. Such an adapter takes the component as its first parameter
// and returns a string or a Ref by value, and ClassDef accepts it in the same place as a member
// function. The base names form a chain: Graphic, then MaskableGraphic, then Text, Image and
// RawImage, so a member bound on Graphic is not listed again further down. The masks stand outside
// that chain and name UIBehaviour as their base.
std::string TextGet(Text& t) { return t.text(); }
// What the text draws with: its own font or the default one, so that scripts may hand it to another text.
Ref<velmar::Font> FontGet(Text& t) { return t.activeFont(); }
Ref<velmar::Material> MaterialGet(Graphic& g) { return g.material(); }
Ref<velmar::Sprite> SpriteGet(Image& i) { return i.sprite(); }
// The result of mainTexture() is put into a Ref explicitly, so scripts receive the same kind of
// handle as from TextureGet. There is no matching setter; on a RawImage the writable entry is
// texture.
Ref<velmar::Texture> MainTextureGet(Graphic& g) { return Ref<velmar::Texture>(g.mainTexture()); }
// materialForRendering() yields a reference, so its address is taken to build the Ref, and the
// pointer given to the Ref is therefore not null. This is a separate engine call from the
// material() used by MaterialGet, and the two may not be assumed to return the same object.
Ref<velmar::Material> MaterialForRenderingGet(Graphic& g) { return Ref<velmar::Material>(&g.materialForRendering()); }
Ref<velmar::Texture> TextureGet(RawImage& r) { return r.texture(); }
// Passes both arguments on unchanged, a null eventCamera included; what a missing camera means is
// decided by the engine's test and not here.
bool MaskHits(velmar::Mask& m, velmar::Vector2 screenPoint, velmar::Camera* eventCamera) {
  return m.IsRaycastLocationValid(screenPoint, eventCamera);
}
// Same shape as MaskHits but for RectMask2D. The two stay separate functions because each is bound
// on its own class and takes that class as first parameter.
bool RectMaskHits(velmar::RectMask2D& m, velmar::Vector2 screenPoint, velmar::Camera* eventCamera) {
  return m.IsRaycastLocationValid(screenPoint, eventCamera);
}

}  // namespace

void GraphicWrap::Register(zyn_context* ctx) {
  // The property material is asymmetric: reads go through the adapter MaterialGet, writes go
  // straight to Graphic::SetMaterial. The entries canvas, mainTexture and materialForRendering are
  // readonly, with no setter named, since scripts are meant to change the sources and not these
  // results.
  ClassDef<Graphic>("VelmarEngine.UI", "Graphic", "VelmarEngine.UIBehaviour")
      .property<&Graphic::color, &Graphic::SetColor>("color")
      .property<&Graphic::raycastTarget, &Graphic::SetRaycastTarget>("raycastTarget")
      .property<&MaterialGet, &Graphic::SetMaterial>("material")
      .readonly<&Graphic::canvas>("canvas")
      .readonly<&MainTextureGet>("mainTexture")
      .readonly<&MaterialForRenderingGet>("materialForRendering")
      .method<&Graphic::SetAllDirty>("SetAllDirty")
      .method<&Graphic::SetLayoutDirty>("SetLayoutDirty")
      .method<&Graphic::SetVerticesDirty>("SetVerticesDirty")
      .method<&Graphic::SetMaterialDirty>("SetMaterialDirty")
      .method<&Graphic::CrossFadeColor>("CrossFadeColor")
      .Register(ctx);
}

void MaskableGraphicWrap::Register(zyn_context* ctx) {
  // Adds only maskable, but the class must stay registered under this exact name: Text, Image and
  // RawImage give "MaskableGraphic" as their base.
  ClassDef<velmar::MaskableGraphic>("VelmarEngine.UI", "MaskableGraphic", "Graphic")
      .property<&velmar::MaskableGraphic::maskable, &velmar::MaskableGraphic::SetMaskable>("maskable")
      .Register(ctx);
}

void TextWrap::Register(zyn_context* ctx) {
  // Reading font and writing it back is not neutral. For a text without its own font, FontGet
  // returns the default font, and assigning that value calls SetFont with it, so the default is
  // then handed over as an explicit choice. The preferred sizes are readonly because they are
  // asked of the engine, not stored by scripts.
  ClassDef<Text>("VelmarEngine.UI", "Text", "MaskableGraphic")
      .property<&TextGet, &Text::SetText>("text")
      .property<&FontGet, &Text::SetFont>("font")
      .property<&Text::fontSize, &Text::SetFontSize>("fontSize")
      .property<&Text::fontStyle, &Text::SetFontStyle>("fontStyle")
      .property<&Text::alignment, &Text::SetAlignment>("alignment")
      .property<&Text::horizontalOverflow, &Text::SetHorizontalOverflow>("horizontalOverflow")
      .property<&Text::verticalOverflow, &Text::SetVerticalOverflow>("verticalOverflow")
      .property<&Text::lineSpacing, &Text::SetLineSpacing>("lineSpacing")
      .property<&Text::supportRichText, &Text::SetSupportRichText>("supportRichText")
      .property<&Text::alignByGeometry, &Text::SetAlignByGeometry>("alignByGeometry")
      .property<&Text::resizeTextForBestFit, &Text::SetResizeTextForBestFit>("resizeTextForBestFit")
      .property<&Text::resizeTextMinSize, &Text::SetResizeTextMinSize>("resizeTextMinSize")
      .property<&Text::resizeTextMaxSize, &Text::SetResizeTextMaxSize>("resizeTextMaxSize")
      .readonly<&Text::preferredWidth>("preferredWidth")
      .readonly<&Text::preferredHeight>("preferredHeight")
      .Register(ctx);
}

void ImageWrap::Register(zyn_context* ctx) {
  // The fill entries are bound independently of type, so a script can prepare fillMethod or
  // fillAmount before or after it changes type; the binding makes no link between them. The entry
  // sprite reads through SpriteGet so that scripts get a Ref by value.
  ClassDef<Image>("VelmarEngine.UI", "Image", "MaskableGraphic")
      .property<&SpriteGet, &Image::SetSprite>("sprite")
      .property<&Image::type, &Image::SetType>("type")
      .property<&Image::fillMethod, &Image::SetFillMethod>("fillMethod")
      .property<&Image::fillAmount, &Image::SetFillAmount>("fillAmount")
      .property<&Image::fillClockwise, &Image::SetFillClockwise>("fillClockwise")
      .property<&Image::fillOrigin, &Image::SetFillOrigin>("fillOrigin")
      .property<&Image::preserveAspect, &Image::SetPreserveAspect>("preserveAspect")
      .property<&Image::fillCenter, &Image::SetFillCenter>("fillCenter")
      .readonly<&Image::pixelsPerUnit>("pixelsPerUnit")
      .Register(ctx);
}

void RawImageWrap::Register(zyn_context* ctx) {
  // Here texture can be written, whereas the mainTexture bound on Graphic is readonly. Scripts
  // that want to swap the picture have to use texture.
  ClassDef<RawImage>("VelmarEngine.UI", "RawImage", "MaskableGraphic")
      .property<&TextureGet, &RawImage::SetTexture>("texture")
      .property<&RawImage::uvRect, &RawImage::SetUvRect>("uvRect")
      .Register(ctx);
}

void MaskWrap::Register(zyn_context* ctx) {
  // The base is UIBehaviour and not Graphic, so color and material are not bound for a Mask; a
  // script reaches the drawn element through the readonly graphic.
  ClassDef<velmar::Mask>("VelmarEngine.UI", "Mask", "VelmarEngine.UIBehaviour")
      .property<&velmar::Mask::showMaskGraphic, &velmar::Mask::SetShowMaskGraphic>("showMaskGraphic")
      .readonly<&velmar::Mask::graphic>("graphic")
      .method<&velmar::Mask::MaskEnabled>("MaskEnabled")
      .method<&MaskHits>("IsRaycastLocationValid")
      .Register(ctx);
}

void RectMask2DWrap::Register(zyn_context* ctx) {
  // The hit test has the same script name and arguments as on Mask, so script code can call
  // IsRaycastLocationValid on either kind without knowing which it holds.
  ClassDef<velmar::RectMask2D>("VelmarEngine.UI", "RectMask2D", "VelmarEngine.UIBehaviour")
      .readonly<&velmar::RectMask2D::canvasRect>("canvasRect")
      .method<&RectMaskHits>("IsRaycastLocationValid")
      .Register(ctx);
}

}  // namespace game::wrap
