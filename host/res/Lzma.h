// Lzma: the host's LZMA stream layout, decoded and encoded with liblzma. A stream
// is 5 coder property bytes (the lc/lp/pb byte and a little-endian dictionary
// size), the uncompressed length as a big-endian signed 64-bit integer, then raw
// LZMA1 data. Bundles on the CDN, the catalogues and diffs, and the built-in
// catalogue all use it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace game {

struct LzmaHeader {
  static constexpr size_t kSize = 13;
  std::array<uint8_t, 5> properties{};
  /// Uncompressed length in bytes; the parser accepts only 0 … INT32_MAX.
  int64_t length = 0;
};

struct LzmaEncodeOptions {
  /// liblzma preset level, 0 (fastest) … 9 (smallest).
  uint32_t preset = 6;
  /// Dictionary size in bytes; 0 keeps the preset's. A dictionary larger than the
  /// data gains nothing, so the encoder shrinks it to the data (at least 4 KiB).
  uint32_t dictionarySize = 0;
  /// Writes the end-of-payload marker after the data. Decoders of this layout know
  /// the length and accept either form; the marker costs a few bytes.
  bool endMarker = false;
};

class Lzma {
 public:
  /// Receives decoded bytes in order, in chunks; the span is valid only during the
  /// call. May throw to stop decoding (the exception goes to the caller of DecodeTo).
  using Sink = std::function<void(std::span<const uint8_t> chunk)>;

  /// Reads the header at the start of `stream`. Returns an error text when the
  /// stream is shorter than the header, its length does not fit a non-negative
  /// int32, or its properties are outside what LZMA1 allows.
  [[nodiscard]] static std::optional<std::string> ParseHeader(std::span<const uint8_t> stream, LzmaHeader& header);

  /// Decodes exactly the stated length into `out` (replaced), whether or not the
  /// data carries an end marker; data after the stated length is ignored. Returns
  /// an error text (and leaves `out` empty) for a bad header, damaged data, or data
  /// that ends before the stated length.
  [[nodiscard]] static std::optional<std::string> Decode(std::span<const uint8_t> stream, std::vector<uint8_t>& out);

  /// As Decode, but hands the bytes to `sink` as they are decoded, so that a large
  /// bundle can go straight into a file. On an error text the sink may already
  /// have received part of the data.
  [[nodiscard]] static std::optional<std::string> DecodeTo(std::span<const uint8_t> stream, const Sink& sink);

  /// Encodes `data` as a stream of this layout. Fails only for options liblzma
  /// refuses or lack of memory (error text).
  [[nodiscard]] static std::optional<std::string> Encode(std::span<const uint8_t> data, std::vector<uint8_t>& out,
                                                         const LzmaEncodeOptions& options = {});
};

/// Decodes one stream of this layout from pieces as they arrive (a download
/// decoded into its file while it streams in). Exactly the stated length comes
/// out; bytes after it are ignored. One thread at a time.
class LzmaStreamDecoder {
 public:
  LzmaStreamDecoder();
  ~LzmaStreamDecoder();
  LzmaStreamDecoder(const LzmaStreamDecoder&) = delete;
  LzmaStreamDecoder& operator=(const LzmaStreamDecoder&) = delete;

  /// Starts over with a new stream.
  void Reset();
  /// Feeds the next bytes; decoded bytes go to `sink` (which may throw to stop).
  /// An error text for a bad header or damaged data; then only Reset helps.
  [[nodiscard]] std::optional<std::string> Feed(std::span<const uint8_t> bytes, const Lzma::Sink& sink);
  /// The input has ended: an error text unless the whole stated length came out.
  [[nodiscard]] std::optional<std::string> Finish(const Lzma::Sink& sink);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace game
