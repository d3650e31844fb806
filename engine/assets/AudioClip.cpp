#include "engine/assets/AudioClip.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace velmar {

namespace {

constexpr int64_t kMaxSamples = int64_t{1} << 28;

uint32_t Le(std::span<const uint8_t> b, size_t at, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return v;
}

bool Tag(std::span<const uint8_t> b, size_t at, const char* tag) { return std::memcmp(b.data() + at, tag, 4) == 0; }

}  // namespace

Ref<AudioClip> AudioClip::Create(std::string name, int32_t lengthSamples, int32_t channels, int32_t frequency) {
  assert(lengthSamples >= 0 && lengthSamples <= kMaxSamples && "clip length out of range");
  assert(channels >= 1 && channels <= kMaxChannels && "clip channel count out of range");
  assert(frequency >= 1 && frequency <= kMaxFrequency && "clip frequency out of range");
  Ref<AudioClip> c = MakeRef<AudioClip>();
  c->SetName(std::move(name));
  c->channels_ = channels;
  c->frequency_ = frequency;
  c->samples_ = lengthSamples;
  c->data_.assign(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
  return c;
}

Ref<AudioClip> AudioClip::FromWav(std::span<const uint8_t> wav, std::string* error) {
  auto fail = [&](const char* text) -> Ref<AudioClip> {
    if (error) *error = std::string("wav: ") + text;
    return nullptr;
  };
  if (wav.size() < 12 || !Tag(wav, 0, "RIFF") || !Tag(wav, 8, "WAVE")) return fail("not a RIFF WAVE file");

  uint32_t format = 0, channels = 0, rate = 0, blockAlign = 0, bits = 0;
  bool haveFormat = false;
  std::span<const uint8_t> data;
  bool haveData = false;
  // Chunks are walked by their own sizes, never past the end of the file; the
  // RIFF size is not trusted (many writers leave it wrong).
  size_t pos = 12;
  while (wav.size() - pos >= 8 && !haveData) {
    const uint32_t size = Le(wav, pos + 4, 4);
    const size_t body = pos + 8;
    if (size > wav.size() - body) return fail("chunk runs past the end of the file");
    if (Tag(wav, pos, "fmt ")) {
      if (size < 16) return fail("format chunk too short");
      format = Le(wav, body, 2);
      channels = Le(wav, body + 2, 2);
      rate = Le(wav, body + 4, 4);
      blockAlign = Le(wav, body + 12, 2);
      bits = Le(wav, body + 14, 2);
      // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format GUID.
      if (format == 0xFFFE) {
        if (size < 40) return fail("extensible format chunk too short");
        format = Le(wav, body + 24, 2);
      }
      haveFormat = true;
    } else if (Tag(wav, pos, "data")) {
      if (!haveFormat) return fail("data before the format chunk");
      data = wav.subspan(body, size);
      haveData = true;
    }
    pos = body + size + (size & 1);  // chunks are padded to an even length
    if (pos > wav.size()) pos = wav.size();
  }
  if (!haveFormat) return fail("no format chunk");
  if (!haveData) return fail("no data chunk");
  if (format != 1) return fail("not PCM");
  if (bits != 8 && bits != 16) return fail("only 8- and 16-bit samples are supported");
  if (channels < 1 || channels > kMaxChannels) return fail("unsupported channel count");
  if (rate < 1 || rate > kMaxFrequency) return fail("unsupported sample rate");
  const uint32_t bytesPerSample = bits / 8;
  if (blockAlign != channels * bytesPerSample) return fail("block alignment does not match the format");

  // A trailing partial frame is dropped, as players do.
  const size_t frames = data.size() / blockAlign;
  if (static_cast<int64_t>(frames) > kMaxSamples) return fail("clip too long");
  Ref<AudioClip> c = MakeRef<AudioClip>();
  c->channels_ = static_cast<int32_t>(channels);
  c->frequency_ = static_cast<int32_t>(rate);
  c->samples_ = static_cast<int32_t>(frames);
  const size_t values = frames * channels;
  c->data_.resize(values);
  for (size_t i = 0; i < values; ++i) {
    if (bits == 8) {
      c->data_[i] = (static_cast<float>(data[i]) - 128.0f) / 128.0f;
    } else {
      const auto s = static_cast<int16_t>(Le(data, i * 2, 2));
      c->data_[i] = static_cast<float>(s) / 32768.0f;
    }
  }
  return c;
}

bool AudioClip::GetData(std::span<float> out, int32_t offsetSamples) const {
  if (offsetSamples < 0 || offsetSamples > samples_) return false;
  const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
  // data_ is empty once the clip is destroyed, whatever samples_ says.
  if (start > data_.size() || out.size() > data_.size() - start) return false;
  std::copy_n(data_.begin() + static_cast<ptrdiff_t>(start), out.size(), out.begin());
  return true;
}

bool AudioClip::SetData(std::span<const float> in, int32_t offsetSamples) {
  if (offsetSamples < 0 || offsetSamples > samples_) return false;
  const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
  if (start > data_.size() || in.size() > data_.size() - start) return false;
  std::copy(in.begin(), in.end(), data_.begin() + static_cast<ptrdiff_t>(start));
  return true;
}

}  // namespace velmar
