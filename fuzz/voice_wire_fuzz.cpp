// Fuzzes what a voice peer sends: the wire reader (lengths, JSON headers) fed
// in two pieces, the authority buffer the server verifies, the access token and
// a recording file. Checks that every message a reader yields has an object
// header and that a buffer verifies only when long enough to carry a signature.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/voice/AuthBuffer.h"
#include "platform/voice/OpusCodec.h"
#include "platform/voice/Wire.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::voice;
  const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  WireReader reader;
  reader.Feed(data, cut);
  while (auto m = reader.Next()) Check(m->header.is_object() && m->body.size() <= size);
  reader.Feed(data + cut, size - cut);
  while (auto m = reader.Next()) Check(m->header.is_object() && m->body.size() <= size);

  const std::span<const uint8_t> bytes(data, size);
  const auto v = AuthBuffer::Verify(bytes, "0123456789abcdef", 0);
  Check(v.verdict != AuthBuffer::Verdict::Ok || size >= 55);
  (void)Signature::Verify(std::string(reinterpret_cast<const char*>(data), size), {"k1", "k2"}, 1'700'000'000);
  if (auto packets = UnpackRecording(bytes)) {
    OpusFrameDecoder dec;
    for (const auto& p : *packets) (void)dec.Decode(p);
  }
  return 0;
}
