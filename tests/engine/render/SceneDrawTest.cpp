// Cameras, sprite and mesh renderers, materials: what reaches the screen, probed pixel by pixel.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Mesh.h"
#include "engine/assets/RenderTexture.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Gl.h"
#include "engine/render/GpuObjects.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace velmar::test {
namespace {

class SceneDraw : public RenderTest {};

TEST_F(SceneDraw, DeviceIsMesaSoftwareOrBetterWithGles3) {
  EXPECT_FALSE(GraphicsDevice::rendererName().empty());
  EXPECT_NE(GraphicsDevice::versionText().find("OpenGL ES 3"), std::string::npos) << GraphicsDevice::versionText();
}

TEST_F(SceneDraw, NoCameraLeavesTheScreenBlack) {
  MakeSquare("square", kRed, 16);
  Picture p = Draw();
  ASSERT_EQ(p.width, 64);
  EXPECT_PIXEL(p, 32, 32, kBlack);
}

TEST_F(SceneDraw, ASpriteIsItsColourAtItsCentreAndAbsentOutside) {
  MakeCamera("cam", Color::blue());
  MakeSquare("square", kRed, 16, {8, 0});  // covers x 32 … 48, y 24 … 40
  Picture p = Draw();
  EXPECT_PIXEL(p, 40, 32, kRed);
  EXPECT_PIXEL(p, 33, 25, kRed);
  EXPECT_PIXEL(p, 47, 39, kRed);
  EXPECT_PIXEL(p, 31, 32, kBlue);
  EXPECT_PIXEL(p, 48, 32, kBlue);
  EXPECT_PIXEL(p, 40, 41, kBlue);
}

TEST_F(SceneDraw, CamerasDrawInDepthOrderWithTheirClearFlags) {
  struct Case {
    CameraClearFlags flags;
    Color32 atCorner;  // what the upper camera leaves where it draws nothing
  };
  for (Case c : {Case{CameraClearFlags::SolidColor, kGreen}, Case{CameraClearFlags::Skybox, kGreen},
                 Case{CameraClearFlags::Depth, kBlue}, Case{CameraClearFlags::Nothing, kBlue}}) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    Player::Reset();
    Screen::SetResolution(64, 64, false);
    // Made first but drawn last: depth decides, not the order of creation.
    Camera* upper = MakeCamera("upper", Color::green(), 1);
    upper->SetClearFlags(c.flags);
    upper->SetCullingMask(1 << 9);
    MakeCamera("lower", Color::blue(), 0)->SetCullingMask(1 << 8);
    SpriteRenderer* low = MakeSquare("low", kRed, 32);
    low->sceneObject()->SetLayer(8);
    SpriteRenderer* high = MakeSquare("high", kYellow, 8);
    high->sceneObject()->SetLayer(9);
    Picture p = Draw();
    EXPECT_PIXEL(p, 2, 2, c.atCorner);
    EXPECT_PIXEL(p, 32, 32, kYellow);
    // The lower camera's red square survives only where the upper one did not clear.
    EXPECT_PIXEL(p, 20, 20, c.atCorner == kBlue ? kRed : kGreen);
  }
}

TEST_F(SceneDraw, CameraCallbacksRunAroundEachCameraAndCanSwitchOneOff) {
  Camera* lower = MakeCamera("lower", Color::blue(), 0);
  Camera* upper = MakeCamera("upper", Color::green(), 1);
  std::vector<std::string> heard;
  auto note = [&heard](const char* when) {
    return [&heard, when](Camera* c) { heard.push_back(std::string(when) + " " + c->sceneObject()->GetName()); };
  };
  Camera::onPreCull = note("cull");
  Camera::onPreRender = [&](Camera* c) {
    note("pre")(c);
    if (c == upper) upper->SetEnabled(false);  // the upper camera switched off right before it draws
  };
  Camera::onPostRender = note("post");
  Picture p = Draw();
  Camera::onPreCull = Camera::onPreRender = Camera::onPostRender = nullptr;
  EXPECT_EQ(heard, (std::vector<std::string>{"cull lower", "pre lower", "post lower", "cull upper", "pre upper"}));
  // The switched-off camera drew nothing over the lower one.
  EXPECT_PIXEL(p, 32, 32, kBlue);
  (void)lower;
}

