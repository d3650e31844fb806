#include "engine/assets/Sprite.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/JsonRecord.h"

namespace velmar {

namespace {

bool RectInside(Vector4 r, const Texture2D& t) {
  return r.x >= 0 && r.y >= 0 && r.z > 0 && r.w > 0 && r.x + r.z <= static_cast<float>(t.width()) &&
         r.y + r.w <= static_cast<float>(t.height());
}

}  // namespace

Ref<Sprite> Sprite::Create(Ref<Texture2D> texture, Vector4 rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
  // Get(), not the alive check: sprites are also made on I/O workers, where the
  // destroyed flag of a texture must not be read.
  if (!texture.Get() || !RectInside(rect, *texture) || !(pixelsPerUnit > 0)) return nullptr;
  Ref<Sprite> s = MakeRef<Sprite>();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  s->pixelsPerUnit_ = pixelsPerUnit;
  s->border_ = border;
  return s;
}

Ref<Sprite> Sprite::FromRecord(std::span<const uint8_t> bytes, AssetBundle& bundle, std::string* error) {
  std::string why;
  auto fail = [&](std::string text) -> Ref<Sprite> {
    if (error) *error = "sprite: " + std::move(text);
    return nullptr;
  };
  std::optional<nlohmann::json> record = json_record::ParseObject(bytes, why);
  if (!record) return fail(why);
  std::string textureName;
  float rect[4] = {};
  float pivot[2] = {0.5f, 0.5f};
  float border[4] = {};
  float ppu = 100.0f;
  if (!json_record::ReadString(*record, "texture", textureName, true, why)) return fail(why);
  if (!json_record::ReadNumbers(*record, "rect", rect, 4, true, why)) return fail(why);
  if (!json_record::ReadNumbers(*record, "pivot", pivot, 2, false, why)) return fail(why);
  if (!json_record::ReadNumbers(*record, "border", border, 4, false, why)) return fail(why);
  if (!json_record::ReadNumber(*record, "pixelsPerUnit", ppu, false, why)) return fail(why);

  Ref<Texture2D> texture = bundle.LoadAsset<Texture2D>(textureName);
  if (!texture.Get()) return fail("texture object \"" + textureName + "\" not in the bundle");
  Ref<Sprite> s = Create(std::move(texture), {rect[0], rect[1], rect[2], rect[3]}, {pivot[0], pivot[1]}, ppu,
                         {border[0], border[1], border[2], border[3]});
  if (!s.Get()) return fail("rect outside the texture, or pixelsPerUnit not positive");
  return s;
}

}  // namespace velmar
