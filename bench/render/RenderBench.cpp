// The renderer's cost per frame (gathering, sorting, batching, submitting) beside a plain OpenGL ES loop
// that draws the same vertices with one buffer upload and one draw call per material. Both wait for the
// frame to be drawn (glFinish), so both include the same rasterisation; on Mesa's llvmpipe that runs on the
// CPU too. Screen 1280 × 720, headless (EGL surfaceless).
//
//   sprites: 10,000 sprite renderers, 8 × 8 pixels each, sixteen sprites of one 64 × 64 atlas
//   glyphs:  100 UI elements of 20 glyph quads each (10 × 14 pixels, uvs into one atlas) on an overlay canvas
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/support/MedianTimes.h"
#include "engine/EngineTypes.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/loop/Player.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Gl.h"
#include "engine/render/GpuObjects.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectFrame.h"

namespace {

using namespace velmar;

constexpr int kSprites = 10000;
constexpr int kGlyphElements = 100;
constexpr int kGlyphsPerElement = 20;

Ref<Texture2D> Atlas() {
  static Ref<Texture2D> atlas = [] {
    Ref<Texture2D> t = MakeRef<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) t->SetPixel(x, y, {x / 64.0f, y / 64.0f, 0.5f, 1});
    }
    t->Apply();
    return t;
  }();
  return atlas;
}

// A graphic of glyph-sized quads, as a text element's mesh is.
class GlyphRun final : public Graphic {
  VELMAR_OBJECT(GlyphRun, Graphic)

 public:
  [[nodiscard]] Texture* mainTexture() const override { return Atlas().Get(); }
  [[nodiscard]] const char* defaultShaderName() const noexcept override { return "UI/Default Font"; }

 protected:
  void OnPopulateMesh(UIMeshBuilder& vh) override {
    vh.Clear();
    const Color32 c{255, 255, 255, 255};
    for (int i = 0; i < kGlyphsPerElement; ++i) {
      const float x = static_cast<float>(i) * 11.0f, u = static_cast<float>(i % 8) / 8.0f;
      const UIVertex q[4] = {{{x, 0, 0}, c, {u, 0}},
                             {{x, 14, 0}, c, {u, 0.125f}},
                             {{x + 10, 14, 0}, c, {u + 0.125f, 0.125f}},
                             {{x + 10, 0, 0}, c, {u + 0.125f, 0}}};
      vh.AddUIVertexQuad(q);
    }
  }
};

void BuildSprites() {
  Player::Reset();
  Screen::SetResolution(1280, 720, false);
  Ref<SceneObject> camObject = SceneObject::Create("cam");
  camObject->transform()->SetPosition({0, 0, -10});
  auto* cam = camObject->AddComponent<Camera>();
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(3.6f);
  cam->SetClearFlags(CameraClearFlags::SolidColor);
  std::vector<Ref<Sprite>> sprites;
  for (int i = 0; i < 16; ++i) {
    sprites.push_back(Sprite::Create(Atlas(), {static_cast<float>(i % 4) * 16, static_cast<float>(i / 4) * 16, 8, 8}));
  }
  for (int i = 0; i < kSprites; ++i) {
    Ref<SceneObject> o = SceneObject::Create("s");
    o->transform()->SetPosition(
        {(static_cast<float>(i % 125) - 62.5f) * 0.1f, (static_cast<float>(i / 125) - 40) * 0.09f, 0});
    o->AddComponent<SpriteRenderer>()->SetSprite(sprites[static_cast<size_t>(i) % sprites.size()]);
  }
}

void BuildGlyphs() {
  Player::Reset();
  Screen::SetResolution(1280, 720, false);
  Ref<SceneObject> canvasObject = SceneObject::Create("canvas");
  canvasObject->AddComponent<Canvas>();
  for (int i = 0; i < kGlyphElements; ++i) {
    Ref<SceneObject> o = SceneObject::Create("run");
    o->transform()->SetParent(canvasObject->transform(), false);
    o->AddComponent<GlyphRun>();
    auto* frame = RectFrame::Of(o->transform());
    frame->SetSizeDelta({220, 14});
    frame->SetAnchoredPosition({static_cast<float>(i % 5) * 240 - 500, static_cast<float>(i / 5) * 30 - 300});
  }
}

// The renderer's frame: everything from the scene to the finished picture.
void RendererFrame(benchmark::State& state, void (*build)()) {
  build();
  Player::Step(1.0 / 60);  // layout and meshes, once
  for (auto _ : state) {
    FrameRenderer::Render();
    glFinish();
  }
  state.counters["draws"] = static_cast<double>(FrameRenderer::lastStats().drawCalls);
  state.counters["vertices"] = static_cast<double>(FrameRenderer::lastStats().vertices);
  Player::Reset();
}

