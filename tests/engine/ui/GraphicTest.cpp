#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestSupport.h"

namespace velmar {
namespace {

using test::UITest;

int populated = 0;

// A graphic that counts its mesh builds.
class CountingGraphic : public Graphic {
  VELMAR_OBJECT(CountingGraphic, Graphic)

 protected:
  void OnPopulateMesh(UIMeshBuilder& vh) override {
    ++populated;
    Graphic::OnPopulateMesh(vh);
  }
};

class GraphicTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    populated = 0;
  }
};

TEST_F(GraphicTest, RebuildsOncePerFrameInTheUIPhaseWhenSomethingChanged) {
  Canvas* canvas = MakeCanvas();
  auto* g = MakeElement<CountingGraphic>(canvas->transform(), "g", {0, 0}, {10, 10});
  EXPECT_EQ(0, populated) << "building waits for the UI phase";
  Frames(1);
  EXPECT_EQ(1, populated);
  Frames(2);
  EXPECT_EQ(1, populated) << "nothing changed";

  g->SetColor(Color::red());
  g->SetVerticesDirty();
  g->SetLayoutDirty();
  g->SetAllDirty();
  Frames(1);
  EXPECT_EQ(2, populated);
  EXPECT_EQ(Color32(255, 0, 0, 255), g->mesh().vertices.at(0).color);

  // A change of the rectangle made elsewhere (here: the screen behind the root canvas) is noticed too.
  g->rectFrame()->SetAnchorMin({0, 0});
  g->rectFrame()->SetAnchorMax({1, 1});
  Frames(1);
  EXPECT_EQ(3, populated);
  Screen::SetResolution(800, 600, false);
  Frames(1);
  EXPECT_EQ(4, populated);
  // Stretched over the 800 × 600 canvas, and 10 units larger through its size delta.
  EXPECT_VEC2_NEAR(Vector2(-405, -305), Vector2(g->mesh().vertices.at(0).position));

  g->SetEnabled(false);
  g->SetColor(Color::blue());
  Frames(1);
  EXPECT_EQ(4, populated) << "disabled graphics are not rebuilt";
  g->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(5, populated);
}

TEST_F(GraphicTest, WidgetsBuildTheirMeshes) {
  struct Case {
    const char* name;
    std::function<Graphic*(Transform*)> make;
    size_t vertices;
    Vector2 firstVertex, thirdVertex;  // bottom-left and top-right of the first quad
    Vector2 thirdUv;
  };
  const Case cases[] = {
      {"image: one quad over the rect",
       [](Transform* p) {
         return MakeElement<Image>(p, "image", {0, 0}, {100, 40});
       },
       4,
       {-50, -20},
       {50, 20},
       {1, 1}},
      {"filled image, left 30 %",
       [](Transform* p) {
         auto* i = MakeElement<Image>(p, "filled", {0, 0}, {100, 40});
         i->SetType(Image::Type::Filled);
         i->SetFillMethod(Image::FillMethod::Horizontal);
         i->SetFillAmount(0.3f);
         return i;
       },
       4,
       {-50, -20},
       {-20, 20},
       {0.3f, 1}},
      {"filled image from the top",
       [](Transform* p) {
         auto* i = MakeElement<Image>(p, "top", {0, 0}, {100, 40});
         i->SetType(Image::Type::Filled);
         i->SetFillMethod(Image::FillMethod::Vertical);
         i->SetFillOrigin(1);
         i->SetFillAmount(0.25f);
         return i;
       },
       4,
       {-50, 10},
       {50, 20},
       {1, 1}},
      {"raw image through its uv rect",
       [](Transform* p) {
         auto* r = MakeElement<RawImage>(p, "raw", {0, 0}, {100, 40});
         r->SetUvRect({0.5f, 0, 0.25f, 0.5f});
         return r;
       },
       4,
       {-50, -20},
       {50, 20},
       {0.75f, 0.5f}},
  };
  Canvas* canvas = MakeCanvas();
  for (const Case& c : cases) {
    Graphic* g = c.make(canvas->transform());
    Frames(1);
    const UIMesh& m = g->mesh();
    ASSERT_EQ(c.vertices, m.vertices.size()) << c.name;
    EXPECT_EQ(c.vertices / 4 * 6, m.indices.size()) << c.name;
    EXPECT_VEC2_NEAR(c.firstVertex, Vector2(m.vertices[0].position));
    EXPECT_VEC2_NEAR(c.thirdVertex, Vector2(m.vertices[2].position));
    EXPECT_VEC2_NEAR(c.thirdUv, m.vertices[2].uv0);
  }
}

TEST_F(GraphicTest, RadialFillSweepsPartOfTheRectangle) {
  Canvas* canvas = MakeCanvas();
  auto* i = MakeElement<Image>(canvas->transform(), "radial", {0, 0}, {100, 100});
  i->SetType(Image::Type::Filled);
  i->SetFillMethod(Image::FillMethod::Radial360);
  i->SetFillAmount(0.25f);
  Frames(1);
  const UIMesh& m = i->mesh();
  ASSERT_GE(m.vertices.size(), 3u);
  EXPECT_VEC2_NEAR(Vector2(0, 0), Vector2(m.vertices.front().position));
  EXPECT_VEC2_NEAR(Vector2(0, -50), Vector2(m.vertices[1].position));      // starts at the bottom
  EXPECT_VEC2_NEAR(Vector2(-50, 0), Vector2(m.vertices.back().position));  // a quarter clockwise: the left
  i->SetFillAmount(0);
  Frames(1);
  EXPECT_TRUE(i->mesh().empty());
}

}  // namespace
}  // namespace velmar
