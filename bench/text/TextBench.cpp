// Glyph layout per 1,000 characters: a Text element laying out and meshing a mixed Chinese and Latin
// paragraph (glyphs already in the atlas, as in every frame after the first), beside the loop a program
// that used FreeType directly would run for the same characters: FT_Load_Char and the advance, per
// character. Both at 20 pixels.
// Rich text: UIText's layout pass (ProcessText) over a 200-character chat line with markup (colours, bold, a
// link, an emoticon) and over a 2,000-character page, beside the engine's own layout (TextLayout) of the same
// characters without markup, in the same run; and the allocations of one ProcessText once its lists have
// grown, counted by a counting operator new.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <new>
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
#include "host/ui/UIText.h"
#include "host/ui/UITextAltas.h"

// ---- counting allocator: allocations made while counting is on, on the counting thread -------------------
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
thread_local bool tCounting = false;
// A running total that is not reset: a caller reads it before and after the code of interest and
// subtracts. Relaxed order is enough because the number guards no other data.
std::atomic<int64_t> gAllocations{0};
}  // namespace

// Counts the request before trying to meet it, so a failed allocation counts too. A request for
// zero bytes becomes one byte, because malloc(0) may return null and that would be taken for
// running out of memory.
void* operator new(std::size_t n) {
  if (tCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is counted once.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The sized forms ignore the size, since free() needs just the pointer.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kSize = 20;
constexpr size_t kCharacters = 1000;

// Repeats the piece until the text has kCharacters code points, counting characters rather than
// bytes. The piece has 67, so the text is 14 whole copies (938) and the first 62 characters of a
// fifteenth. Built on the first call and shared by the layout benches, so they work on identical
// input.
const std::string& Paragraph() {
  static const std::string text = [] {
    const std::string piece =
        "网络异常，是否重试？The quick brown fox jumps over the lazy dog. 资源更新完毕，欢迎回来！";
    std::string s;
    size_t count = 0;
    while (count < kCharacters) {
      // NextCodePoint moves i past one character while the loop header advances count. Testing
      // count here as well is what stops the last copy partway through.
      for (size_t i = 0; i < piece.size() && count < kCharacters; ++count) {
        const size_t start = i;
        (void)velmar::NextCodePoint(piece, i);
        // Copies the character's whole byte sequence, so the cut at the end cannot split a UTF-8
        // character.
        s.append(piece, start, i - start);
      }
    }
    return s;
  }();
  return text;
}

// Decodes the paragraph ahead of time, which keeps UTF-8 decoding out of the timed FreeType loop.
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
  // A glyph quad has four vertices, so this asks for at least 800 quads. The gap to 1,000 leaves
  // room for characters such as spaces that may give no quad.
  if (text->mesh().vertices.size() < 4 * 800) state.SkipWithError("the paragraph did not lay out");
  for (auto _ : state) {
    // Marks the mesh stale on each pass so that Rebuild has layout work to do.
    text->SetVerticesDirty();
    text->Rebuild();
    benchmark::DoNotOptimize(text->mesh().vertices.data());
  }
  // Counts characters as items, so the reported rate is characters per second, comparable among
  // the three layout benches.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCharacters));
  velmar::SceneObject::DestroyImmediate(o.Get());
}

// Runs the layout engine without the Text element around it, on the same paragraph, size and 400
// by 2000 box as BM_Layout_Text. The difference between the two is roughly what the element and
// its mesh add.
void BM_Layout_TextLayoutOnly(benchmark::State& state) {
  velmar::TextLayout layout;
  velmar::TextSettings s;
  velmar::Ref<velmar::Font> font = velmar::Font::GetDefault();
  s.font = font.Get();
  s.fontSize = kSize;
  s.rect = {0, 0, 400, 2000};
  // A first pass outside the timed loop, so that glyph loading and first growth of the layout's
  // storage are not measured.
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
  // A width of 0 tells FreeType to use the height for both.
  FT_Set_Pixel_Sizes(face, 0, kSize);
  const std::u32string cps = CodePoints();
  for (auto _ : state) {
    FT_Pos pen = 0;
    for (char32_t c : cps) {
      // Each load overwrites the face's one glyph slot, so the advance is added at once. It is in
      // 1/64 pixel and stays unscaled, as the sum serves just to keep the loop from being
      // optimised away. A character that fails to load adds nothing.
      if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) pen += face->glyph->advance.x;
    }
    benchmark::DoNotOptimize(pen);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCharacters));
  // The face goes before the library, because FT_Done_FreeType would destroy the faces still open
  // and leave this one dangling.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// ---- rich text ------------------------------------------------------------------------------------------------

