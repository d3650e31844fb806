// Fuzzes the host's LZMA stream layout: the 13-byte header (properties and the
// big-endian length) and the decoding of the data after it, through both
// DecompressLZMA and the streaming decoder. Streams that state more than kCap
// bytes are only header-checked, to keep one input's honest output within the
// fuzzer's time and memory limits (the decoder itself holds only what it has
// decoded, whatever the header claims). Checks what must hold for any data: a
// decode gives exactly the stated length or an error and nothing, and both
// decoders agree.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/res/AssetCaching.h"
#include "host/res/Lzma.h"

namespace {

constexpr int64_t kCap = 64 << 20;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> stream(data, size);
  game::LzmaHeader header;
  if (auto error = game::Lzma::ParseHeader(stream, header)) {
    Check(!error->empty());
    std::vector<uint8_t> out{1};
    Check(game::AssetCaching::DecompressLZMA(stream, out).has_value() && out.empty());
    return 0;
  }
  Check(header.length >= 0 && header.length <= INT32_MAX);
  if (header.length > kCap) return 0;

  std::vector<uint8_t> out;
  auto error = game::AssetCaching::DecompressLZMA(stream, out);
  if (error) {
    Check(out.empty());
  } else {
    Check(static_cast<int64_t>(out.size()) == header.length);
  }
  std::vector<uint8_t> streamed;
  auto streamError = game::Lzma::DecodeTo(
      stream, [&](std::span<const uint8_t> chunk) { streamed.insert(streamed.end(), chunk.begin(), chunk.end()); });
  Check(error.has_value() == streamError.has_value());
  if (!error) Check(streamed == out);
  return 0;
}