TEST_F(SceneDraw, ViewportRectPlacesTheCameraOnItsPartOfTheScreen) {
  MakeCamera("full", Color::blue(), 0);
  Camera* right = MakeCamera("right", Color::green(), 1);
  right->SetRect({0.5f, 0, 0.5f, 1});
  Picture p = Draw();
  EXPECT_PIXEL(p, 10, 32, kBlue);
  EXPECT_PIXEL(p, 54, 32, kGreen);
}

TEST_F(SceneDraw, CullingMaskKeepsOtherLayersOut) {
  Camera* cam = MakeCamera("cam", Color::blue());
  SpriteRenderer* s = MakeSquare("square", kRed, 16);
  s->sceneObject()->SetLayer(5);
  cam->SetCullingMask(~(1 << 5));
  EXPECT_PIXEL(Draw(), 32, 32, kBlue);
  cam->SetCullingMask(1 << 5);
  EXPECT_PIXEL(Draw(), 32, 32, kRed);
}

TEST_F(SceneDraw, SortingLayerThenOrderThenDistanceDecideWhatIsOnTop) {
  SortingLayer::SetLayers({"Back", "Front"});
  MakeCamera("cam", Color::blue());
  SpriteRenderer* a = MakeSquare("a", kRed, 16);
  SpriteRenderer* b = MakeSquare("b", kGreen, 16);
  b->SetSortingOrder(1);
  EXPECT_PIXEL(Draw(), 32, 32, kGreen);
  a->SetSortingOrder(2);
  EXPECT_PIXEL(Draw(), 32, 32, kRed);
  b->SetSortingLayerName("Front");  // a later layer beats any order
  EXPECT_PIXEL(Draw(), 32, 32, kGreen);
  // Same layer and order: the nearer one is drawn last.
  a->SetSortingLayerName("Front");
  a->SetSortingOrder(0);
  b->SetSortingOrder(0);
  a->transform()->SetPosition({0, 0, -1});
  EXPECT_PIXEL(Draw(), 32, 32, kRed);
  SortingLayer::SetLayers({});
}

TEST_F(SceneDraw, RenderersDrawInSortedOrderWhateverOrderTheyWereMadeIn) {
  // Four centred squares, the larger under the smaller when sorted: each ring shows the colour of its order.
  const Color32 colours[4] = {kRed, kGreen, kBlue, kYellow};
  const int orders[][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 1, 3}, {0, 1, 3, 2}, {1, 2, 3, 0}, {0, 3, 1, 2}};
  for (const auto& made : orders) {
    SCOPED_TRACE(std::to_string(made[0]) + std::to_string(made[1]) + std::to_string(made[2]) + std::to_string(made[3]));
    Player::Reset();
    Screen::SetResolution(64, 64, false);
    MakeCamera("cam", Color::black());
    for (int order : made) {
      MakeSquare("s", colours[order], 56 - order * 14)->SetSortingOrder(order * 10 - 15);
    }
    Picture p = Draw();
    EXPECT_PIXEL(p, 32 - 26, 32, kRed);
    EXPECT_PIXEL(p, 32 - 19, 32, kGreen);
    EXPECT_PIXEL(p, 32 - 12, 32, kBlue);
    EXPECT_PIXEL(p, 32, 32, kYellow);
  }
}

TEST_F(SceneDraw, SpritesOfOneAtlasDrawInOneCall) {
  MakeCamera("cam", Color::black());
  Ref<Texture2D> atlas = Quadrants(8);
  for (int i = 0; i < 50; ++i) {
    Ref<SceneObject> o = SceneObject::Create("s");
    o->transform()->SetPosition({(i % 8 - 4) * 0.08f, (i / 8 - 3) * 0.08f, 0});
    o->AddComponent<SpriteRenderer>()->SetSprite(
        Sprite::Create(atlas, {static_cast<float>(i % 2) * 4, 0, 4, 4}, {0.5f, 0.5f}));
  }
  Draw();
  EXPECT_EQ(FrameRenderer::lastStats().drawCalls, 1u);
  EXPECT_EQ(FrameRenderer::lastStats().vertices, 200u);
}

