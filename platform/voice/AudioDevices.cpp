#include "platform/voice/AudioDevices.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/voice/VoiceCodes.h"
#include "platform/voice/Wav.h"

namespace platform::voice {

namespace {

bool InitSdlAudio() {
  static const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return ok;
}

SDL_AudioDeviceID OpenSdl(bool capture) {
  if (!InitSdlAudio()) return 0;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kFrameSamples;
  want.callback = nullptr;  // queued audio: no SDL thread calls into us
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
  if (dev != 0) SDL_PauseAudioDevice(dev, 0);
  return dev;
}

}  // namespace

Microphone::Microphone() = default;
Microphone::~Microphone() { Close(); }

void Microphone::SetWavFile(std::string path) {
  Close();
  wavPath_ = std::move(path);
}

bool Microphone::Open(double now) {
  Close();
  if (!wavPath_.empty()) {
    auto samples = ReadWav(wavPath_);
    if (!samples) return false;
    wav_ = std::move(*samples);
    cursor_ = 0;
    // The file starts playing at the first poll after opening: an opening between polls knows
    // only the time of the last one, which may be long past.
    (void)now;
    openedAt_ = -1;
    open_ = true;
    return true;
  }
  device_ = OpenSdl(/*capture=*/true);
  open_ = device_ != 0;
  return open_;
}

void Microphone::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  open_ = false;
  wav_.clear();
  cursor_ = 0;
}

std::vector<int16_t> Microphone::Take(double now) {
  std::vector<int16_t> out;
  if (!open_) return out;
  if (device_) {
    int16_t buf[4096];
    for (Uint32 n; (n = SDL_DequeueAudio(device_, buf, sizeof buf)) > 0;) out.insert(out.end(), buf, buf + n / 2);
    return out;
  }
  if (openedAt_ < 0) openedAt_ = now;
  const double elapsed = std::max(0.0, now - openedAt_);
  const size_t due = std::min(wav_.size(), static_cast<size_t>(elapsed * kSampleRate));
  if (due > cursor_) {
    out.assign(wav_.begin() + static_cast<std::ptrdiff_t>(cursor_), wav_.begin() + static_cast<std::ptrdiff_t>(due));
    cursor_ = due;
  }
  return out;
}

Speaker::Speaker() = default;
Speaker::~Speaker() { Close(); }

void Speaker::SetWavFile(std::string path) {
  Close();
  wav_.reset();
  wavPath_ = std::move(path);
}

bool Speaker::Open() {
  if (open_) return true;
  if (!wavPath_.empty()) {
    // The file keeps what every opening of the speaker played, so a test reads it all at the end.
    if (!wav_) wav_ = std::make_unique<WavWriter>(wavPath_);
    open_ = wav_->ok();
    return open_;
  }
  device_ = OpenSdl(/*capture=*/false);
  open_ = device_ != 0;
  return open_;
}

void Speaker::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  open_ = false;
}

void Speaker::Write(const std::vector<int16_t>& samples) {
  if (!open_ || samples.empty()) return;
  if (device_) {
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * 2));
    return;
  }
  wav_->Write(samples.data(), samples.size());
}

void ApplyVolume(std::vector<int16_t>& samples, int volume) {
  if (volume == 100) return;
  const double gain = std::clamp(volume, 0, 200) / 100.0;
  for (int16_t& s : samples) s = static_cast<int16_t>(std::clamp(s * gain, -32768.0, 32767.0));
}

int LevelOf(const std::vector<int16_t>& samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  const double rms = std::sqrt(sum / samples.size()) / 32768.0;
  return std::clamp(static_cast<int>(std::lround(rms * 100)), 0, 100);
}

}  // namespace platform::voice
