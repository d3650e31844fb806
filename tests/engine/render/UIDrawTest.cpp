// UI canvases on the screen: image types, raw images, masks, canvas modes and order, groups, the scaler.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace velmar::test {
namespace {

// Fixture for UI drawing. In the tests that set no resolution the canvas centre lands on pixel
// (32, 32) with y going up, so an element's span is 32 + centre ± half its size: centre 8 and size
// 16 give 24 + 8 … 40 + 8. Nearly all expected pixels follow from this sum, and changing a centre
// or size means working them out again. Where a test makes no camera, undrawn pixels are expected
// to be black.
class UIDraw : public RenderTest {
 protected:
  // Without a sprite the image is a plain rectangle in its colour; once a sprite is set, the same
  // colour acts as a tint, which is why sprite tests pass white. The centre is relative to the
  // parent's centre, so nested panels add up their offsets.
  static Image* Panel(Transform* parent, const std::string& name, Color32 c, Vector2 center, Vector2 size) {
    Image* img = MakeElement<Image>(parent, name, center, size);
    img->SetColor(c.ToColor());
    return img;
  }
};

// The canvas with the higher order is created first, so creation order alone would put red on top
// and fail the first check.
TEST_F(UIDraw, OverlayCanvasDrawsOverTheCamerasInSortingOrder) {
  MakeCamera("cam", Color::blue());
  MakeSquare("square", kYellow, 64);
  Canvas* front = MakeCanvas("front", 2);
  Canvas* back = MakeCanvas("back", 1);
  Panel(front->transform(), "green", kGreen, {0, 0}, {16, 16});
  Panel(back->transform(), "red", kRed, {8, 0}, {16, 16});  // x 32 … 48
  Picture p = Draw();
  EXPECT_PIXEL(p, 2, 2, kYellow);
  // Green covers x 24 … 40 and red 32 … 48, so 34 lies in both and 44 in red only.
  EXPECT_PIXEL(p, 34, 32, kGreen);  // the front canvas wins where both draw
  EXPECT_PIXEL(p, 44, 32, kRed);
  // Order 0 is now below the other canvas's 1, so the same overlapping pixel changes hands.
  front->SetSortingOrder(0);
  EXPECT_PIXEL(Draw(), 34, 32, kRed);
}

TEST_F(UIDraw, CanvasSortingLayerComesBeforeItsOrderInDrawingAndPointerHits) {
  // The one named layer gets ID 1, after the default layer 0 that both canvases start in.
  SortingLayer::SetLayers({"Front"});
  Canvas* layered = MakeCanvas("layered", 0);
  Canvas* ordered = MakeCanvas("ordered", 10);
  Image* green = Panel(layered->transform(), "green", kGreen, {0, 0}, {16, 16});
  Panel(ordered->transform(), "red", kRed, {0, 0}, {16, 16});
  EXPECT_PIXEL(Draw(), 32, 32, kRed);  // one layer: the higher order is on top
  layered->SetSortingLayerName("Front");
  EXPECT_EQ(layered->sortingLayerID(), 1);
  EXPECT_PIXEL(Draw(), 32, 32, kGreen);  // a later layer beats any order
  // The hit list must agree with the picture: the graphic drawn on top at that pixel comes first,
  // despite its canvas's lower order.
  std::vector<RaycastResult> hits = GraphicRaycaster::RaycastAll({32, 32});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().graphic.Get(), green);
  EXPECT_EQ(hits.front().sortingLayer, 1);
  // A nested canvas sorts with its parent's layer unless it overrides the sorting.
  Canvas* nested =
      MakeElement<Image>(ordered->transform(), "blue", {0, 0}, {8, 8})->sceneObject()->AddComponent<Canvas>();
  // Setting the name alone leaves the effective layer at the parent's 0; it counts only once the
  // override is switched on below.
  nested->SetSortingLayerName("Front");
  EXPECT_EQ(nested->effectiveSortingLayerID(), 0);
  nested->SetOverrideSorting(true);
  EXPECT_EQ(nested->effectiveSortingLayerID(), 1);
  // Layers are set by a static call rather than on a canvas, so the test puts the empty list back
  // itself.
  SortingLayer::SetLayers({});
}