TEST_F(SceneDraw, PerspectiveCameraShrinksWhatIsFarther) {
  Camera* cam = MakeCamera("cam", Color::blue());
  cam->SetOrthographic(false);
  cam->SetFieldOfView(60);
  MakeSquare("square", kRed, 100);  // 1 × 1 unit at 10 units: about 8.7 pixels of 64
  Picture p = Draw();
  EXPECT_PIXEL(p, 32, 32, kRed);
  EXPECT_PIXEL(p, 32, 38, kBlue);
  EXPECT_PIXEL(p, 38, 32, kBlue);
}

Ref<SceneObject> MeshQuad(const Ref<Material>& m, float size) {
  Ref<SceneObject> o = SceneObject::Create("quad");
  o->transform()->SetLocalScale({size, size, 1});
  o->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Quad());
  o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
  return o;
}

TEST_F(SceneDraw, MaterialTextureScaleAndOffsetMoveTheTexture) {
  MakeCamera("cam", Color::black());
  Ref<Texture2D> t = Quadrants(2);  // 2 × 2: one texel per quadrant
  t->SetFilterMode(FilterMode::Point);
  Ref<Material> m = MakeRef<Material>(Shader::Find("Unlit/Texture"));
  m->SetTexture("_MainTex", t);
  MeshQuad(m, 0.64f);  // the whole screen
  Picture p = Draw();
  EXPECT_PIXEL(p, 10, 10, kRed);
  EXPECT_PIXEL(p, 54, 54, kWhite);
  // Half the texture, moved right by half: the right column (green below, white above) fills the screen.
  m->SetTextureScale("_MainTex", {0.5f, 1});
  m->SetTextureOffset("_MainTex", {0.5f, 0});
  p = Draw();
  EXPECT_PIXEL(p, 10, 10, kGreen);
  EXPECT_PIXEL(p, 54, 10, kGreen);
  EXPECT_PIXEL(p, 10, 54, kWhite);
}

TEST_F(SceneDraw, WrapModeRepeatsOrClampsBeyondTheTexture) {
  MakeCamera("cam", Color::black());
  Ref<Texture2D> t = Quadrants(2);
  t->SetFilterMode(FilterMode::Point);
  Ref<Material> m = MakeRef<Material>(Shader::Find("Unlit/Texture"));
  m->SetTexture("_MainTex", t);
  m->SetTextureScale("_MainTex", {2, 2});  // two copies each way
  MeshQuad(m, 0.64f);
  t->SetWrapMode(TextureWrapMode::Repeat);
  Picture p = Draw();
  EXPECT_PIXEL(p, 40, 8, kRed);  // second copy's red quadrant
  t->SetWrapMode(TextureWrapMode::Clamp);
  p = Draw();
  EXPECT_PIXEL(p, 40, 8, kGreen);  // the edge texel stretched
  EXPECT_PIXEL(p, 60, 60, kWhite);
}