// A text with markup and the same characters without it, built piece by piece up to `visible` characters
// (the emoticon name "#1" counts as its two characters in the plain text).
struct Pair {
  std::string markup, plain;
};
// Cycles through the pieces, adding markup and plain forms in step so both strings show the same
// characters. Pieces are not cut, which keeps tags closed but lets the result overshoot: the chat
// pieces total 33 characters, so for 200 it makes six rounds (198) and one more piece of 3, giving
// 201.
Pair Build(size_t visible, bool chat) {
  struct Piece {
    const char* markup;
    const char* plain;
  };
  static const Piece chatPieces[] = {{"[ffcc33]星尘[-]：", "星尘："},
                                     {"[b]欢迎[/b]来到 Morlune #1 ", "欢迎来到 Morlune #1 "},
                                     {"看看 [url=item:1001][55ccff]月光剑[-][/url]，", "看看 月光剑，"},
                                     {"[i]一起[/i]打[u]副本[/u]吗？", "一起打副本吗？"}};
  static const Piece pagePieces[] = {{"网络异常，是否重试？", "网络异常，是否重试？"},
                                     {"[c8c8ff]The quick brown fox jumps over the lazy dog.[-] ",
                                      "The quick brown fox jumps over the lazy dog. "},
                                     {"资源更新完毕，[b]欢迎回来[/b]！\n", "资源更新完毕，欢迎回来！\n"}};
  Pair out;
  size_t count = 0;
  const Piece* pieces = chat ? chatPieces : pagePieces;
  const size_t n = chat ? std::size(chatPieces) : std::size(pagePieces);
  for (size_t k = 0; count < visible; k = (k + 1) % n) {
    out.markup += pieces[k].markup;
    const std::string p = pieces[k].plain;
    // Length is measured on the plain form, so tags do not count towards the limit.
    for (size_t i = 0; i < p.size();) (void)velmar::NextCodePoint(p, i), ++count;
    out.plain += p;
  }
  return out;
}

// Sets up a UIText with an emoticon atlas, ready to be timed. The constructor runs the layout
// twice, so the measured calls find glyphs loaded and lists already grown.
struct RichFixture {
  velmar::Ref<velmar::SceneObject> text, atlas, smile;
  game::UIText* ui = nullptr;
  explicit RichFixture(const std::string& s, velmar::Vector2 size) {
    atlas = velmar::SceneObject::Create("atlas");
    auto* a = atlas->AddComponent<game::UITextAltas>();
    // Carries the same name as the "#1" emoticon in the chat pieces.
    smile = velmar::SceneObject::Create("#1");
    auto* img = smile->AddComponent<velmar::Text>();  // any UI element: the template needs a rectangle
    velmar::RectFrame::Of(img->transform())->SetSizeDelta({24, 24});
    smile->SetActive(false);
    a->_altas.emplace_back(velmar::RectFrame::Of(smile->transform()));
    text = velmar::SceneObject::Create("rich");
    ui = text->AddComponent<game::UIText>();
    velmar::RectFrame::Of(text->transform())->SetSizeDelta(size);
    ui->SetFontSize(kSize);
    ui->SetAltas(a);
    ui->SetText(s);
    ui->ProcessText();  // glyphs into the atlas, lists grown
    ui->ProcessText();
  }
  // Destroys the text first, then the atlas it was given, then the template that the atlas lists.
  ~RichFixture() {
    velmar::SceneObject::DestroyImmediate(text.Get());
    velmar::SceneObject::DestroyImmediate(atlas.Get());
    velmar::SceneObject::DestroyImmediate(smile.Get());
  }
};

// Filled by RichLayout under "chat" or "page" and read by main once the benches are done. Each run
// overwrites the entry, so the last repetition's figure is the one printed.
std::map<std::string, double> gAllocationsPerCall;

