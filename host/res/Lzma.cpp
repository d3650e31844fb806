#include "host/res/Lzma.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "host/base/ByteArray.h"
#include "host/base/ByteArrayMemoryStream.h"

namespace game {

namespace {

constexpr uint32_t kMinDictionary = 4096;
constexpr size_t kChunk = 256 * 1024;
// First output buffer of Decode, in bytes of input: typical LZMA ratios fit, so the
// buffer seldom grows.
constexpr size_t kFirstOutputPerInput = 4;

struct StreamCloser {
  void operator()(lzma_stream* s) const noexcept { lzma_end(s); }
};

std::string CodeError(lzma_ret ret) {
  switch (ret) {
    case LZMA_MEM_ERROR:
      return "LZMA out of memory";
    case LZMA_OPTIONS_ERROR:
      return "LZMA properties not supported";
    case LZMA_DATA_ERROR:
      return "LZMA data is damaged";
    case LZMA_BUF_ERROR:
      return "LZMA data ends before its stated length";
    default:
      return "LZMA error " + std::to_string(static_cast<int>(ret));
  }
}

// Turns the 5 property bytes into decoder options. liblzma allows lc + lp <= 4,
// which is what every LZMA encoder writes by default.
std::optional<std::string> OptionsFromProperties(const std::array<uint8_t, 5>& props, lzma_options_lzma& opt) {
  uint8_t d = props[0];
  if (d >= 9 * 5 * 5) return "LZMA properties not supported: lc/lp/pb byte " + std::to_string(d);
  opt = lzma_options_lzma{};
  opt.lc = d % 9;
  opt.lp = (d / 9) % 5;
  opt.pb = d / 45;
  if (opt.lc + opt.lp > LZMA_LCLP_MAX) {
    return "LZMA properties not supported: lc " + std::to_string(opt.lc) + " + lp " + std::to_string(opt.lp) + " > 4";
  }
  opt.dict_size = static_cast<uint32_t>(props[1]) | static_cast<uint32_t>(props[2]) << 8 |
                  static_cast<uint32_t>(props[3]) << 16 | static_cast<uint32_t>(props[4]) << 24;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Lzma::ParseHeader(std::span<const uint8_t> stream, LzmaHeader& header) {
  if (stream.size() < LzmaHeader::kSize) {
    return "LZMA stream of " + std::to_string(stream.size()) + " bytes is shorter than its 13-byte header";
  }
  const std::vector<uint8_t> head(stream.begin(), stream.begin() + LzmaHeader::kSize);
  ByteArray reader(&head, nullptr);  // default byte order: the length is big-endian
  for (uint8_t& b : header.properties) b = reader.ReadByte();
  header.length = reader.ReadInt64();
  if (header.length < 0 || header.length > std::numeric_limits<int32_t>::max()) {
    return "LZMA length overflow: " + std::to_string(header.length);
  }
  lzma_options_lzma opt;
  return OptionsFromProperties(header.properties, opt);
}

namespace {

// Decodes the data after a checked header. With `direct`, the output goes straight
// into it, which grows as the data decodes, up to header.length bytes: a header can
// state 2 GiB in front of a few bytes, and damaged or cut data must cost what it
// decodes, not what it claims. Otherwise the output goes through a chunk buffer to `sink`.
std::optional<std::string> DecodeData(std::span<const uint8_t> stream, const LzmaHeader& header,
                                      std::vector<uint8_t>* direct, const Lzma::Sink* sink) {
  if (header.length == 0) return std::nullopt;  // nothing to decode, whatever follows the header
  const auto length = static_cast<size_t>(header.length);

  lzma_options_lzma opt;
  (void)OptionsFromProperties(header.properties, opt);  // checked by ParseHeader
  // A dictionary beyond the output is never referenced; capping it keeps a header
  // that names 4 GiB from allocating that much for a small file.
  opt.dict_size = std::clamp(opt.dict_size, kMinDictionary, std::max(kMinDictionary, static_cast<uint32_t>(length)));
  opt.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  lzma_set_ext_size(opt, static_cast<uint64_t>(length));
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};

  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_ret ret = lzma_raw_decoder(&strm, filters); ret != LZMA_OK) return CodeError(ret);
  std::unique_ptr<lzma_stream, StreamCloser> guard(&strm);

  const std::span<const uint8_t> data = stream.subspan(LzmaHeader::kSize);
  strm.next_in = data.data();
  strm.avail_in = data.size();
  std::vector<uint8_t> chunk(direct ? 0 : std::min(kChunk, length));
  size_t produced = 0;
  if (direct) {
    direct->resize(std::min(length, std::max(kChunk, data.size() * kFirstOutputPerInput)));
  }
  for (;;) {
    if (direct && produced == direct->size() && produced < length) {
      direct->resize(std::min(length, direct->size() * 2));
    }
    uint8_t* window = direct ? direct->data() + produced : chunk.data();
    size_t room = direct ? direct->size() - produced : chunk.size();
    strm.next_out = window;
    strm.avail_out = room;
    lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    size_t n = room - strm.avail_out;
    produced += n;
    if (sink && n > 0) (*sink)(std::span<const uint8_t>(window, n));
    if (ret == LZMA_STREAM_END) break;
    // Once the stated length is out, liblzma's check of what follows (an end marker
    // or a cleanly finished coder) is not ours to make: the layout says to decode
    // that many bytes, and data beyond them is ignored.
    if (ret == LZMA_DATA_ERROR && produced == length) break;
    if (ret != LZMA_OK) return CodeError(ret);
  }
  if (produced != length) return CodeError(LZMA_BUF_ERROR);
  return std::nullopt;
}

}  // namespace

struct LzmaStreamDecoder::State {
  std::vector<uint8_t> head;  // the header while it is incomplete
  LzmaHeader header;
  lzma_stream strm = LZMA_STREAM_INIT;
  bool coding = false;  // strm holds a decoder
  bool done = false;    // the stated length is out
  std::optional<std::string> failed;
  size_t produced = 0;
  std::vector<uint8_t> out = std::vector<uint8_t>(kChunk);