TEST_F(SceneDraw, EachSubmeshDrawsWithItsOwnMaterial) {
  MakeCamera("cam", Color::black());
  // Two quads over shared vertices: the left half of the screen is submesh 0, the right half submesh 1.
  Ref<Mesh> mesh = MakeRef<Mesh>();
  mesh->SetVertices(
      {{-0.32f, -0.32f, 0}, {-0.32f, 0.32f, 0}, {0, 0.32f, 0}, {0, -0.32f, 0}, {0.32f, 0.32f, 0}, {0.32f, -0.32f, 0}});
  mesh->SetSubMeshCount(2);
  EXPECT_TRUE(mesh->SetTriangles({0, 1, 2, 2, 3, 0}, 0));
  EXPECT_TRUE(mesh->SetTriangles({3, 2, 4, 4, 5, 3}, 1));
  EXPECT_FALSE(mesh->SetTriangles({0, 1, 2}, 2));
  EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int32_t>{3, 2, 4, 4, 5, 3}));
  EXPECT_EQ(mesh->triangles().size(), 12u);
  auto colour = [](Vector4 c) {
    Ref<Material> m = MakeRef<Material>(Shader::Find("Unlit/Color"));
    m->SetColor("_Color", c);
    return m;
  };
  Ref<SceneObject> o = SceneObject::Create("mesh");
  o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  auto* r = o->AddComponent<MeshRenderer>();
  r->SetSharedMaterials({colour({1, 0, 0, 1}), colour({0, 1, 0, 1})});
  Picture p = Draw();
  EXPECT_PIXEL(p, 16, 32, kRed);
  EXPECT_PIXEL(p, 48, 32, kGreen);
  EXPECT_EQ(FrameRenderer::lastStats().drawCalls, 2u);
  EXPECT_EQ(FrameRenderer::lastStats().vertices, 6u);  // the vertices once for both
  // Fewer materials than submeshes: the others draw nothing. More: the last submesh again with each.
  r->SetSharedMaterials({colour({1, 0, 0, 1})});
  p = Draw();
  EXPECT_PIXEL(p, 16, 32, kRed);
  EXPECT_PIXEL(p, 48, 32, kBlack);
  r->SetSharedMaterials({colour({1, 0, 0, 1}), colour({0, 1, 0, 1}), colour({0, 0, 1, 1})});
  EXPECT_PIXEL(Draw(), 48, 32, kBlue);
  // Replacing a submesh's triangles keeps the others; one list of triangles makes one submesh again.
  EXPECT_TRUE(mesh->SetTriangles({0, 1, 2}, 0));
  EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int32_t>{3, 2, 4, 4, 5, 3}));
  mesh->SetTriangles(std::vector<int32_t>{0, 1, 2});
  EXPECT_EQ(mesh->subMeshCount(), 1);
  mesh->SetSubMeshCount(3);
  EXPECT_TRUE(mesh->GetTriangles(2).empty());
  mesh->SetSubMeshCount(1);
  EXPECT_EQ(mesh->triangles().size(), 3u);
}

TEST_F(SceneDraw, UnknownShaderDrawsMagentaWithAWarning) {
  MakeCamera("cam", Color::black());
  MeshQuad(MakeRef<Material>(std::string("Custom/NoSuchShader")), 0.32f);
  Picture p = Draw();
  EXPECT_PIXEL(p, 32, 32, kMagenta);
  EXPECT_TRUE(Logged(LogType::Warning, "Custom/NoSuchShader"));
  EXPECT_EQ(Shader::Find("Custom/NoSuchShader"), nullptr);
  ASSERT_NE(Shader::Find("UI/Default"), nullptr);
  EXPECT_NE(Shader::Find("UI/Default")->FindProperty("_MainTex"), nullptr);
}

TEST_F(SceneDraw, VertexColoursOfAMeshAreInterpolated) {
  MakeCamera("cam", Color::black());
  Ref<Material> m = MakeRef<Material>(Shader::Find("Sprites/Default"));
  Ref<SceneObject> o = MeshQuad(m, 0.64f);
  Ref<Mesh> mesh = Mesh::Quad();
  mesh->SetColors32({kRed, kRed, kBlue, kBlue});  // left edge red, right edge blue
  o->GetComponent<MeshFilter>()->SetSharedMesh(mesh);
  Picture p = Draw();
  EXPECT_PIXEL(p, 1, 32, Color32(251, 0, 4, 255));
  EXPECT_TRUE(Near(p.at(32, 32), Color32(127, 0, 128, 255), 8)) << Describe(p.at(32, 32));
}

