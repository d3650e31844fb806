#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/Application.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/assets/AssetTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace velmar {
namespace {

constexpr int32_t kRate = 8000;

/// An output that keeps what it is given. `queued` is what it claims is still waiting to be played.
class CaptureOutput final : public AudioOutput {
 public:
  CaptureOutput(std::vector<float>& sink, std::vector<size_t>& calls, size_t queued)
      : sink_(sink), calls_(calls), queued_(queued) {}
  [[nodiscard]] int32_t frequency() const override { return kRate; }
  [[nodiscard]] size_t queuedFrames() const override { return queued_; }
  void Queue(std::span<const float> stereo) override {
    sink_.insert(sink_.end(), stereo.begin(), stereo.end());
    calls_.push_back(stereo.size() / 2);
  }

 private:
  std::vector<float>& sink_;
  std::vector<size_t>& calls_;
  size_t queued_;
};

/// A one-second mono clip at kRate holding `value` in every sample.
Ref<AudioClip> ConstantClip(float value, float seconds = 1.0f) {
  const auto n = static_cast<int32_t>(seconds * kRate);
  Ref<AudioClip> c = AudioClip::Create("tone", n, 1, kRate);
  const std::vector<float> data(static_cast<size_t>(n), value);
  EXPECT_TRUE(c->SetData(data, 0));
  return c;
}

class AudioSourceTest : public test::EngineTest {
 protected:
  AudioSource* NewSource(Ref<AudioClip> clip) {
    obj_ = SceneObject::Create("speaker");
    auto* s = obj_->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->SetClip(std::move(clip));
    return s;
  }
  /// Captures from now on; the mixer then mixes 160 frames per 0.02 s step.
  void Capture(size_t queued = 1000) { AudioMixer::SetOutput(std::make_unique<CaptureOutput>(sink, calls, queued)); }
  static void Seconds(double s) { Frames(static_cast<int>(s / 0.02 + 0.5)); }

