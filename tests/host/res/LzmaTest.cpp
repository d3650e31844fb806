#include "host/res/Lzma.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <random>

namespace game {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encoded(const Bytes& data, bool endMarker) {
  Bytes out;
  LzmaEncodeOptions options;
  options.preset = 1;  // fast: the tests are about the layout, not the ratio
  options.endMarker = endMarker;
  EXPECT_EQ(Lzma::Encode(data, out, options), std::nullopt);
  return out;
}

Bytes TextData(size_t size) {
  const std::string line = "assets/assetsources/ui/loadingview.prefab 0123456789abcdef\n";
  Bytes out;
  while (out.size() < size) out.insert(out.end(), line.begin(), line.end());
  out.resize(size);
  return out;
}

Bytes RandomData(size_t size) {
  std::mt19937 rng(42);
  Bytes out(size);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

void SetLength(Bytes& stream, int64_t length) {
  for (int i = 0; i < 8; ++i) stream[5 + i] = static_cast<uint8_t>(static_cast<uint64_t>(length) >> (56 - 8 * i));
}

TEST(Lzma, RoundTripsWithAndWithoutEndMarker) {
  // The random case is larger than one decode chunk, so DecodeTo hands on several.
  const Bytes inputs[] = {Bytes{}, Bytes{7}, TextData(100000), RandomData(270000)};
  for (const Bytes& data : inputs) {
    for (bool marker : {false, true}) {
      Bytes stream = Encoded(data, marker);
      Bytes decoded{1, 2, 3};
      ASSERT_EQ(Lzma::Decode(stream, decoded), std::nullopt) << data.size() << " marker " << marker;
      EXPECT_EQ(decoded, data);
      Bytes streamed;
      int chunks = 0;
      ASSERT_EQ(Lzma::DecodeTo(stream,
                               [&](std::span<const uint8_t> c) {
                                 streamed.insert(streamed.end(), c.begin(), c.end());
                                 ++chunks;
                               }),
                std::nullopt);
      EXPECT_EQ(streamed, data);
      if (data.size() > 256 * 1024) {
        EXPECT_GT(chunks, 1);
      }
    }
  }
}

TEST(Lzma, EndMarkerIsWhatTellsTheTwoFormsApart) {
  const Bytes data = TextData(5000);
  EXPECT_GT(Encoded(data, true).size(), Encoded(data, false).size());
}

TEST(Lzma, HeaderIsPropertiesThenBigEndianLength) {
  const Bytes data = TextData(300);
  Bytes stream = Encoded(data, false);
  LzmaHeader header;
  ASSERT_EQ(Lzma::ParseHeader(stream, header), std::nullopt);
  EXPECT_EQ(header.properties[0], 0x5D);  // lc 3, lp 0, pb 2
  EXPECT_EQ(header.length, 300);
  EXPECT_EQ(Bytes(stream.begin() + 5, stream.begin() + 13), (Bytes{0, 0, 0, 0, 0, 0, 1, 0x2C}));
}

TEST(Lzma, LengthZeroDecodesToEmptyWhateverFollows) {
  Bytes stream = Encoded(TextData(100), false);
  SetLength(stream, 0);
  Bytes out{1};
  EXPECT_EQ(Lzma::Decode(stream, out), std::nullopt);
  EXPECT_TRUE(out.empty());
  stream.resize(LzmaHeader::kSize);
  EXPECT_EQ(Lzma::Decode(stream, out), std::nullopt);
}

TEST(Lzma, BadHeadersFailBeforeAnyDecoding) {
  const Bytes good = Encoded(TextData(1000), false);
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* errorStart;
  } cases[] = {
      {"shorter than the header", [](Bytes& s) { s.resize(12); }, "LZMA stream of 12 bytes"},
      {"empty", [](Bytes& s) { s.clear(); }, "LZMA stream of 0 bytes"},
      {"high bit of the length set", [](Bytes& s) { s[5] = 0x80; }, "LZMA length overflow"},
      {"length above int32", [](Bytes& s) { SetLength(s, 0x80000000LL); }, "LZMA length overflow"},
      {"properties byte out of range", [](Bytes& s) { s[0] = 225; }, "LZMA properties not supported"},
      {"lc + lp above 4", [](Bytes& s) { s[0] = (0 * 5 + 1) * 9 + 4; }, "LZMA properties not supported"},
  };
  for (const auto& c : cases) {
    Bytes stream = good;
    c.damage(stream);
    Bytes out;
    auto error = Lzma::Decode(stream, out);
    ASSERT_TRUE(error.has_value()) << c.name;
    EXPECT_EQ(error->rfind(c.errorStart, 0), 0u) << c.name << ": " << *error;
    bool sinkCalled = false;
    EXPECT_TRUE(Lzma::DecodeTo(stream, [&](auto) { sinkCalled = true; }).has_value()) << c.name;
    EXPECT_FALSE(sinkCalled) << c.name;
  }
}

TEST(Lzma, DataThatEndsBeforeTheStatedLengthFails) {
  const Bytes data = RandomData(20000);
  for (bool marker : {false, true}) {
    const Bytes stream = Encoded(data, marker);
    for (size_t keep : {size_t{13}, size_t{14}, stream.size() / 2, stream.size() - 1}) {
      Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(keep));
      Bytes out;
      EXPECT_TRUE(Lzma::Decode(cut, out).has_value()) << "marker " << marker << " kept " << keep;
      EXPECT_TRUE(out.empty());
    }
    Bytes longer = stream;
    SetLength(longer, static_cast<int64_t>(data.size()) + 1);
    Bytes out;
    EXPECT_TRUE(Lzma::Decode(longer, out).has_value()) << "marker " << marker;
  }
}

