// Fuzzes the decoders of bundle objects directly: the first byte picks the
// kind, the rest is its payload. Records that name other objects resolve them
// in a small bundle holding one texture and one shader.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Log.h"

#include <png.h>

namespace {

velmar::AssetBundle& Context() {
  static velmar::Ref<velmar::AssetBundle> bundle = [] {
    velmar::Log::SetEchoToStderr(false);
    // A 2x2 white texture, encoded with libpng so the fixture is always valid.
    const uint8_t pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> png(1024);
    png_alloc_size_t pngSize = png.size();
    (void)png_image_write_to_memory(&image, png.data(), &pngSize, 0, pixels, 0, nullptr);
    png.resize(pngSize);
    velmar::BundleWriter w;
    (void)w.Add("t", "Texture2D", std::move(png));
    (void)w.AddText("s", "Shader", R"({"name": "S", "properties": [{"name": "_C", "type": "Color"}]})");
    return velmar::AssetBundle::LoadFromMemory(w.Finish());
  }();
  return *bundle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmar::AssetBundle& bundle = Context();
  if (size == 0) return 0;
  const std::span<const uint8_t> payload(data + 1, size - 1);
  std::string error;
  switch (data[0] % 5) {
    case 0:
      (void)velmar::Texture2D::Decode(payload, &error);
      break;
    case 1:
      (void)velmar::AudioClip::FromWav(payload, &error);
      break;
    case 2:
      (void)velmar::Sprite::FromRecord(payload, bundle, &error);
      break;
    case 3:
      (void)velmar::Material::FromRecord(payload, bundle, &error);
      break;
    case 4:
      (void)velmar::Shader::FromRecord(payload, &error);
      break;
  }
  return 0;
}