TEST_F(SceneDraw, RawRgb24AndRgba32UploadsAndSubRectangleUpdates) {
  MakeCamera("cam", Color::black());
  for (TextureFormat f : {TextureFormat::RGB24, TextureFormat::RGBA32}) {
    SCOPED_TRACE(static_cast<int>(f));
    const int bpp = BytesPerPixel(f);
    Ref<Texture2D> t = MakeRef<Texture2D>(4, 4, f, false);
    t->SetFilterMode(FilterMode::Point);
    std::vector<uint8_t> data;
    for (int i = 0; i < 16; ++i) {
      data.insert(data.end(), {0, 0, 255});
      if (bpp == 4) data.push_back(255);
    }
    ASSERT_TRUE(t->LoadRawTextureData(data));
    EXPECT_FALSE(t->LoadRawTextureData(std::vector<uint8_t>(data.size() + 1)));
    t->Apply();
    Ref<Material> m = MakeRef<Material>(Shader::Find("Unlit/Texture"));
    m->SetTexture("_MainTex", t);
    Ref<SceneObject> quad = MeshQuad(m, 0.64f);
    Picture p = Draw();
    EXPECT_PIXEL(p, 8, 8, kBlue);
    // The top-right texel only, in yellow.
    std::vector<uint8_t> yellow = {255, 255, 0};
    if (bpp == 4) yellow.push_back(255);
    ASSERT_TRUE(t->SetPixelRegion(3, 3, 1, 1, yellow));
    EXPECT_FALSE(t->SetPixelRegion(3, 3, 2, 1, yellow));
    t->Apply();
    p = Draw();
    EXPECT_PIXEL(p, 60, 60, kYellow);
    EXPECT_PIXEL(p, 40, 60, kBlue);
    EXPECT_PIXEL(p, 8, 8, kBlue);
    SceneObject::DestroyImmediate(quad.Get());
  }
}

TEST_F(SceneDraw, MipmappedTextureDrawsSmallerThanItsSize) {
  MakeCamera("cam", Color::black());
  Ref<Texture2D> t = MakeRef<Texture2D>(64, 64, TextureFormat::RGBA32, true);
  EXPECT_EQ(t->mipmapCount(), 7);
  // A fine checkerboard of red and green averages to a dull yellow in the smaller levels.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) t->SetPixel(x, y, (x + y) % 2 ? Vector4{1, 0, 0, 1} : Vector4{0, 1, 0, 1});
  }
  t->Apply();
  t->SetFilterMode(FilterMode::Trilinear);
  Ref<Material> m = MakeRef<Material>(Shader::Find("Unlit/Texture"));
  m->SetTexture("_MainTex", t);
  MeshQuad(m, 0.08f);  // 8 pixels on screen
  Picture p = Draw();
  EXPECT_TRUE(Near(p.at(32, 32), Color32(128, 128, 0, 255), 24)) << Describe(p.at(32, 32));
}

TEST_F(SceneDraw, RenderTextureAsACameraTargetShowsOnAnotherObject) {
  // A camera of layer 8 draws a red square into a 32 × 32 target on a green ground; the main camera shows
  // that target on a quad over the whole screen.
  Ref<RenderTexture> target = MakeRef<RenderTexture>(32, 32, 24);
  Camera* offscreen = MakeCamera("offscreen", Color::green(), 5);
  offscreen->SetTargetTexture(target);
  offscreen->SetCullingMask(1 << 8);
  MakeSquare("square", kRed, 32)->sceneObject()->SetLayer(8);
  Camera* main = MakeCamera("main", Color::black(), 0);
  main->SetCullingMask(1 << 0);
  Ref<Material> m = MakeRef<Material>(Shader::Find("Unlit/Texture"));
  m->SetTexture("_MainTex", target);
  MeshQuad(m, 0.64f);
  Picture p = Draw();
  EXPECT_PIXEL(p, 32, 32, kRed);  // the square's middle half of the target
  EXPECT_PIXEL(p, 4, 4, kGreen);
  EXPECT_PIXEL(p, 60, 60, kGreen);
}

