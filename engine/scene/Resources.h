// Resources: templates and scenes that ship inside the application, as JSON
// files under Application::resourcesPath() ("<name>.json", or the pack tool's
// ".prefab" for templates and ".scene" for scenes). Each is parsed on
// first use and kept, so loading a name twice gives the same object.
#pragma once

#include <string>
#include <string_view>

#include "engine/assets/AudioClip.h"
#include "engine/assets/SceneTemplate.h"
#include "engine/assets/Template.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Ref.h"

namespace velmar {

class Resources {
 public:
  /// The template "<resources>/<name>.json" (or ".prefab" when there is no ".json"). Null when there is no such file;
  /// null with an error logged when it is malformed or `name` is not a plain
  /// relative name ("ui/outputPanel" is; "/x", "a/../x", "a\\b" are not).
  /// Main thread.
  [[nodiscard]] static Ref<Template> Load(std::string_view name);
  /// The scene "<resources>/<name>.json" (or ".scene"); null when there is none, null with
  /// `error` set when it is malformed or not a scene document.
  [[nodiscard]] static Ref<SceneTemplate> LoadScene(std::string_view name, std::string* error = nullptr);
  /// The image "<resources>/<name>" (PNG, JPEG or WebP, the extension part of the name) as a texture,
  /// decoded on first use and kept; templates reach it as {"resource": "logo.png"}. Null with `error` set
  /// when there is no such file, it does not decode, or the name is not plain.
  [[nodiscard]] static Ref<Texture2D> LoadTexture(std::string_view name, std::string* error = nullptr);
  /// The sound "<resources>/<name>" (a PCM WAV file) as a clip, decoded on first use and kept; templates
  /// reach it as {"resource": "click.wav"}. Null with `error` set as for LoadTexture.
  [[nodiscard]] static Ref<AudioClip> LoadAudioClip(std::string_view name, std::string* error = nullptr);
  /// Forgets every kept template, scene, texture and clip; objects made from them stay.
  static void UnloadAll();

  /// True for a name that stays inside the resources folder: not empty, not
  /// absolute, no ".." or "." component, no backslash, NUL or empty component.
  [[nodiscard]] static bool IsPlainName(std::string_view name) noexcept;
};

}  // namespace velmar