// The plain loop: the renderer's own vertices of that frame, kept, then per frame one upload, one program,
// one texture and one draw call.
void PlainFrame(benchmark::State& state, void (*build)(), bool overlay) {
  build();
  Player::Step(1.0 / 60);
  // The same quads as the renderer draws (positions, sizes, uvs of one sprite or glyph cell), made once.
  std::vector<DrawVertex> vertices;
  std::vector<uint32_t> indices;
  FrameRenderer::Render();
  const size_t quads = FrameRenderer::lastStats().vertices / 4;
  const Color32 white{255, 255, 255, 255};
  for (size_t q = 0; q < quads; ++q) {
    const float x =
        overlay ? static_cast<float>(q % 100) * 11 + 40 : (static_cast<float>(q % 125) - 62.5f) * 0.1f - 0.04f;
    const float y =
        overlay ? static_cast<float>(q / 100) * 30 + 60 : (static_cast<float>(q / 125) - 40) * 0.09f - 0.04f;
    const float w = overlay ? 10 : 0.08f, h = overlay ? 14 : 0.08f;
    const uint32_t b = static_cast<uint32_t>(vertices.size());
    vertices.push_back({x, y, 0, white, 0, 0, x, y});
    vertices.push_back({x, y + h, 0, white, 0, 0.125f, x, y + h});
    vertices.push_back({x + w, y + h, 0, white, 0.125f, 0.125f, x + w, y + h});
    vertices.push_back({x + w, y, 0, white, 0.125f, 0, x + w, y});
    for (uint32_t i : {b, b + 1, b + 2, b + 2, b + 3, b}) indices.push_back(i);
  }
  const BuiltinShader& shader = *BuiltinShaders::Find(overlay ? "UI/Default Font" : "Sprites/Default");
  const GLuint program = GpuObjects::Program(shader);
  GLuint vao = 0, vbo = 0, ibo = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  const GLsizei stride = sizeof(DrawVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, u)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, clipX)));
  Matrix4x4 vp = Matrix4x4::Ortho(0, 1280, 0, 720, -100000.0f, 100000.0f);
  if (!overlay) {
    Camera* cam = Camera::allCameras().front();
    vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
  }
  float m[16];
  for (int i = 0; i < 16; ++i) m[i] = vp[i];
  for (auto _ : state) {
    (void)GraphicsDevice::BindScreenTarget();
    glViewport(0, 0, 1280, 720);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DrawVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_viewProj"), 1, GL_FALSE, m);
    glUniform4f(glGetUniformLocation(program, "_MainTex_ST"), 1, 1, 0, 0);
    glUniform4f(glGetUniformLocation(program, "_Color"), 1, 1, 1, 1);
    GpuObjects::BindTexture(Atlas().Get(), 0);
    glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glFinish();
  }
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  Player::Reset();
}

void BM_Sprites_Renderer(benchmark::State& s) { RendererFrame(s, &BuildSprites); }
void BM_Sprites_PlainGles(benchmark::State& s) { PlainFrame(s, &BuildSprites, false); }
void BM_Glyphs_Renderer(benchmark::State& s) { RendererFrame(s, &BuildGlyphs); }
void BM_Glyphs_PlainGles(benchmark::State& s) { PlainFrame(s, &BuildGlyphs, true); }

BENCHMARK(BM_Sprites_Renderer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sprites_PlainGles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Glyphs_Renderer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Glyphs_PlainGles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  velmar::Log::SetEchoToStderr(false);
  velmar::RegisterEngineTypes();
  benchmark::Initialize(&argc, argv);
  std::string error;
  if (!velmar::GraphicsDevice::Open({}, &error)) {
    std::fprintf(stderr, "bench_render: no graphics device: %s\n", error.c_str());
    return 1;
  }
  std::printf("device: %s (%s)\n", velmar::GraphicsDevice::rendererName().c_str(),
              velmar::GraphicsDevice::versionText().c_str());
  benchsupport::MedianTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* scene : {"Sprites", "Glyphs"}) {
    auto mine = reporter.times.find(std::string("BM_") + scene + "_Renderer");
    auto base = reporter.times.find(std::string("BM_") + scene + "_PlainGles");
    if (mine == reporter.times.end() || base == reporter.times.end()) continue;
    const double mineCpu = reporter.cpuTimes[mine->first], baseCpu = reporter.cpuTimes[base->first];
    std::printf(
        "%-8s frame: renderer %7.3f ms  plain GLES %7.3f ms  ratio %.2f | main thread CPU: renderer %7.3f ms"
        "  plain GLES %7.3f ms  ratio %.2f\n",
        scene, mine->second, base->second, mine->second / base->second, mineCpu, baseCpu, mineCpu / baseCpu);
  }
  velmar::GraphicsDevice::Close();
  benchmark::Shutdown();
  return 0;
}