  Ref<SceneObject> obj_;
  std::vector<float> sink;
  std::vector<size_t> calls;
};

TEST_F(AudioSourceTest, TimeRunsOnTheFrameClockWithoutADevice) {
  struct Case {
    bool loop;
    float pitch;
    double seconds;
    bool playing;
    float time;
  };
  const Case cases[] = {
      {false, 1, 0.5, true, 0.5f},   // half-way through the one-second clip
      {false, 1, 1.2, false, 0.0f},  // ended: back to the start
      {true, 1, 1.2, true, 0.2f},    // looped once
      {false, 2, 0.4, true, 0.8f},   // twice as fast
      {false, 2, 0.6, false, 0.0f},  // so it ends after half a second
      {true, -1, 0.3, true, 0.7f},   // backwards from the end
      {false, -1, 1.1, false, 0.0f},
  };
  for (const Case& c : cases) {
    AudioSource* s = NewSource(ConstantClip(0.5f));
    s->loop = c.loop;
    s->SetPitch(c.pitch);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Seconds(c.seconds);
    const std::string what = "loop " + std::to_string(c.loop) + " pitch " + std::to_string(c.pitch) + " after " +
                             std::to_string(c.seconds) + " s";
    EXPECT_EQ(c.playing, s->isPlaying()) << what;
    EXPECT_NEAR(c.time, s->time(), 1e-3) << what;
    SceneObject::DestroyImmediate(obj_.Get());
  }
}

TEST_F(AudioSourceTest, PauseHoldsStopRewindsAndADelayedStartWaits) {
  AudioSource* s = NewSource(ConstantClip(0.5f));
  s->Play();
  Seconds(0.2);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  Seconds(0.2);
  EXPECT_NEAR(0.2f, s->time(), 1e-3) << "paused time stands";
  s->UnPause();
  Seconds(0.1);
  EXPECT_NEAR(0.3f, s->time(), 1e-3);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(0.0f, s->time());
  s->UnPause();
  EXPECT_FALSE(s->isPlaying()) << "a stopped source is not paused";

  s->PlayDelayed(0.1f);
  EXPECT_TRUE(s->isPlaying()) << "a delayed start counts as playing";
  Seconds(0.06);
  EXPECT_EQ(0.0f, s->time());
  Seconds(0.14);
  EXPECT_NEAR(0.1f, s->time(), 1e-3);

  s->SetTime(5.0f);
  EXPECT_NEAR(1.0f, s->time(), 1e-6) << "clamped to the clip";
  s->SetTimeSamples(2000);
  EXPECT_EQ(2000, s->timeSamples());
  EXPECT_NEAR(0.25f, s->time(), 1e-6);
  s->SetClip(ConstantClip(0.1f));
  EXPECT_FALSE(s->isPlaying()) << "a new clip stops the old one";
}

TEST_F(AudioSourceTest, VolumeMuteAndPanScaleWhatIsMixed) {
  struct Case {
    float volume;
    bool mute;
    float pan;
    float left, right;
  };
  const Case cases[] = {
      {1, false, 0, 0.5f, 0.5f}, {0.5f, false, 0, 0.25f, 0.25f}, {2, false, 0, 0.5f, 0.5f},
      {1, true, 0, 0.0f, 0.0f},  {1, false, -1, 0.5f, 0.0f},     {1, false, 0.5f, 0.25f, 0.5f},
  };
  Capture();
  for (const Case& c : cases) {
    AudioSource* s = NewSource(ConstantClip(0.5f));
    s->loop = true;
    s->SetVolume(c.volume);
    s->mute = c.mute;
    s->SetPanStereo(c.pan);
    s->Play();
    sink.clear();
    Frames(3);
    ASSERT_EQ(3u * 160u * 2u, sink.size());
    const std::string what =
        "volume " + std::to_string(c.volume) + " mute " + std::to_string(c.mute) + " pan " + std::to_string(c.pan);
    for (size_t i = 0; i < sink.size(); i += 2) {
      ASSERT_NEAR(c.left, sink[i], 1e-4) << what << " frame " << i / 2;
      ASSERT_NEAR(c.right, sink[i + 1], 1e-4) << what << " frame " << i / 2;
    }
    EXPECT_NEAR(0.06f, s->time(), 1e-3) << what << ": time runs, muted or not";
    SceneObject::DestroyImmediate(obj_.Get());
  }
}

TEST_F(AudioSourceTest, OneShotsMixOverTheClipUntilTheyEndOrStop) {
  Capture();
  AudioSource* s = NewSource(ConstantClip(0.25f));
  s->loop = true;
  s->PlayOneShot(ConstantClip(0.5f, 0.05f), 0.5f);
  EXPECT_TRUE(s->isPlaying()) << "a one-shot alone plays";
  s->Play();
  Frames(1);
  EXPECT_NEAR(0.5f, sink[0], 1e-4) << "0.25 + 0.5 × 0.5";
  sink.clear();
  Frames(2);  // the 0.05 s shot ends within the second of these frames
  EXPECT_NEAR(0.25f, sink.back(), 1e-4);
  s->PlayOneShot(ConstantClip(0.5f), 1.0f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying()) << "Stop ends the one-shots too";
  sink.clear();
  Frames(1);
  EXPECT_EQ(0.0f, sink[0]);
}

TEST_F(AudioSourceTest, PlayOnAwakeFollowsActivationAndDisabledSourcesStaySilent) {
  obj_ = SceneObject::Create("speaker");
  auto* s = obj_->AddComponent<AudioSource>();
  s->SetClip(ConstantClip(0.5f));  // as a template sets it, after attaching
  EXPECT_FALSE(s->isPlaying());
  Frames(1);
  EXPECT_TRUE(s->isPlaying()) << "played on awake at the first step";
  Seconds(0.2);
  obj_->SetActive(false);
  EXPECT_FALSE(s->isPlaying()) << "deactivating stops";
  obj_->SetActive(true);
  Frames(1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(0.02f, s->time(), 1e-3) << "from the start again";

  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(Logged(LogType::Warning, "can not play a disabled audio source"));
  s->playOnAwake = false;
  s->SetEnabled(true);
  Frames(1);
  EXPECT_FALSE(s->isPlaying()) << "without play on awake, enabling plays nothing";
}

TEST_F(AudioSourceTest, SoundBeyondTheQueueLimitIsDroppedAndADryDeviceGetsALead) {
  Capture(/*queued=*/static_cast<size_t>(AudioMixer::kMaxQueuedSeconds * kRate));
  AudioSource* s = NewSource(ConstantClip(0.5f));
  s->Play();
  Seconds(0.2);
  EXPECT_TRUE(sink.empty()) << "frames faster than the device: nothing more is queued";
  EXPECT_NEAR(0.2f, s->time(), 1e-3) << "but time runs";

  Capture(/*queued=*/0);
  Frames(1);
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(static_cast<size_t>(AudioMixer::kLeadSeconds * kRate), calls[0]) << "silence first";
  EXPECT_EQ(160u, calls[1]);
  EXPECT_EQ(0.0f, sink[0]);
  EXPECT_NEAR(0.5f, sink.back(), 1e-4);
}

TEST_F(AudioSourceTest, TemplatesReachClipsOfTheResourcesFolder) {
  testkit::TempDir dir;
  const std::vector<uint8_t> pcm(2 * kRate / 2, 0);  // half a second of 16-bit silence
  {
    std::ofstream f(dir / "click.wav", std::ios::binary);
    const std::vector<uint8_t> wav = test::MakeWav(1, kRate, 16, pcm);
    f.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  Application::SetResourcesPath(dir.path().string());
  std::string error;
  Ref<Template> t = Template::Parse(
      R"({"name": "speaker", "components": [{"type": "AudioSource",
          "fields": {"clip": {"resource": "click.wav"}, "volume": 0.5, "loop": true}}]})",
      &error);
  ASSERT_TRUE(t.Get()) << error;
  Ref<SceneObject> o = Instantiate(*t);
  auto* s = o->GetComponent<AudioSource>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->clip());
  EXPECT_EQ("click.wav", s->clip()->GetName()) << "named as textures of the folder are";
  EXPECT_NEAR(0.5f, s->clip()->length(), 1e-6);
  EXPECT_EQ(0.5f, s->volume());
  Frames(1);
  EXPECT_TRUE(s->isPlaying()) << "play on awake, with the template's clip";

  EXPECT_FALSE(Resources::LoadAudioClip("missing.wav", &error));
  EXPECT_NE(std::string::npos, error.find("no file")) << error;
  EXPECT_FALSE(Resources::LoadAudioClip("../click.wav", &error));
  Resources::UnloadAll();
}

}  // namespace
}  // namespace velmar

