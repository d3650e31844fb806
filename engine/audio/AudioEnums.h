// The audio settings' enumerations. The numbers are the engine's own: templates and scripts store them.
#pragma once

#include <cstdint>

namespace velmar {

/// How a 3D sound fades with distance from the listener.
enum class AudioRolloffMode : int32_t { Logarithmic = 0, Linear = 1, Custom = 2 };
/// When a source's velocity (for Doppler) is updated.
enum class AudioVelocityUpdateMode : int32_t { Auto = 0, Fixed = 1, Dynamic = 2 };
/// How a clip's data is kept in memory. Clips here are always decoded on load.
enum class AudioClipLoadType : int32_t { DecompressOnLoad = 0, CompressedInMemory = 1, Streaming = 2 };
/// Where a clip's data is in its loading.
enum class AudioDataLoadState : int32_t { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };
/// How a clip was stored by the packer. Bundles here carry PCM.
enum class AudioCompressionFormat : int32_t {
  PCM = 0,
  Vorbis = 1,
  ADPCM = 2,
  MP3 = 3,
  VAG = 4,
  HEVAG = 5,
  XMA = 6,
  AAC = 7,
  GCADPCM = 8,
  ATRAC9 = 9,
};
/// The window applied to the samples before a spectrum is taken (AudioSource::GetSpectrumData).
enum class FFTWindow : int32_t {
  Rectangular = 0,
  Triangle = 1,
  Hamming = 2,
  Hanning = 3,
  Blackman = 4,
  BlackmanHarris = 5,
};

}  // namespace velmar
