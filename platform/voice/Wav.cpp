/*
 * Converts between WAV files and 16-bit mono samples at the voice rate. ReadWav loads the whole
 * file, walks its chunks for the format and the data, averages the channels and resamples. Writing
 * goes through WavWriter, which appends samples and then rewrites the header with the new length;
 * WriteWav is a single use of it.
 */
#include "platform/voice/Wav.h"

#include <algorithm>
#include <cstring>

#include "platform/voice/VoiceCodes.h"

namespace platform::voice {

namespace {

// Assembles little-endian bytes whatever the host order: 44 AC 00 00 reads as 44100. The top byte
// is widened to unsigned first, since shifting it as an int could reach the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Fills exactly 44 bytes at h, which the caller must provide.
void Header(uint8_t* h, uint32_t dataBytes) {
  auto put32 = [](uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [](uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data, so 32000 data bytes
  // give 32036.
  put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);
  put16(h + 20, 1);  // PCM
  put16(h + 22, 1);  // mono
  put32(h + 24, kSampleRate);
  put32(h + 28, kSampleRate * 2);
  put16(h + 32, 2);
  put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, dataBytes);
}

}  // namespace

std::optional<std::vector<int16_t>> ReadWav(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataLen = 0;
  for (size_t pos = 12; pos + 8 <= bytes.size();) {
    const uint32_t len = U32(&bytes[pos + 4]);
    const size_t body = pos + 8;
    // A chunk that claims more than the file holds is cut to the bytes present, so a truncated
    // recording can still be read.
    const size_t avail = std::min<size_t>(len, bytes.size() - body);
    if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && avail >= 16) {
      format = U16(&bytes[body]);
      channels = U16(&bytes[body + 2]);
      rate = U32(&bytes[body + 4]);
      bits = U16(&bytes[body + 14]);
    } else if (std::memcmp(&bytes[pos], "data", 4) == 0) {
      data = &bytes[body];
      dataLen = avail;
    }
    // Chunks are padded to even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
    pos = body + len + (len & 1);
  }
  // Only format tag 1 passes, so a file with the extensible tag is refused even if its samples are
  // 16-bit PCM.
  if (format != 1 || bits != 16 || channels == 0 || rate == 0 || !data) return std::nullopt;
  // Counts whole frames only: 10 bytes of stereo make 2 frames and the last 2 bytes are dropped.
  const size_t frames = dataLen / (2u * channels);
  std::vector<float> mono(frames);
  for (size_t i = 0; i < frames; ++i) {
    int sum = 0;
    for (int c = 0; c < channels; ++c) sum += static_cast<int16_t>(U16(data + 2 * (i * channels + c)));
    mono[i] = static_cast<float>(sum) / channels;
  }
  // Linear resampling is enough for speech fed to a voice codec.
  const double step = static_cast<double>(rate) / kSampleRate;
  // step is the number of input frames per output sample: from 48000 Hz it is 3, so 48000 frames
  // become 16000 samples.
  const size_t outCount = frames == 0 ? 0 : static_cast<size_t>(frames / step);
  std::vector<int16_t> out(outCount);
  for (size_t i = 0; i < outCount; ++i) {
    const double x = i * step;
    const size_t i0 = static_cast<size_t>(x);
    // The last frame serves as its own neighbour, which keeps the read inside mono. From 8000 Hz,
    // output 1 lies at x = 0.5, halfway between frames 0 and 1.
    const size_t i1 = std::min(i0 + 1, frames - 1);
    const double t = x - i0;
    out[i] = static_cast<int16_t>(std::clamp(mono[i0] * (1 - t) + mono[i1] * t, -32768.0, 32767.0));
  }
  return out;
}

// An empty sample list leaves just the header written by the constructor, a WAV file of zero
// length.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
  WavWriter w(path);
  if (!w.ok()) return false;
  w.Write(samples.data(), samples.size());
  return true;
}

WavWriter::WavWriter(const std::string& path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return;
  // A header with no data goes out at once, so the file can be read before the first sample
  // arrives.
  uint8_t h[44];
  Header(h, 0);
  std::fwrite(h, 1, sizeof h, file_);
  std::fflush(file_);
}

WavWriter::~WavWriter() {
  if (file_) std::fclose(file_);
}

void WavWriter::Write(const int16_t* samples, size_t count) {
  if (!file_ || count == 0) return;
  // The previous call left the position just behind the header; without this seek the new samples
  // would overwrite the oldest ones.
  std::fseek(file_, 0, SEEK_END);
  for (size_t i = 0; i < count; ++i) {
    const uint16_t v = static_cast<uint16_t>(samples[i]);
    const uint8_t le[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    std::fwrite(le, 1, 2, file_);
  }
  dataBytes_ += static_cast<uint32_t>(count * 2);
  uint8_t h[44];
  // The header follows the samples, so until then a reader finds the old length, which covers only
  // audio already written.
  Header(h, dataBytes_);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, file_);
  std::fflush(file_);
}

}  // namespace platform::voice