TEST(Lzma, ShorterStatedLengthDecodesThatManyBytes) {
  const Bytes data = TextData(10000);
  for (bool marker : {false, true}) {
    Bytes stream = Encoded(data, marker);
    SetLength(stream, 4000);
    Bytes out;
    ASSERT_EQ(Lzma::Decode(stream, out), std::nullopt) << "marker " << marker;
    EXPECT_EQ(out, Bytes(data.begin(), data.begin() + 4000));
  }
}

TEST(Lzma, DamagedDataFails) {
  Bytes stream = Encoded(TextData(1000), false);
  stream[LzmaHeader::kSize] = 0xFF;  // the range coder's first byte is always 0
  Bytes out;
  EXPECT_TRUE(Lzma::Decode(stream, out).has_value());
}

TEST(Lzma, HugeDictionaryInTheHeaderIsNotAllocated) {
  const Bytes data = TextData(50000);
  Bytes stream = Encoded(data, false);
  for (int i = 1; i <= 4; ++i) stream[i] = 0xFF;  // 4 GiB
  Bytes out;
  ASSERT_EQ(Lzma::Decode(stream, out), std::nullopt);
  EXPECT_EQ(out, data);
}

// Peak resident memory of the process so far, in bytes.
int64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

TEST(Lzma, StatedLengthIsNotAllocatedAheadOfTheData) {
  // A header may claim 2 GiB in front of a few bytes: the decode fails at the end
  // of the data, having held about what it decoded.
  Bytes stream = Encoded(TextData(1000), false);
  SetLength(stream, 0x7FFFFFFF);
  const int64_t before = PeakResidentBytes();
  Bytes out;
  EXPECT_TRUE(Lzma::Decode(stream, out).has_value());
  EXPECT_TRUE(out.empty());
  EXPECT_LT(PeakResidentBytes() - before, int64_t{256} << 20);

  // Data that decodes to thousands of times its size grows the output to the full length.
  const Bytes large = TextData(3'000'000);
  Bytes decoded;
  ASSERT_EQ(Lzma::Decode(Encoded(large, false), decoded), std::nullopt);
  EXPECT_EQ(decoded, large);
}

// ---- the stream decoder: the same results from pieces as they arrive -------------

// Feeds `stream` in pieces of `piece` bytes; the decoded bytes, or the first error.
std::optional<std::string> DecodeInPieces(const Bytes& stream, size_t piece, Bytes& out) {
  LzmaStreamDecoder decoder;
  out.clear();
  const Lzma::Sink sink = [&](std::span<const uint8_t> chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); };
  for (size_t at = 0; at < stream.size(); at += piece) {
    const size_t n = std::min(piece, stream.size() - at);
    if (auto e = decoder.Feed(std::span<const uint8_t>(stream.data() + at, n), sink)) return e;
  }
  return decoder.Finish(sink);
}

TEST(LzmaStreamDecoder, PiecesOfAnySizeDecodeAsTheWholeStreamDoes) {
  const Bytes text = TextData(300000);
  const Bytes random = RandomData(70000);
  for (bool marker : {false, true}) {
    for (const Bytes* data : {&text, &random}) {
      const Bytes stream = Encoded(*data, marker);
      // One byte at a time splits the header; the larger ones split the coded data anywhere.
      for (size_t piece : {size_t{1}, size_t{7}, size_t{13}, size_t{4096}, size_t{65537}, stream.size()}) {
        if (piece == 1 && data->size() > 100000) continue;  // slow, and says nothing new
        Bytes out;
        EXPECT_EQ(DecodeInPieces(stream, piece, out), std::nullopt) << "marker " << marker << " piece " << piece;
        EXPECT_TRUE(out == *data) << "marker " << marker << " piece " << piece;
      }
    }
  }
}

TEST(LzmaStreamDecoder, FailsWhereTheWholeStreamDecoderFails) {
  const Bytes data = TextData(20000);
  const Bytes stream = Encoded(data, false);
  struct Case {
    const char* name;
    Bytes stream;
  };
  Bytes damaged = stream;
  damaged[LzmaHeader::kSize] = 0xFF;
  Bytes huge = stream;
  SetLength(huge, int64_t{1} << 40);
  Bytes longer = stream;
  SetLength(longer, static_cast<int64_t>(data.size()) + 1);
  const Case cases[] = {
      {"cut in the header", Bytes(stream.begin(), stream.begin() + 9)},
      {"cut in the data", Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(stream.size() / 2))},
      {"damaged", damaged},
      {"length beyond int32", huge},
      {"stated length beyond the data", longer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes whole;
    ASSERT_TRUE(Lzma::Decode(c.stream, whole).has_value());
    for (size_t piece : {size_t{5}, size_t{1000}}) {
      Bytes out;
      EXPECT_TRUE(DecodeInPieces(c.stream, piece, out).has_value()) << "piece " << piece;
    }
  }
  Bytes zero = stream;
  SetLength(zero, 0);
  Bytes out;
  EXPECT_EQ(DecodeInPieces(zero, 3, out), std::nullopt);
  EXPECT_TRUE(out.empty());
  LzmaStreamDecoder reused;
  const Lzma::Sink sink = [&](std::span<const uint8_t>) {};
  EXPECT_TRUE(reused.Feed(damaged, sink).has_value());
  reused.Reset();
  EXPECT_EQ(reused.Feed(stream, sink), std::nullopt);
  EXPECT_EQ(reused.Finish(sink), std::nullopt) << "Reset starts a new stream";
}

}  // namespace
}  // namespace game
