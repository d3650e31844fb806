// The sound classes of module VelmarEngine: the audio source, the audio clip and the audio enumerations.
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioEnums.h"
#include "engine/audio/AudioSource.h"
#include "host/script/HostArray.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

// Advance and willPlay stay with the host, so scripts steer playback through the methods and
// properties of the table below and cannot step the source themselves.
MORLUNE_DONOT_WRAP(velmar::AudioSource, "Advance", "willPlay")

namespace game::wrap {

namespace {

using velmar::AudioClip;
using velmar::AudioSource;
using velmar::Ref;

// Turns an enumerator into the plain int that the enum tables below store. A scoped enumerator
// does not convert by itself, hence the cast.
template <typename E>
constexpr int V(E e) noexcept {
  return static_cast<int>(e);
}

Ref<AudioClip> ClipOf(AudioSource& s) { return s.clip(); }
void Play0(AudioSource& s) { s.Play(); }
// Passes no volume scale, so the engine's own choice applies; OneShot2 is the form for scripts
// that set one.
void OneShot1(AudioSource& s, Ref<AudioClip> clip) { s.PlayOneShot(std::move(clip)); }
void OneShot2(AudioSource& s, Ref<AudioClip> clip, float volumeScale) { s.PlayOneShot(std::move(clip), volumeScale); }

// Clips are decoded when their bundle loads them: always in memory, always PCM.
velmar::AudioDataLoadState LoadState(AudioClip& c) {
  // Just two states can come back: a clip is Loaded until it is destroyed and Unloaded afterwards.
  // A script that waits for Loaded therefore goes on at once.
  return c.IsDestroyed() ? velmar::AudioDataLoadState::Unloaded : velmar::AudioDataLoadState::Loaded;
}
// A fixed answer, the same for each clip, since no other load type applies to sound that is
// already decoded.
velmar::AudioClipLoadType LoadType(AudioClip&) { return velmar::AudioClipLoadType::DecompressOnLoad; }
// Starts no loading. The result only says whether the clip still exists, which agrees with what
// LoadState reports.
bool LoadAudioData(AudioClip& c) { return !c.IsDestroyed(); }
// Reports success but frees nothing, so loadState still reads Loaded afterwards and the clip can
// go on being played.
bool UnloadAudioData(AudioClip&) { return true; }
bool PreloadAudioData(AudioClip&) { return true; }

// The unnamed last parameter is the stream flag, accepted so that script calls match and then
// ignored. Lengths count samples per channel; 0 is allowed, and the largest accepted value is 1 <<
// 28, which is 268435456.
Ref<AudioClip> CreateClip(std::string name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool) {
  // The engine treats a bad size as a programmer error; scripts are outside input.
  if (lengthSamples < 0 || lengthSamples > (1 << 28))
    throw std::invalid_argument("AudioClip.Create: length out of range");
  // The checks run before the clip is made, so a refused call leaves nothing behind. Both limits
  // are inclusive: 1 and kMaxChannels pass.
  if (channels < 1 || channels > AudioClip::kMaxChannels)
    throw std::invalid_argument("AudioClip.Create: channels out of range");
  // The lower bound of 1 keeps out a zero rate, for which a length in seconds would have no
  // meaning.
  if (frequency < 1 || frequency > AudioClip::kMaxFrequency)
    throw std::invalid_argument("AudioClip.Create: frequency out of range");
  return AudioClip::Create(std::move(name), lengthSamples, channels, frequency);
}

/// The sample reader fills the array it is given (interleaved samples); the position setter hears where the
/// next read starts, in samples per channel.
using PCMReaderCallback = std::function<void(Ref<TypedArray<float>>)>;
using PCMSetPositionCallback = std::function<void(int32_t)>;

// The clip is made from the script's samples: the engine keeps decoded sound only, so a streamed clip is
// read whole, at once, like one that is not streamed. The reader is told position 0 and then fills every
// sample in one call; what it leaves untouched stays silent.
Ref<AudioClip> CreateClipRead(std::string name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                              bool stream, PCMReaderCallback reader, PCMSetPositionCallback setPosition) {
  // Must come first: CreateClip throws on bad sizes, so the buffer size below is worked out from
  // numbers already checked. A negative channel count cast to size_t would otherwise ask for a
  // huge buffer.
  Ref<AudioClip> clip = CreateClip(std::move(name), lengthSamples, channels, frequency, stream);
  // Told before the read, so that a script which keeps its own read position can rewind. This
  // happens even when there is no reader or the length is 0.
  if (setPosition) setPosition(0);
  // With no reader, or with nothing to read, the clip is returned just as CreateClip made it.
  if (reader && lengthSamples > 0) {
    // One float for each sample of each channel: 44100 samples in 2 channels give 88200 floats,
    // all 0. The casts come before the multiplication so that the product is not computed as int.
    auto data = velmar::MakeRef<TypedArray<float>>(
        std::vector<float>(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f));
    // The local reference keeps the array alive during the call even if the script drops its own.
    // If the reader throws, the clip is released and the script gets no half-filled one.
    reader(data);
    // Writes from offset 0. A refusal becomes an exception, so a script does not receive a silent
    // clip and take it for a good one.
    if (!clip->SetData(data->data, 0)) throw std::logic_error("AudioClip.Create: the samples do not fit the clip");
  }
  return clip;
}
// The form without a position callback: nullptr makes an empty function, which CreateClipRead
// tests for and skips.
Ref<AudioClip> CreateClipReader(std::string name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                                bool stream, PCMReaderCallback reader) {
  return CreateClipRead(std::move(name), lengthSamples, channels, frequency, stream, std::move(reader), nullptr);
}

}  // namespace

void AudioSourceWrap::Register(zyn_context* ctx) {
  // Entries given as property pass through a setter of AudioSource when a script assigns them;
  // those given as field are written straight into the member. Keep a value on its setter if the
  // source has to react to the change.
  ClassDef<AudioSource>("VelmarEngine", "AudioSource", "Behaviour")
      .constructor<&New<AudioSource>>()
      .property<&ClipOf, &AudioSource::SetClip>("clip")
      .property<&AudioSource::volume, &AudioSource::SetVolume>("volume")
      .property<&AudioSource::pitch, &AudioSource::SetPitch>("pitch")
      .property<&AudioSource::panStereo, &AudioSource::SetPanStereo>("panStereo")
      .field<&AudioSource::loop>("loop")
      .field<&AudioSource::mute>("mute")
      .field<&AudioSource::playOnAwake>("playOnAwake")
      .field<&AudioSource::spatialBlend>("spatialBlend")
      .field<&AudioSource::priority>("priority")
      .field<&AudioSource::minDistance>("minDistance")
      .field<&AudioSource::maxDistance>("maxDistance")
      .field<&AudioSource::rolloffMode>("rolloffMode")
      .field<&AudioSource::velocityUpdateMode>("velocityUpdateMode")
      .readonly<&AudioSource::isPlaying>("isPlaying")
      .property<&AudioSource::time, &AudioSource::SetTime>("time")
      .property<&AudioSource::timeSamples, &AudioSource::SetTimeSamples>("timeSamples")
      .method<&Play0>("Play")
      .method<&AudioSource::PlayDelayed>("PlayDelayed")
      .method<&OneShot1, &OneShot2>("PlayOneShot")
      .method<&AudioSource::Stop>("Stop")
      .method<&AudioSource::Pause>("Pause")
      .method<&AudioSource::UnPause>("UnPause")
      .method<&AudioSource::GetSpatializerFloat>("GetSpatializerFloat")
      .Register(ctx);
}

void AudioClipWrap::Register(zyn_context* ctx) {
  // The three forms of Create take five, six and seven arguments: the sizes and stream flag, then
  // also the reader, then also the position callback. Length, samples, channels and frequency are
  // read-only, as a clip's shape is fixed when it is made.
  ClassDef<AudioClip>("VelmarEngine", "AudioClip", "VelmarObject")
      .constructor<&New<AudioClip>>()
      .readonly<&AudioClip::length>("length")
      .readonly<&AudioClip::samples>("samples")
      .readonly<&AudioClip::channels>("channels")
      .readonly<&AudioClip::frequency>("frequency")
      .readonly<&LoadType>("loadType")
      .readonly<&LoadState>("loadState")
      .readonly<&PreloadAudioData>("preloadAudioData")
      .method<&LoadAudioData>("LoadAudioData")
      .method<&UnloadAudioData>("UnloadAudioData")
      .static_method<&CreateClip, &CreateClipReader, &CreateClipRead>("Create")
      .Register(ctx);
}

void AudioRolloffModeEnum(zyn_context* ctx) {
  using velmar::AudioRolloffMode;
  // Numbers are taken from the C++ enumerators, so they follow the engine if its values change.
  // The names are typed by hand: an enumerator added to the engine stays unknown to scripts until
  // it gets a row here.
  RegisteEnum<AudioRolloffMode>(ctx, "AudioRolloffMode",
                                {{"Logarithmic", V(AudioRolloffMode::Logarithmic)},
                                 {"Linear", V(AudioRolloffMode::Linear)},
                                 {"Custom", V(AudioRolloffMode::Custom)}});
}

void AudioVelocityUpdateModeEnum(zyn_context* ctx) {
  using velmar::AudioVelocityUpdateMode;
  RegisteEnum<AudioVelocityUpdateMode>(ctx, "AudioVelocityUpdateMode",
                                       {{"Auto", V(AudioVelocityUpdateMode::Auto)},
                                        {"Fixed", V(AudioVelocityUpdateMode::Fixed)},
                                        {"Dynamic", V(AudioVelocityUpdateMode::Dynamic)}});
}

void AudioClipLoadTypeEnum(zyn_context* ctx) {
  using velmar::AudioClipLoadType;
  // Scripts can name all three types, though loadType on a clip answers DecompressOnLoad whatever
  // the stream flag was.
  RegisteEnum<AudioClipLoadType>(ctx, "AudioClipLoadType",
                                 {{"DecompressOnLoad", V(AudioClipLoadType::DecompressOnLoad)},
                                  {"CompressedInMemory", V(AudioClipLoadType::CompressedInMemory)},
                                  {"Streaming", V(AudioClipLoadType::Streaming)}});
}

void AudioDataLoadStateEnum(zyn_context* ctx) {
  using velmar::AudioDataLoadState;
  // Loading and Failed are here for scripts that compare against them; LoadState above returns
  // neither.
  RegisteEnum<AudioDataLoadState>(ctx, "AudioDataLoadState",
                                  {{"Unloaded", V(AudioDataLoadState::Unloaded)},
                                   {"Loading", V(AudioDataLoadState::Loading)},
                                   {"Loaded", V(AudioDataLoadState::Loaded)},
                                   {"Failed", V(AudioDataLoadState::Failed)}});
}

void AudioCompressionFormatEnum(zyn_context* ctx) {
  using velmar::AudioCompressionFormat;
  RegisteEnum<AudioCompressionFormat>(ctx, "AudioCompressionFormat",
                                      {{"PCM", V(AudioCompressionFormat::PCM)},
                                       {"Vorbis", V(AudioCompressionFormat::Vorbis)},
                                       {"ADPCM", V(AudioCompressionFormat::ADPCM)},
                                       {"MP3", V(AudioCompressionFormat::MP3)},
                                       {"VAG", V(AudioCompressionFormat::VAG)},
                                       {"HEVAG", V(AudioCompressionFormat::HEVAG)},
                                       {"XMA", V(AudioCompressionFormat::XMA)},
                                       {"AAC", V(AudioCompressionFormat::AAC)},
                                       {"GCADPCM", V(AudioCompressionFormat::GCADPCM)},
                                       {"ATRAC9", V(AudioCompressionFormat::ATRAC9)}});
}

void FFTWindowEnum(zyn_context* ctx) {
  using velmar::FFTWindow;
  // The order of the rows does not set the values, since each number is read from its own
  // enumerator.
  RegisteEnum<FFTWindow>(ctx, "FFTWindow",
                         {{"Rectangular", V(FFTWindow::Rectangular)},
                          {"Triangle", V(FFTWindow::Triangle)},
                          {"Hamming", V(FFTWindow::Hamming)},
                          {"Hanning", V(FFTWindow::Hanning)},
                          {"Blackman", V(FFTWindow::Blackman)},
                          {"BlackmanHarris", V(FFTWindow::BlackmanHarris)}});
}

}  // namespace game::wrap
