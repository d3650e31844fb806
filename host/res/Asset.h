// Asset: the in-memory side of one catalogue entry — its opened bundle (or, for a
// raw entry, its bytes), the main object loaded from it, its links to the assets
// it depends on and to those that depend on it, the scene objects made from it
// and the requests working on it. Kept by ResLoader::assets; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"
#include "host/res/ResInfo.h"

namespace velmar {
class SceneObject;
class Transform;
class Material;
class Shader;
class Texture2D;
class AudioClip;
class TextAsset;
}  // namespace velmar

namespace game {

class AssetRequest;

class Asset final : public velmar::VelmarObject {
  VELMAR_OBJECT(Asset, velmar::VelmarObject)

 public:
  /// Objects of a bundle are named this prefix + their lower-case path.
  static constexpr std::string_view kObjectPrefix = "assets/assetsources/";

  /// A new, not loaded asset of `info` (shared with the catalogue).
  explicit Asset(std::shared_ptr<ResInfo> info);
  ~Asset() override;

  [[nodiscard]] const std::shared_ptr<ResInfo>& info() const noexcept { return info_; }
  /// The bundle path (the entry's url).
  [[nodiscard]] std::string path() const { return std::string(info_->url); }
  [[nodiscard]] const velmar::Ref<velmar::VelmarObject>& source() const noexcept { return source_; }
  [[nodiscard]] bool loaded() const noexcept { return loaded_; }
  /// The file's bytes, for raw entries (empty otherwise).
  [[nodiscard]] const std::vector<uint8_t>& bytes() const noexcept { return bytes_; }
  [[nodiscard]] const velmar::Ref<velmar::AssetBundle>& bundle() const noexcept { return bundle_; }

  /// Not loaded, or (may be unloaded and nothing depends on it).
  [[nodiscard]] bool unloadAble() const noexcept { return !loaded_ || (isUnloadAble && linkedAssetList.empty()); }
  /// Every asset this one depends on is loaded.
  [[nodiscard]] bool isDependencyReady() const noexcept;

  // Typed views of source(): null when it is of another kind. A template's scene
  // object view is its tree outside every scene (velmar::TemplateMold).
  [[nodiscard]] velmar::Material* material() const noexcept;
  [[nodiscard]] velmar::Shader* shader() const noexcept;
  [[nodiscard]] velmar::Texture2D* texture() const noexcept;
  [[nodiscard]] velmar::AudioClip* audioClip() const noexcept;
  [[nodiscard]] velmar::TextAsset* textAsset() const noexcept;
  [[nodiscard]] velmar::SceneObject* sceneObject() const;

  void OnLoad(velmar::Ref<velmar::AssetBundle> bundle) noexcept { bundle_ = std::move(bundle); }
  void OnLoad(std::vector<uint8_t> bytes) noexcept { bytes_ = std::move(bytes); }
  void OnLoad(velmar::Ref<velmar::VelmarObject> o) noexcept { source_ = std::move(o); }
  void MarkLoaded() noexcept { loaded_ = true; }
  /// Sets autoCollect and stops the idle timer.
  void ResetCollect(bool autoCollectValue) noexcept {
    autoCollect = autoCollectValue;
    collectTime = -1;
  }
  /// Real-time seconds when the asset was first seen idle; −1 while the timer is off.
  [[nodiscard]] float CollectTime() const noexcept { return collectTime; }

  /// The object named kObjectPrefix + lower-case `key` from the bundle; null (with
  /// the warning "path:" + key + " 403") when it has none, null without a bundle.
  [[nodiscard]] velmar::Ref<velmar::VelmarObject> Load(std::string_view key);
  /// As Load, of `type` or derived.
  [[nodiscard]] velmar::Ref<velmar::VelmarObject> LoadSubAsset(std::string_view key, const velmar::Type& type);
  /// A scene object made from source(): a copy of a template, else an empty object
  /// named like source(), under `parent` when given. It is tied to this asset
  /// (refList). Null without a source.
  velmar::Ref<velmar::SceneObject> Instantiate(velmar::Transform* parent, bool worldPositionStay);

  void AddLinkObject(velmar::SceneObject* o);
  void RemoveLinkObject(velmar::SceneObject* o);
  /// Destroys every scene object tied to this asset and forgets them.
  void DestroyLinkedSceneObject();
  /// The first tied scene object named `name`; null (with the warning
  /// "无法获得该名字的mold") when there is none.
  [[nodiscard]] velmar::SceneObject* GetLinkedSceneObject(const std::optional<std::string>& name);

  /// Whether timed collection may drop the asset now: idle (no requests, no live
  /// scene objects, nothing depending on it, autoCollect) for `time` real-time
  /// seconds since it was first found idle. Prunes destroyed scene objects from
  /// the front of refList. Raw assets, never loaded, are never collected.
  [[nodiscard]] bool Collect(float time);
  /// Optionally destroys its scene objects, then ResLoader::ReleaseAsset(this).
  void ReleaseImmediate(bool destroyLinkedSceneObject);
  /// Unlinks it from both sides (warning when loaded assets still depend on it),
  /// forgets its scene objects (they live on), unloads the bundle with every object
  /// loaded from it, drops source. The bytes stay.
  void Unload();

  /// "path:" + path.
  [[nodiscard]] std::string ToString() const override;

  bool isUnloadAble = true;  ///< may be unloaded by the full clean-up
  /// Requests loading it or something that depends on it; each holds it while it
  /// loads, so the asset is not collected meanwhile. A request removes itself when it ends.
  std::vector<AssetRequest*> operatingRequests;
  /// Assets that depend on this one; symmetric with their linkedAssetBundleList.
  std::vector<velmar::Ref<Asset>> linkedAssetList;
  /// Assets this one depends on.
  std::vector<velmar::Ref<Asset>> linkedAssetBundleList;
  /// Scene objects made from or tied to this asset (they may have been destroyed since).
  std::vector<velmar::Ref<velmar::SceneObject>> refList;
  float collectTime = -1;
  bool autoCollect = true;

 private:
  std::shared_ptr<ResInfo> info_;
  velmar::Ref<velmar::VelmarObject> source_;
  bool loaded_ = false;
  std::vector<uint8_t> bytes_;
  velmar::Ref<velmar::AssetBundle> bundle_;
};

}  // namespace game