// The spans on both axes are parent 16 … 48, child 24 … 40, a 40 … 56 and b 44 … 60. Pixel 45 is
// therefore shared by the parent, a and b, while 41 belongs to the parent and a but is outside
// both the child and b.
TEST_F(UIDraw, SiblingsDrawInHierarchyOrderAndChildrenOverParents) {
  Canvas* canvas = MakeCanvas();
  Image* parent = Panel(canvas->transform(), "parent", kRed, {0, 0}, {32, 32});
  Panel(parent->transform(), "child", kGreen, {0, 0}, {16, 16});
  Image* a = Panel(canvas->transform(), "a", kBlue, {16, 16}, {16, 16});
  Panel(canvas->transform(), "b", kYellow, {20, 20}, {16, 16});
  Picture p = Draw();
  EXPECT_PIXEL(p, 20, 20, kRed);
  EXPECT_PIXEL(p, 32, 32, kGreen);
  EXPECT_PIXEL(p, 45, 45, kYellow);
  EXPECT_PIXEL(p, 41, 41, kBlue);
  a->transform()->SetAsLastSibling();
  EXPECT_PIXEL(Draw(), 45, 45, kBlue);
  // The statistics are those of the latest Draw(), so this check has to stay behind it.
  EXPECT_EQ(FrameRenderer::lastStats().drawCalls, 1u);  // all untextured: one run
}

TEST_F(UIDraw, CanvasGroupAlphaFadesEverythingBelow) {
  MakeCamera("cam", Color::black());
  Canvas* canvas = MakeCanvas();
  Image* panel = Panel(canvas->transform(), "panel", kWhite, {0, 0}, {32, 32});
  // The group sits on the panel's own object, so the panel's graphic fades too, not only its
  // children.
  panel->sceneObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Picture p = Draw();
  // White at half alpha over the black background: 255 × 0.5 = 127.5, rounded to 128.
  EXPECT_PIXEL(p, 32, 32, Color32(128, 128, 128, 255));
}

TEST_F(UIDraw, SimpleImageShowsItsSpritesPartOfTheTexture) {
  Canvas* canvas = MakeCanvas();
  Ref<Texture2D> atlas = Quadrants(8);
  // Point filtering keeps neighbouring quadrants from blending into the sprite's edges.
  atlas->SetFilterMode(FilterMode::Point);
  Image* img = Panel(canvas->transform(), "img", kWhite, {0, 0}, {32, 32});
  // The top-right quadrant only: white; then the bottom-right one: green.
  img->SetSprite(Sprite::Create(atlas, {4, 4, 4, 4}));
  // The pixel is in the lower left of the image, where the whole texture would show its red
  // quadrant; white proves that only the sprite's rectangle is stretched over the image.
  EXPECT_PIXEL(Draw(), 20, 20, kWhite);
  img->SetSprite(Sprite::Create(atlas, {4, 0, 4, 4}));
  // The tint is multiplied in, so a white quadrant left over from the first sprite would come out
  // yellow here.
  img->SetColor({1, 1, 0, 1});  // tinted yellow: green stays green, red would turn red
  EXPECT_PIXEL(Draw(), 20, 20, kGreen);
}

TEST_F(UIDraw, PreserveAspectFitsTheSpriteInsideTheRectangle) {
  Canvas* canvas = MakeCanvas();
  Ref<Texture2D> wide = Solid(8, 4, kRed);
  Image* img = Panel(canvas->transform(), "img", kWhite, {0, 0}, {32, 32});
  img->SetSprite(SpriteOf(wide));
  // The scale is the smaller of 32 / 8 = 4 and 32 / 4 = 8, which leaves empty bands above and
  // below the sprite; stretched, it would also cover y 44.
  img->SetPreserveAspect(true);
  Picture p = Draw();
  EXPECT_PIXEL(p, 32, 32, kRed);
  EXPECT_PIXEL(p, 32, 44, kBlack);  // 32 wide, 16 high: y 24 … 40
  EXPECT_PIXEL(p, 32, 38, kRed);
}

// A 12 × 12 sprite with a 4-pixel red frame around a green middle.
Ref<Sprite> FramedSprite() {
  Ref<Texture2D> t = MakeRef<Texture2D>(12, 12);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Texels 0 … 3 and 8 … 11 on either axis are frame, 4 … 7 on both axes are the middle.
      const bool edge = x < 4 || y < 4 || x >= 8 || y >= 8;
      t->SetPixel(x, y, edge ? Vector4{1, 0, 0, 1} : Vector4{0, 1, 0, 1});
    }
  }
  t->Apply();
  t->SetFilterMode(FilterMode::Point);
  // The last argument is the border, 4 on each side. It must equal the width of the painted frame,
  // or the slices would mix red and green.
  return Sprite::Create(t, {0, 0, 12, 12}, {0.5f, 0.5f}, 100.0f, {4, 4, 4, 4});
}

