#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/FieldTable.h"

namespace velmar {

namespace {

// Holes are left by destroyed sources and squeezed out by all(), as the renderers' list does.
struct SourceRegistry {
  std::vector<AudioSource*> list;
  bool holes = false;
};

SourceRegistry& Registry() {
  static SourceRegistry r;
  return r;
}

}  // namespace

AudioSource::~AudioSource() { Unregister(); }

void AudioSource::DeclareFields(FieldTable& t) {
  t.Add("clip", &AudioSource::clip, &AudioSource::SetClip);
  t.Add("volume", &AudioSource::volume, &AudioSource::SetVolume);
  t.Add("pitch", &AudioSource::pitch, &AudioSource::SetPitch);
  t.Add("panStereo", &AudioSource::panStereo, &AudioSource::SetPanStereo);
  t.Add("loop", &AudioSource::loop);
  t.Add("mute", &AudioSource::mute);
  t.Add("playOnAwake", &AudioSource::playOnAwake);
  t.Add("spatialBlend", &AudioSource::spatialBlend);
  t.Add("priority", &AudioSource::priority);
  t.Add("minDistance", &AudioSource::minDistance);
  t.Add("maxDistance", &AudioSource::maxDistance);
  t.Add("rolloffMode", &AudioSource::rolloffMode);
  t.Add("velocityUpdateMode", &AudioSource::velocityUpdateMode);
}

void AudioSource::SetClip(Ref<AudioClip> clip) {
  if (clip.Get() == clip_.Get()) return;
  playing_ = false;
  paused_ = false;
  main_ = {};
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) noexcept { volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
void AudioSource::SetPitch(float p) noexcept { pitch_ = std::isnan(p) ? 1.0f : std::clamp(p, -3.0f, 3.0f); }
void AudioSource::SetPanStereo(float p) noexcept { pan_ = std::isnan(p) ? 0.0f : std::clamp(p, -1.0f, 1.0f); }

bool AudioSource::isPlaying() const noexcept { return playing_ || !oneShots_.empty(); }

float AudioSource::time() const noexcept {
  if (!clip_ || clip_->frequency() <= 0) return 0.0f;
  return static_cast<float>(main_.position / clip_->frequency());
}

void AudioSource::SetTime(float seconds) noexcept {
  if (!clip_ || std::isnan(seconds)) return;
  main_.position = std::clamp(static_cast<double>(seconds) * clip_->frequency(), 0.0, double(clip_->samples()));
}

int32_t AudioSource::timeSamples() const noexcept { return static_cast<int32_t>(main_.position); }

void AudioSource::SetTimeSamples(int32_t samples) noexcept {
  if (!clip_) return;
  main_.position = std::clamp(samples, 0, clip_->samples());
}

void AudioSource::StartMain(double delay) {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource: can not play a disabled audio source", this);
    return;
  }
  if (!clip_ || clip_->IsDestroyed()) return;  // a clip unloaded with its bundle has no sound left
  main_.clip = clip_;
  main_.position = pitch_ < 0 ? clip_->samples() : 0.0;
  main_.delay = std::max(0.0, delay);
  main_.gain = 1.0f;
  playing_ = true;
  awakePending_ = false;
  paused_ = false;
}

void AudioSource::Play() { StartMain(0); }

void AudioSource::PlayDelayed(float seconds) { StartMain(std::isnan(seconds) ? 0.0 : seconds); }

void AudioSource::PlayOneShot(Ref<AudioClip> clip, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource: can not play a disabled audio source", this);
    return;
  }
  if (!clip || clip->IsDestroyed()) return;
  Voice v;
  v.position = pitch_ < 0 ? clip->samples() : 0.0;
  v.gain = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
  v.clip = std::move(clip);
  oneShots_.push_back(std::move(v));
}

void AudioSource::Stop() noexcept {
  awakePending_ = false;
  playing_ = false;
  paused_ = false;
  main_.position = 0;
  main_.delay = 0;
  oneShots_.clear();
}