namespace velmar {
namespace {

TEST_F(AudioSourceTest, ClipsLoadFromBundlesAndPlay) {
  BundleWriter w;
  const std::vector<uint8_t> pcm(2 * kRate / 4, 0);  // a quarter second of 16-bit silence
  ASSERT_TRUE(w.Add("assets/assetsources/sound/click.wav", "AudioClip", test::MakeWav(1, kRate, 16, pcm)));
  std::string error;
  Ref<AssetBundle> b = AssetBundle::LoadFromMemory(w.Finish(), &error);
  ASSERT_TRUE(b) << error;
  Ref<VelmarObject> o = b->LoadAsset("assets/assetsources/sound/click.wav", AudioClip::StaticType());
  ASSERT_TRUE(o);
  Ref<AudioClip> clip(static_cast<AudioClip*>(o.Get()));
  EXPECT_NEAR(0.25f, clip->length(), 1e-6);
  AudioSource* s = NewSource(clip);
  s->Play();
  Seconds(0.3);
  EXPECT_FALSE(s->isPlaying()) << "a quarter second is over";
  b->Unload(true);
  EXPECT_TRUE(clip->IsDestroyed());
  s->Play();
  EXPECT_FALSE(s->isPlaying()) << "a clip unloaded with its bundle plays nothing";
}

}  // namespace
}  // namespace velmar

namespace velmar {
namespace {

// SDL's "dummy" driver plays into nothing at real-time pace: the device path opens, takes float stereo
// and closes, on a machine without sound hardware.
TEST_F(AudioSourceTest, TheDeviceOpensWhenSomethingPlays) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioMixer::Reset();
  AudioSource* s = NewSource(ConstantClip(0.5f));
  Frames(1);
  EXPECT_EQ(nullptr, AudioMixer::output()) << "nothing plays: no device";
  s->Play();
  Frames(1);
  ASSERT_NE(nullptr, AudioMixer::output());
  EXPECT_GT(AudioMixer::output()->frequency(), 0);
  EXPECT_GT(AudioMixer::output()->queuedFrames(), 0u);
  AudioMixer::Reset();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace velmar