TEST_F(SceneDraw, GpuCopiesGoWithTheirTexturesAndWithTheDevice) {
  MakeCamera("cam", Color::black());
  const int32_t before = GpuObjects::liveTextureCount();
  {
    SpriteRenderer* s = MakeSquare("square", kRed, 8);
    Draw();
    EXPECT_EQ(GpuObjects::liveTextureCount(), before + 1);
    SceneObject::DestroyImmediate(s->sceneObject());
    Frames(1);
  }
  EXPECT_EQ(GpuObjects::liveTextureCount(), before);
  // A texture that outlives the device forgets its copy and is freed later without a context.
  Ref<Texture2D> t = Solid(4, 4, kRed);
  Ref<Material> m = MakeRef<Material>(Shader::Find("Unlit/Texture"));
  m->SetTexture("_MainTex", t);
  Ref<SceneObject> quad = MeshQuad(m, 0.32f);
  Draw();
  EXPECT_NE(t->gpu().name, 0u);
  GraphicsDevice::Close();
  EXPECT_EQ(t->gpu().name, 0u);
  EXPECT_EQ(GpuObjects::liveTextureCount(), 0);
  SceneObject::DestroyImmediate(quad.Get());
  m = nullptr;
  t = nullptr;
  std::string error;
  ASSERT_TRUE(GraphicsDevice::Open({}, &error)) << error;
}

TEST_F(SceneDraw, ATextureDroppedOnAnotherThreadHasItsGpuCopyDeletedByTheNextFrame) {
  MakeCamera("cam", Color::black());
  const int32_t before = GpuObjects::liveTextureCount();
  Ref<Texture2D> t = Solid(4, 4, kRed);
  Ref<Material> m = MakeRef<Material>(Shader::Find("Unlit/Texture"));
  m->SetTexture("_MainTex", t);
  Ref<SceneObject> quad = MeshQuad(m, 0.32f);
  EXPECT_PIXEL(Draw(), 32, 32, kRed);
  const GLuint name = t->gpu().name;
  ASSERT_NE(name, 0u);
  m->SetTexture("_MainTex", nullptr);
  // The last reference goes on a worker (as an I/O load's may): no GL call there, the name waits.
  std::thread worker([texture = std::move(t)]() mutable { texture = nullptr; });
  worker.join();
  EXPECT_EQ(GpuObjects::liveTextureCount(), before);
  EXPECT_TRUE(glIsTexture(name));
  Draw();
  EXPECT_FALSE(glIsTexture(name));
  EXPECT_EQ(GpuObjects::DeleteReleased(), 0);
  SceneObject::DestroyImmediate(quad.Get());
}

TEST_F(SceneDraw, ARenderTextureGoneByItsLastReferenceTakesItsFramebuffer) {
  Ref<RenderTexture> target = RenderTexture::GetTemporary(16, 16, 24);
  Camera* offscreen = MakeCamera("offscreen", Color::green(), 1);
  offscreen->SetTargetTexture(target);
  Draw();
  const GLuint framebuffer = target->gpuTarget().framebuffer, depth = target->gpuTarget().depthStencil;
  ASSERT_NE(framebuffer, 0u);
  ASSERT_NE(depth, 0u);
  offscreen->SetTargetTexture(nullptr);
  target = nullptr;  // not destroyed: dropped
  EXPECT_FALSE(glIsFramebuffer(framebuffer));
  EXPECT_FALSE(glIsRenderbuffer(depth));
}

TEST(ScreenCapturePng, WritesTopRowFirstAndReadsBack) {
  // Two rows: the bottom one red, the top one blue; a PNG viewer shows blue on top.
  const std::vector<uint8_t> px = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  const std::string path = ::testing::TempDir() + "/two_rows.png";
  std::string error;
  ASSERT_TRUE(ScreenCapture::WritePng(path, px, 2, 2, &error)) << error;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> fileOrder(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, fileOrder.data(), 0, nullptr));
  EXPECT_EQ(fileOrder[2], 255);  // first row of the file: blue
  EXPECT_EQ(fileOrder[0], 0);
  std::vector<uint8_t> back;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(ScreenCapture::ReadPng(path, back, w, h, &error)) << error;
  EXPECT_EQ(back, px);
  EXPECT_FALSE(ScreenCapture::WritePng("/nonexistent-dir/x.png", px, 2, 2, &error));
  EXPECT_FALSE(ScreenCapture::WritePng(path, px, 3, 2, &error));
}

}  // namespace
}  // namespace velmar::test