void RichLayout(benchmark::State& state, bool chat) {
  const Pair p = Build(chat ? 200 : 2000, chat);
  RichFixture f(p.markup, chat ? velmar::Vector2{400, 400} : velmar::Vector2{400, 4000});
  if (f.ui->lineList().empty()) state.SkipWithError("the rich text did not lay out");
  int64_t calls = 0, allocations = 0;
  for (auto _ : state) {
    // Counting is switched on just around ProcessText, so allocations by the benchmark library or
    // the fixture stay out of the figure.
    tCounting = true;
    const int64_t a0 = gAllocations.load(std::memory_order_relaxed);
    f.ui->ProcessText();
    allocations += gAllocations.load(std::memory_order_relaxed) - a0;
    tCounting = false;
    ++calls;
    benchmark::DoNotOptimize(f.ui->lineList().data());
  }
  gAllocationsPerCall[chat ? "chat" : "page"] = double(allocations) / double(calls);
}

// The baseline for RichLayout: the same visible characters, font size and box, but with markup
// handling off and the plain string as input.
void PlainLayout(benchmark::State& state, bool chat) {
  const Pair p = Build(chat ? 200 : 2000, chat);
  velmar::TextLayout layout;
  velmar::TextSettings s;
  velmar::Ref<velmar::Font> font = velmar::Font::GetDefault();
  s.font = font.Get();
  s.fontSize = kSize;
  s.richText = false;
  s.rect = {0, 0, 400, chat ? 400.0f : 4000.0f};
  layout.Generate(s, p.plain);
  for (auto _ : state) {
    layout.Generate(s, p.plain);
    benchmark::DoNotOptimize(layout.quads().data());
  }
}

// The names are part of the report: main looks up times by "BM_Rich_" plus "ChatLine" or "Page",
// with "PlainTextLayout" added for the baseline. A renamed bench silently drops out of the ratio
// lines.
void BM_Rich_ChatLine(benchmark::State& state) { RichLayout(state, true); }
void BM_Rich_ChatLinePlainTextLayout(benchmark::State& state) { PlainLayout(state, true); }
void BM_Rich_Page(benchmark::State& state) { RichLayout(state, false); }
void BM_Rich_PagePlainTextLayout(benchmark::State& state) { PlainLayout(state, false); }

// Microseconds must stay the unit here, because main prints the stored times as "us". The rich
// text pairs repeat five times so that the reporter has a median to keep; the others report a
// single run.
BENCHMARK(BM_Layout_Text)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rich_ChatLine)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Rich_ChatLinePlainTextLayout)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Rich_Page)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Rich_PagePlainTextLayout)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Layout_TextLayoutOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layout_FreeTypeLoadChar)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  velmar::Log::SetEchoToStderr(false);
  benchmark::Initialize(&argc, argv);
  // Checked before anything runs, since the benches all depend on this font.
  if (!velmar::Font::GetDefault()) {
    std::fprintf(stderr, "the default font %s is missing\n", velmar::Font::kDefaultFontPath);
    return 1;
  }
  benchsupport::MedianTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A filter on the command line can leave benches out, so each lookup may miss; a ratio is
  // printed only when both of its sides ran.
  auto base = reporter.times.find("BM_Layout_FreeTypeLoadChar");
  if (base != reporter.times.end()) {
    std::printf("\nper %zu characters, beside FT_Load_Char + advance (%.1f us):\n", kCharacters, base->second);
    for (const char* name : {"BM_Layout_Text", "BM_Layout_TextLayoutOnly"}) {
      auto t = reporter.times.find(name);
      if (t == reporter.times.end()) continue;
      // Skipping three characters drops the "BM_" prefix. A ratio above 1 means slower than the
      // bare FreeType loop.
      std::printf("%-24s %8.1f us  ratio %.3f\n", name + 3, t->second, t->second / base->second);
    }
  }
  for (const char* what : {"ChatLine", "Page"}) {
    auto rich = reporter.times.find(std::string("BM_Rich_") + what);
    auto plain = reporter.times.find(std::string("BM_Rich_") + what + "PlainTextLayout");
    if (rich == reporter.times.end() || plain == reporter.times.end()) continue;
    const bool chat = std::string(what) == "ChatLine";
    std::printf("UIText.ProcessText, %s: %.2f us per call beside TextLayout of the same characters without markup "
                "%.2f us: ratio %.3f; allocations per call %.1f\n",
                chat ? "200-character chat line" : "2,000-character page", rich->second, plain->second,
                rich->second / plain->second, gAllocationsPerCall[chat ? "chat" : "page"]);
  }
  benchmark::Shutdown();
  return 0;
}