// The 12-pixel sprite is drawn 48 wide. Slicing keeps the borders at 8 … 12 and 52 … 56 and
// stretches only the middle over 12 … 52, so 51 is still green and 54 is red.
TEST_F(UIDraw, SlicedImageKeepsItsBorderAtSizeAndStretchesTheMiddle) {
  Canvas* canvas = MakeCanvas();
  Image* img = Panel(canvas->transform(), "img", kWhite, {0, 0}, {48, 48});  // x, y 8 … 56
  img->SetSprite(FramedSprite());
  img->SetType(Image::Type::Sliced);
  Picture p = Draw();
  EXPECT_PIXEL(p, 9, 9, kRed);
  EXPECT_PIXEL(p, 11, 32, kRed);    // left border: 4 pixels wide, 8 … 12
  EXPECT_PIXEL(p, 13, 32, kGreen);  // a simple image would still be red here (border 16 wide)
  EXPECT_PIXEL(p, 32, 32, kGreen);
  EXPECT_PIXEL(p, 54, 54, kRed);
  EXPECT_PIXEL(p, 51, 51, kGreen);
  ExpectGolden(p, "image_sliced");
  // Only the border slices remain, and the background shows through the hole. The golden
  // comparison above uses the picture taken before this change.
  img->SetFillCenter(false);
  EXPECT_PIXEL(Draw(), 32, 32, kBlack);
}

TEST_F(UIDraw, TiledImageRepeatsTheSpriteAtItsSize) {
  Canvas* canvas = MakeCanvas();
  Ref<Texture2D> t = Quadrants(8);
  t->SetFilterMode(FilterMode::Point);
  Image* img = Panel(canvas->transform(), "img", kWhite, {0, 0}, {32, 32});  // 16 … 48: four tiles a row
  img->SetSprite(SpriteOf(t));
  img->SetType(Image::Type::Tiled);
  Picture p = Draw();
  EXPECT_PIXEL(p, 17, 17, kRed);
  EXPECT_PIXEL(p, 25, 17, kRed);  // the second tile starts again at red
  // Pixel 21 is texel 5 of the first tile, hence green. A stretched sprite would be 4 times as
  // large and show texel 1 here, which is red.
  EXPECT_PIXEL(p, 21, 17, kGreen);
  EXPECT_PIXEL(p, 17, 21, kBlue);
  // The last tile starts at 40, so 47 is its texel 7 on both axes, the white corner.
  EXPECT_PIXEL(p, 47, 47, kWhite);
  ExpectGolden(p, "image_tiled");
}

TEST_F(UIDraw, FilledImageShowsThePartItsAmountAsksFor) {
  // One pixel on each side of the half-way line: the image spans 16 … 48, so at amount 0.5 a
  // straight fill ends at 32.
  struct Case {
    Image::FillMethod method;
    int32_t origin;
    Vector2 shown, hidden;
  };
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, {20, 32}, {44, 32}},
      {Image::FillMethod::Horizontal, 1, {44, 32}, {20, 32}},
      {Image::FillMethod::Vertical, 0, {32, 20}, {32, 44}},
      {Image::FillMethod::Radial360, 0, {20, 20}, {44, 20}},  // clockwise from the bottom: the left half
  };
  for (const Case& c : cases) {
    // The method goes in the tens and the origin, 0 or 1, in the units, so a failure names its
    // case.
    SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.origin);
    // Each case needs a fresh start: the first one paints (20, 32) red, which is the very pixel
    // the second expects to be empty. The resolution is set again after the reset because all
    // positions depend on it.
    Player::Reset();
    Screen::SetResolution(64, 64, false);
    Canvas* canvas = MakeCanvas();
    Image* img = Panel(canvas->transform(), "img", kRed, {0, 0}, {32, 32});
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->SetFillAmount(0.5f);
    Picture p = Draw();
    EXPECT_PIXEL(p, static_cast<int>(c.shown.x), static_cast<int>(c.shown.y), kRed);
    EXPECT_PIXEL(p, static_cast<int>(c.hidden.x), static_cast<int>(c.hidden.y), kBlack);
  }
}