  ~State() { End(); }
  void End() {
    if (coding) lzma_end(&strm);
    coding = false;
    strm = LZMA_STREAM_INIT;
  }
  std::optional<std::string> Start() {
    if (auto e = Lzma::ParseHeader(head, header)) return e;
    if (header.length == 0) {
      done = true;
      return std::nullopt;
    }
    const auto length = static_cast<size_t>(header.length);
    lzma_options_lzma opt;
    (void)OptionsFromProperties(header.properties, opt);
    opt.dict_size = std::clamp(opt.dict_size, kMinDictionary, std::max(kMinDictionary, static_cast<uint32_t>(length)));
    opt.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(opt, static_cast<uint64_t>(length));
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_ret ret = lzma_raw_decoder(&strm, filters); ret != LZMA_OK) return CodeError(ret);
    coding = true;
    return std::nullopt;
  }
  // Runs the decoder over `in` (empty with LZMA_FINISH to drain it).
  std::optional<std::string> Code(std::span<const uint8_t> in, lzma_action action, const Lzma::Sink& sink) {
    strm.next_in = in.data();
    strm.avail_in = in.size();
    const auto length = static_cast<size_t>(header.length);
    for (;;) {
      strm.next_out = out.data();
      strm.avail_out = std::min(out.size(), length - produced);
      const size_t room = strm.avail_out;
      lzma_ret ret = lzma_code(&strm, action);
      const size_t n = room - strm.avail_out;
      produced += n;
      if (n > 0) sink(std::span<const uint8_t>(out.data(), n));
      if (produced == length) {
        // As in DecodeData: what follows the stated length is not ours to check.
        done = true;
        End();
        return std::nullopt;
      }
      if (ret == LZMA_STREAM_END) return CodeError(LZMA_BUF_ERROR);
      if (ret == LZMA_BUF_ERROR && action == LZMA_RUN) return std::nullopt;  // wants more input
      if (ret != LZMA_OK) return CodeError(ret);
      if (strm.avail_in == 0 && strm.avail_out > 0) {
        if (action == LZMA_RUN) return std::nullopt;
      }
    }
  }
};

LzmaStreamDecoder::LzmaStreamDecoder() : state_(std::make_unique<State>()) {}

LzmaStreamDecoder::~LzmaStreamDecoder() = default;

void LzmaStreamDecoder::Reset() { state_ = std::make_unique<State>(); }

