// Glyph layout per 1,000 characters: a Text element laying out and meshing a mixed Chinese and Latin
// paragraph (glyphs already in the atlas, as in every frame after the first), beside the loop a program
// that used FreeType directly would run for the same characters: FT_Load_Char and the advance, per
// character. Both at 20 pixels.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/MedianTimes.h"
#include "engine/assets/Font.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/Text.h"

namespace {

constexpr int kSize = 20;
constexpr size_t kCharacters = 1000;

const std::string& Paragraph() {
  static const std::string text = [] {
    const std::string piece =
        "网络异常，是否重试？The quick brown fox jumps over the lazy dog. 资源更新完毕，欢迎回来！";
    std::string s;
    size_t count = 0;
    while (count < kCharacters) {
      for (size_t i = 0; i < piece.size() && count < kCharacters; ++count) {
        const size_t start = i;
        (void)velmar::NextCodePoint(piece, i);
        s.append(piece, start, i - start);
      }
    }
    return s;
  }();
  return text;
}

std::u32string CodePoints() {
  std::u32string out;
  const std::string& s = Paragraph();
  for (size_t i = 0; i < s.size();) out.push_back(velmar::NextCodePoint(s, i));
  return out;
}

void BM_Layout_Text(benchmark::State& state) {
  velmar::Ref<velmar::SceneObject> o = velmar::SceneObject::Create("text");
  auto* text = o->AddComponent<velmar::Text>();
  velmar::RectFrame::Of(o->transform())->SetSizeDelta({400, 2000});
  text->SetFontSize(kSize);
  text->SetText(Paragraph());
  text->Rebuild();  // glyphs into the atlas once
  if (text->mesh().vertices.size() < 4 * 800) state.SkipWithError("the paragraph did not lay out");
  for (auto _ : state) {
    text->SetVerticesDirty();
    text->Rebuild();
    benchmark::DoNotOptimize(text->mesh().vertices.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCharacters));
  velmar::SceneObject::DestroyImmediate(o.Get());
}

void BM_Layout_TextLayoutOnly(benchmark::State& state) {
  velmar::TextLayout layout;
  velmar::TextSettings s;
  velmar::Ref<velmar::Font> font = velmar::Font::GetDefault();
  s.font = font.Get();
  s.fontSize = kSize;
  s.rect = {0, 0, 400, 2000};
  layout.Generate(s, Paragraph());
  for (auto _ : state) {
    layout.Generate(s, Paragraph());
    benchmark::DoNotOptimize(layout.quads().data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCharacters));
}

void BM_Layout_FreeTypeLoadChar(benchmark::State& state) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, velmar::Font::kDefaultFontPath, 0, &face) != 0) {
    state.SkipWithError("FreeType cannot open the default font");
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, kSize);
  const std::u32string cps = CodePoints();
  for (auto _ : state) {
    FT_Pos pen = 0;
    for (char32_t c : cps) {
      if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) pen += face->glyph->advance.x;
    }
    benchmark::DoNotOptimize(pen);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCharacters));
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

BENCHMARK(BM_Layout_Text)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layout_TextLayoutOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layout_FreeTypeLoadChar)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  velmar::Log::SetEchoToStderr(false);
  benchmark::Initialize(&argc, argv);
  if (!velmar::Font::GetDefault()) {
    std::fprintf(stderr, "the default font %s is missing\n", velmar::Font::kDefaultFontPath);
    return 1;
  }
  benchsupport::MedianTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto base = reporter.times.find("BM_Layout_FreeTypeLoadChar");
  if (base != reporter.times.end()) {
    std::printf("\nper %zu characters, beside FT_Load_Char + advance (%.1f us):\n", kCharacters, base->second);
    for (const char* name : {"BM_Layout_Text", "BM_Layout_TextLayoutOnly"}) {
      auto t = reporter.times.find(name);
      if (t == reporter.times.end()) continue;
      std::printf("%-24s %8.1f us  ratio %.3f\n", name + 3, t->second, t->second / base->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