void AudioSource::Pause() noexcept {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void AudioSource::UnPause() noexcept {
  if (!paused_) return;
  paused_ = false;
  playing_ = true;
}

bool AudioSource::GetSpatializerFloat(int32_t, float&) const noexcept { return false; }

bool AudioSource::Render(Voice& v, double seconds, float* mix, int32_t frames, int32_t rate) const {
  const AudioClip* clip = v.clip.Get();
  if (!clip || clip->IsDestroyed() || clip->samples() == 0) return false;
  // The part of the frame before a delayed start is silence.
  int32_t skip = 0;
  if (v.delay > 0) {
    const double wait = std::min(v.delay, seconds);
    v.delay -= wait;
    if (frames > 0 && seconds > 0) skip = static_cast<int32_t>(std::lround(frames * (wait / seconds)));
    seconds -= wait;
    if (seconds <= 0) return true;
  }
  const double length = clip->samples();
  const double step = static_cast<double>(clip->frequency()) * pitch_;  // clip samples per second
  const double start = v.position;
  double end = start + step * seconds;
  bool alive = true;
  if (!v.loops && (end >= length || end < 0)) alive = false;

  if (mix && frames > skip && !mute && volume_ > 0 && v.gain > 0 && rate > 0) {
    const int32_t n = frames - skip;
    const double perFrame = (end - start) / n;
    const int32_t ch = clip->channels();
    const float gain = volume_ * v.gain;
    // Equal-gain balance: the far side fades out, the near side stays.
    const float left = gain * std::min(1.0f, 1.0f - pan_), right = gain * std::min(1.0f, 1.0f + pan_);
    float frame[AudioClip::kMaxChannels];
    for (int32_t i = 0; i < n; ++i) {
      double p = start + perFrame * i;
      if (v.loops) {
        p = std::fmod(p, length);
        if (p < 0) p += length;
      } else if (p >= length || p < 0) {
        break;
      }
      const int32_t s = std::min(static_cast<int32_t>(p), clip->samples() - 1);
      if (!clip->GetData({frame, static_cast<size_t>(ch)}, s)) break;
      const float l = frame[0], r = ch > 1 ? frame[1] : frame[0];
      mix[2 * (skip + i)] += l * left;
      mix[2 * (skip + i) + 1] += r * right;
    }
  }
  if (v.loops) {
    end = std::fmod(end, length);
    if (end < 0) end += length;
  }
  v.position = end;
  return alive;
}

void AudioSource::Advance(double seconds, float* mix, int32_t frames, int32_t rate) {
  if (awakePending_) {
    awakePending_ = false;
    if (playOnAwake && !playing_ && !paused_) Play();
  }
  if (seconds <= 0) return;
  if (playing_) {
    main_.loops = loop;
    if (!Render(main_, seconds, mix, frames, rate)) {
      playing_ = false;
      main_.position = 0;
    }
  }
  for (size_t i = 0; i < oneShots_.size();) {
    if (Render(oneShots_[i], seconds, mix, frames, rate)) {
      ++i;
    } else {
      oneShots_.erase(oneShots_.begin() + static_cast<ptrdiff_t>(i));
    }
  }
}

void AudioSource::OnAttached() {
  SourceRegistry& r = Registry();
  slot_ = r.list.size();
  r.list.push_back(this);
  registered_ = true;
  OnActiveChanged();
}

void AudioSource::OnActiveChanged() {
  const bool active = !IsDestroyed() && isActiveAndEnabled();
  if (active == wasActive_) return;
  wasActive_ = active;
  if (!active) {
    Stop();
  } else {
    // At the next audio step, not now: a template sets the clip after it attached the source.
    awakePending_ = playOnAwake;
  }
}

void AudioSource::OnBeforeDestroy() {
  Stop();
  Unregister();
}

void AudioSource::Unregister() noexcept {
  if (!registered_) return;
  SourceRegistry& r = Registry();
  if (slot_ < r.list.size() && r.list[slot_] == this) {
    r.list[slot_] = nullptr;
    r.holes = true;
  }
  registered_ = false;
}

const std::vector<AudioSource*>& AudioSource::all() noexcept {
  SourceRegistry& r = Registry();
  if (r.holes) {
    std::erase(r.list, nullptr);
    for (size_t i = 0; i < r.list.size(); ++i) r.list[i]->slot_ = i;
    r.holes = false;
  }
  return r.list;
}

}  // namespace velmar