TEST_F(UIDraw, RawImageShowsItsUvRect) {
  Canvas* canvas = MakeCanvas();
  // Two texels a side make each quadrant a single texel, 16 pixels wide on the image.
  Ref<Texture2D> t = Quadrants(2);
  t->SetFilterMode(FilterMode::Point);
  RawImage* raw = MakeElement<RawImage>(canvas->transform(), "raw", {0, 0}, {32, 32});
  raw->SetTexture(t);
  Picture p = Draw();
  EXPECT_PIXEL(p, 20, 20, kRed);
  EXPECT_PIXEL(p, 44, 44, kWhite);
  // The rectangle is x, y, width and height in texture fractions: the upper right quarter now
  // fills the whole image, so the pixel that was red turns white.
  raw->SetUvRect({0.5f, 0.5f, 0.5f, 0.5f});
  EXPECT_PIXEL(Draw(), 20, 20, kWhite);
}

TEST_F(UIDraw, RectMask2DCutsChildrenAtItsEdge) {
  Canvas* canvas = MakeCanvas();
  Image* box = Panel(canvas->transform(), "box", kBlue, {0, 0}, {32, 32});  // 16 … 48
  box->sceneObject()->AddComponent<RectMask2D>();
  // The bar would run over the full width 0 … 64; the box cuts it to 16 … 48.
  Panel(box->transform(), "wide", kRed, {0, 0}, {64, 8});
  Picture p = Draw();
  EXPECT_PIXEL(p, 17, 32, kRed);
  EXPECT_PIXEL(p, 47, 32, kRed);
  EXPECT_PIXEL(p, 14, 32, kBlack);
  EXPECT_PIXEL(p, 50, 32, kBlack);
  // Nested masks cut to the intersection.
  Image* inner = Panel(box->transform(), "inner", kGreen, {16, 0}, {32, 4});
  inner->sceneObject()->AddComponent<RectMask2D>();
  // The inner panel spans x 32 … 64 and the bar 16 … 80, so both masks together leave 32 … 48. The
  // bar is 2 high, y 31 … 33, which is why row 33 shows the inner panel's green.
  Panel(inner->transform(), "bar", kYellow, {0, 0}, {64, 2});
  p = Draw();
  EXPECT_PIXEL(p, 46, 32, kYellow);
  EXPECT_PIXEL(p, 50, 32, kBlack);
  EXPECT_PIXEL(p, 34, 32, kYellow);
  EXPECT_PIXEL(p, 34, 33, kGreen);
  EXPECT_PIXEL(p, 30, 32, kRed);  // left of the inner mask, the outer one alone cuts
}

TEST_F(UIDraw, StencilMaskLimitsChildrenToTheMaskGraphicsShape) {
  Canvas* canvas = MakeCanvas();
  // A round mask: a 32 × 32 sprite whose corners are transparent.
  Ref<Texture2D> disc = MakeRef<Texture2D>(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float dx = x - 15.5f, dy = y - 15.5f;
      // Alpha is 1 within 16 texels of the centre. Pixel (18, 18) is texel (2, 2): 13.5² + 13.5² =
      // 364.5 is more than 256, so it is transparent and does not let the child through.
      disc->SetPixel(x, y, {1, 1, 1, dx * dx + dy * dy < 16 * 16 ? 1.0f : 0.0f});
    }
  }
  disc->Apply();
  Image* maskImage = Panel(canvas->transform(), "mask", kBlue, {0, 0}, {32, 32});
  maskImage->SetSprite(SpriteOf(disc));
  auto* mask = maskImage->sceneObject()->AddComponent<Mask>();
  // The child covers the whole screen, so every black pixel checked below is the mask's work.
  Panel(maskImage->transform(), "child", kRed, {0, 0}, {64, 64});
  Image* after = Panel(canvas->transform(), "after", kGreen, {-28, -28}, {8, 8});  // not under the mask
  (void)after;
  Picture p = Draw();
  EXPECT_PIXEL(p, 32, 32, kRed);
  EXPECT_PIXEL(p, 18, 18, kBlack);  // a corner of the mask's rectangle, outside the disc
  EXPECT_PIXEL(p, 5, 32, kBlack);
  EXPECT_PIXEL(p, 5, 5, kGreen);  // the stencil is undone after the mask's children
  ExpectGolden(p, "mask_stencil");
  // Hiding the graphic must not disable the mask: its shape still lets the child through.
  mask->SetShowMaskGraphic(false);
  EXPECT_PIXEL(Draw(), 32, 32, kRed);
  // Without children's cover, the hidden mask graphic itself is not seen.
  SceneObject::DestroyImmediate(maskImage->transform()->GetChild(0)->sceneObject());
  EXPECT_PIXEL(Draw(), 32, 32, kBlack);
}

