#include "platform/voice/Wire.h"

namespace platform::voice {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t GetU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

std::vector<uint8_t> EncodeWire(const nlohmann::json& header, const std::vector<uint8_t>& body) {
  const std::string text = header.dump();
  std::vector<uint8_t> out;
  out.reserve(8 + text.size() + body.size());
  PutU32(out, static_cast<uint32_t>(text.size()));
  PutU32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), text.begin(), text.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

void WireReader::Feed(const uint8_t* data, size_t size) {
  if (failed_) return;
  // Drop what was consumed before growing, so the buffer stays about one message long.
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 64 * 1024) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), data, data + size);
}

std::optional<WireMessage> WireReader::Next() {
  if (failed_ || buffer_.size() - start_ < 8) return std::nullopt;
  const uint8_t* p = buffer_.data() + start_;
  const uint32_t headerLen = GetU32(p), bodyLen = GetU32(p + 4);
  if (headerLen == 0 || headerLen > kMaxHeaderBytes || bodyLen > kMaxBodyBytes) {
    failed_ = true;
    return std::nullopt;
  }
  if (buffer_.size() - start_ < 8 + size_t{headerLen} + bodyLen) return std::nullopt;
  WireMessage m;
  m.header = nlohmann::json::parse(p + 8, p + 8 + headerLen, nullptr, /*allow_exceptions=*/false);
  if (!m.header.is_object()) {
    failed_ = true;
    return std::nullopt;
  }
  m.body.assign(p + 8 + headerLen, p + 8 + headerLen + bodyLen);
  start_ += 8 + size_t{headerLen} + bodyLen;
  return m;
}

}  // namespace platform::voice
