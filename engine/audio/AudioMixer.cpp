#include "engine/audio/AudioMixer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace velmar {

namespace {

constexpr int32_t kDeviceRate = 48000;

class SdlOutput final : public AudioOutput {
 public:
  explicit SdlOutput(SDL_AudioDeviceID device, int32_t rate) : device_(device), rate_(rate) {}
  ~SdlOutput() override {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  [[nodiscard]] int32_t frequency() const override { return rate_; }
  [[nodiscard]] size_t queuedFrames() const override { return SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float)); }
  void Queue(std::span<const float> stereo) override {
    // Queued audio: SDL's thread only reads what is handed over, nothing of ours runs on it.
    if (SDL_QueueAudio(device_, stereo.data(), static_cast<Uint32>(stereo.size_bytes())) != 0) {
      Log::Warning(std::string("audio: queueing failed: ") + SDL_GetError());
    }
  }

  static std::unique_ptr<AudioOutput> Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Message(std::string("audio: no output device (") + SDL_GetError() + "); playing silently");
      return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev == 0) {
      Log::Message(std::string("audio: no output device (") + SDL_GetError() + "); playing silently");
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    SDL_PauseAudioDevice(dev, 0);
    return std::make_unique<SdlOutput>(dev, have.freq);
  }

 private:
  SDL_AudioDeviceID device_;
  int32_t rate_;
};

struct MixerState {
  std::unique_ptr<AudioOutput> output;
  bool tried = false;         // the device was tried (or an output set): never try again until Reset
  double frameRemainder = 0;  // fractional output frames carried to the next step
  std::vector<float> buffer;
};

MixerState& M() {
  static MixerState m;
  return m;
}

}  // namespace

void AudioMixer::SetOutput(std::unique_ptr<AudioOutput> output) {
  MixerState& m = M();
  m.output = std::move(output);
  m.tried = true;
  m.frameRemainder = 0;
}

AudioOutput* AudioMixer::output() noexcept { return M().output.get(); }

void AudioMixer::Reset() {
  MixerState& m = M();
  m.output.reset();
  m.tried = false;
  m.frameRemainder = 0;
}

void AudioMixer::Update(double seconds) {
  MixerState& m = M();
  const std::vector<AudioSource*>& sources = AudioSource::all();
  if (sources.empty()) return;
  if (!m.tried) {
    bool any = false;
    for (AudioSource* s : sources) any = any || (s && s->willPlay());
    if (any) {
      m.tried = true;
      m.output = SdlOutput::Open();
    }
  }
  AudioOutput* out = m.output.get();
  int32_t frames = 0;
  float* mix = nullptr;
  if (out && seconds > 0) {
    const double exact = seconds * out->frequency() + m.frameRemainder;
    // A hair over: 0.02 s × 8000 Hz is 159.99999… in binary, and must give 160 frames.
    frames = static_cast<int32_t>(std::floor(exact + 1e-6));
    m.frameRemainder = exact - frames;
    const size_t queued = out->queuedFrames();
    if (queued < kMaxQueuedSeconds * out->frequency() && frames > 0) {
      m.buffer.assign(static_cast<size_t>(frames) * 2, 0.0f);
      mix = m.buffer.data();
      if (queued < static_cast<size_t>(frames)) {
        const std::vector<float> lead(static_cast<size_t>(kLeadSeconds * out->frequency()) * 2, 0.0f);
        out->Queue(lead);
      }
    }
  }
  // A copy: a play on awake may log, and a log receiver may make or destroy sources.
  const std::vector<AudioSource*> walk = sources;
  for (AudioSource* s : walk) {
    if (s && !s->IsDestroyed()) s->Advance(seconds, mix, frames, out ? out->frequency() : 0);
  }
  if (mix) {
    for (float& v : m.buffer) v = std::clamp(v, -1.0f, 1.0f);
    out->Queue(m.buffer);
  }
}

}  // namespace velmar