TEST_F(UIDraw, CameraCanvasIsDrawnByItsCameraAndWorldCanvasByEveryCamera) {
  Camera* cam = MakeCamera("cam", Color::blue());
  Canvas* canvas = MakeCanvas();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(cam);
  canvas->SetPlaneDistance(5);
  Panel(canvas->transform(), "red", kRed, {0, 0}, {16, 16});
  Picture p = Draw();
  EXPECT_PIXEL(p, 32, 32, kRed);
  // The panel covers 24 … 40 only, so the camera's own background is seen here.
  EXPECT_PIXEL(p, 20, 20, kBlue);
  // A sprite nearer to the camera than the plane, in a later sorting order, covers the canvas.
  SpriteRenderer* s = MakeSquare("front", kGreen, 8);
  s->SetSortingOrder(1);
  EXPECT_PIXEL(Draw(), 32, 32, kGreen);
  // The sprite is removed so that it plays no part in the world canvas checks.
  SceneObject::DestroyImmediate(s->sceneObject());

  Ref<SceneObject> w = SceneObject::Create("world");
  auto* world = w->AddComponent<Canvas>();
  world->SetRenderMode(RenderMode::WorldSpace);
  auto* frame = RectFrame::Of(w->transform());
  frame->SetSizeDelta({100, 100});
  w->transform()->SetLocalScale({0.001f, 0.001f, 1});  // 100 units = 0.1 world units = 10 pixels
  // At 100 pixels a world unit this is 20 pixels left of the centre: the panel covers x 7 … 17,
  // with 12 in its middle and 20 outside it.
  w->transform()->SetPosition({-0.2f, 0, 0});
  Panel(world->transform(), "yellow", kYellow, {0, 0}, {100, 100});
  p = Draw();
  EXPECT_PIXEL(p, 12, 32, kYellow);
  EXPECT_PIXEL(p, 20, 32, kBlue);
}

TEST_F(UIDraw, ScalerScalesTheCanvasWithTheScreen) {
  Screen::SetResolution(128, 64, false);
  Canvas* canvas = MakeCanvas();
  auto* scaler = canvas->sceneObject()->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({64, 32});
  // 0 matches the width alone: 128 / 64 = 2. The panel then covers x 48 … 80 and y 16 … 48, and
  // the pixels below lie just inside and just outside those edges.
  scaler->SetMatchWidthOrHeight(0);
  Panel(canvas->transform(), "red", kRed, {0, 0}, {16, 16});  // 32 × 32 pixels at scale 2
  Picture p = Draw();
  ASSERT_EQ(p.width, 128);
  EXPECT_PIXEL(p, 49, 17, kRed);
  EXPECT_PIXEL(p, 78, 46, kRed);
  EXPECT_PIXEL(p, 46, 32, kBlack);
  EXPECT_PIXEL(p, 82, 32, kBlack);
}

TEST_F(UIDraw, MaskedPanelSceneMatchesItsGoldenImage) {
  // A small scene of everything together, as a picture: a sliced frame, a tiled strip under a RectMask2D,
  // a half-faded group and a filled bar.
  MakeCamera("cam", Color{0.1f, 0.1f, 0.2f, 1});
  Canvas* canvas = MakeCanvas();
  Image* frame = Panel(canvas->transform(), "frame", kWhite, {0, 0}, {56, 56});
  frame->SetSprite(FramedSprite());
  frame->SetType(Image::Type::Sliced);
  Image* strip = Panel(frame->transform(), "strip", kWhite, {0, 8}, {40, 12});
  strip->sceneObject()->AddComponent<RectMask2D>();
  // The strip spans x 12 … 52 and the tiles 8 … 68, so the mask cuts them at both ends. They are 8
  // high in a strip of 12, leaving 2 white rows of the strip above and below.
  Image* tiles = Panel(strip->transform(), "tiles", kWhite, {6, 0}, {60, 8});
  Ref<Texture2D> q = Quadrants(8);
  q->SetFilterMode(FilterMode::Point);
  tiles->SetSprite(SpriteOf(q));
  tiles->SetType(Image::Type::Tiled);
  // It lies over the frame's green middle, so the half-faded blue mixes with green in the picture.
  Image* faded = Panel(frame->transform(), "faded", kBlue, {-10, -12}, {16, 16});
  faded->sceneObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Image* bar = Panel(frame->transform(), "bar", kYellow, {10, -12}, {16, 6});
  bar->SetType(Image::Type::Filled);
  bar->SetFillMethod(Image::FillMethod::Horizontal);
  // Three quarters of the 16-pixel bar: 12 pixels are drawn.
  bar->SetFillAmount(0.75f);
  ExpectGolden(Draw(), "ui_panel");
}

}  // namespace
}  // namespace velmar::test