std::optional<std::string> LzmaStreamDecoder::Feed(std::span<const uint8_t> bytes, const Lzma::Sink& sink) {
  State& s = *state_;
  if (s.failed) return s.failed;
  if (s.done) return std::nullopt;
  if (!s.coding) {
    const size_t take = std::min(bytes.size(), LzmaHeader::kSize - s.head.size());
    s.head.insert(s.head.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
    bytes = bytes.subspan(take);
    if (s.head.size() < LzmaHeader::kSize) return std::nullopt;
    if ((s.failed = s.Start())) return s.failed;
    if (s.done) return std::nullopt;
  }
  if (bytes.empty()) return std::nullopt;
  s.failed = s.Code(bytes, LZMA_RUN, sink);
  return s.failed;
}

std::optional<std::string> LzmaStreamDecoder::Finish(const Lzma::Sink& sink) {
  State& s = *state_;
  if (s.failed) return s.failed;
  if (s.done) return std::nullopt;
  if (!s.coding) {
    if ((s.failed = Lzma::ParseHeader(s.head, s.header))) return s.failed;
    return CodeError(LZMA_BUF_ERROR);
  }
  if ((s.failed = s.Code({}, LZMA_FINISH, sink))) return s.failed;
  if (!s.done) s.failed = CodeError(LZMA_BUF_ERROR);
  return s.failed;
}

std::optional<std::string> Lzma::DecodeTo(std::span<const uint8_t> stream, const Sink& sink) {
  LzmaHeader header;
  if (auto error = ParseHeader(stream, header)) return error;
  return DecodeData(stream, header, nullptr, &sink);
}

std::optional<std::string> Lzma::Decode(std::span<const uint8_t> stream, std::vector<uint8_t>& out) {
  out.clear();
  LzmaHeader header;
  if (auto error = ParseHeader(stream, header)) return error;
  std::optional<std::string> error;
  try {
    error = DecodeData(stream, header, &out, nullptr);
  } catch (const std::bad_alloc&) {
    error = CodeError(LZMA_MEM_ERROR);
  }
  if (error) out.clear();
  return error;
}

std::optional<std::string> Lzma::Encode(std::span<const uint8_t> data, std::vector<uint8_t>& out,
                                        const LzmaEncodeOptions& options) {
  out.clear();
  if (data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return "LZMA length overflow: " + std::to_string(data.size());
  }
  lzma_options_lzma opt;
  if (lzma_lzma_preset(&opt, options.preset)) return "LZMA preset not supported: " + std::to_string(options.preset);
  if (options.dictionarySize != 0) opt.dict_size = options.dictionarySize;
  opt.dict_size = std::clamp(opt.dict_size, kMinDictionary,
                             std::max(kMinDictionary, static_cast<uint32_t>(std::max<size_t>(data.size(), 1))));
  opt.ext_flags = options.endMarker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};

  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_ret ret = lzma_raw_encoder(&strm, filters); ret != LZMA_OK) return CodeError(ret);
  std::unique_ptr<lzma_stream, StreamCloser> guard(&strm);

  // Header: the properties as the LZMA SDK lays them out, then the big-endian length.
  auto head = ByteArrayMemoryStream::Growable(LzmaHeader::kSize);
  ByteArrayMemoryStream* headBytes = head.get();
  ByteArray writer(nullptr, std::move(head));
  writer.WriteByte(static_cast<uint8_t>((opt.pb * 5 + opt.lp) * 9 + opt.lc));
  writer.useLittleEndian = true;
  writer.WriteInt32(static_cast<int32_t>(opt.dict_size));
  writer.useLittleEndian = false;
  writer.WriteInt64(static_cast<int64_t>(data.size()));
  out = headBytes->TakeBytes();

  out.resize(LzmaHeader::kSize + data.size() + data.size() / 8 + 1024);
  strm.next_in = data.data();
  strm.avail_in = data.size();
  size_t used = LzmaHeader::kSize;
  for (;;) {
    if (used == out.size()) out.resize(out.size() * 2);
    strm.next_out = out.data() + used;
    strm.avail_out = out.size() - used;
    lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    used = out.size() - strm.avail_out;
    if (ret == LZMA_STREAM_END) break;
    if (ret != LZMA_OK) {
      out.clear();
      return CodeError(ret);
    }
  }
  out.resize(used);
  return std::nullopt;
}

}  // namespace game
