// AssetBundle: an opened bundle file, a table of named objects that are
// loaded (decoded) on first request and kept until the bundle is unloaded.
//
// File layout, version 1. Every integer is little-endian.
//
//   offset  size  field
//   0       4     magic "VLAB" (56 4C 41 42)
//   4       2     format version, 1
//   6       2     flags, 0 (reserved; any set bit refuses the file)
//   8       4     N, number of objects
//   12      4     T, byte size of the object table that follows
//   16      T     N table entries, back to back:
//                   2  name byte count L (1 … 65535)
//                   L  name, UTF-8, no NUL; unique within the bundle
//                   1  kind byte count K (1 … 255)
//                   K  kind: runtime type name the object loads as ("Texture2D")
//                   8  payload offset from the start of the file
//                   8  payload byte count
//   16 + T  …     payloads; each lies within [16 + T, end of file]
//
// The first entry is the bundle's main object. Opening checks all of the
// above (T must be consumed exactly by the N entries) and refuses the file on
// the first violation; payloads are decoded only when their object is loaded.
//
// Threads: opening and loading are safe on any thread (the async forms run on
// the I/O workers); Unload and everything that reads whether an object was
// destroyed belong to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetKindRegistry.h"
#include "engine/assets/BundleFormat.h"
#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetBundleCreateRequest;
class AssetBundleRequest;

class AssetBundle final : public VelmarObject {
  VELMAR_OBJECT(AssetBundle, VelmarObject)

 public:
  /// Kind name of scene objects in a bundle (scenes are built by the scene layer).
  static constexpr std::string_view kSceneKind = "Scene";

  /// Use the LoadFrom… functions; this takes an already validated table.
  AssetBundle(std::shared_ptr<const std::vector<uint8_t>> file, std::vector<BundleEntry> entries);
  ~AssetBundle() override;

  /// Opens the bundle file at `path`, reading it whole. Null when the file
  /// cannot be read or is not a valid bundle; `error` then says why.
  [[nodiscard]] static Ref<AssetBundle> LoadFromFile(const std::string& path, std::string* error = nullptr);
  /// Opens a bundle on an I/O worker; `priority` orders it among queued work
  /// (higher first). The request's assetBundle is null when opening failed.
  [[nodiscard]] static Ref<AssetBundleCreateRequest> LoadFromFileAsync(std::string path, int32_t priority = 0);
  /// Opens a bundle held in memory; the bundle keeps `bytes`.
  [[nodiscard]] static Ref<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes, std::string* error = nullptr);
  /// LoadFromMemory on an I/O worker.
  [[nodiscard]] static Ref<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<uint8_t> bytes,
                                                                         int32_t priority = 0);

  /// True when the bundle has an object named exactly `name` (false once unloaded).
  [[nodiscard]] bool Contains(std::string_view name) const;
  /// Every object name, in table order (empty once unloaded).
  [[nodiscard]] std::vector<std::string> GetAllAssetNames() const;
  /// True when the bundle holds scenes rather than loadable objects.
  [[nodiscard]] bool isStreamedSceneAssetBundle() const noexcept;

  /// Loads the object named exactly `name` if it is `type` or derives from it
  /// (`VelmarObject` accepts any kind). Loading a name twice gives the same
  /// object. Null when there is no such object, it is of another type, the
  /// bundle was unloaded, or its data does not decode (which logs a warning).
  [[nodiscard]] Ref<VelmarObject> LoadAsset(std::string_view name, const Type& type);
  [[nodiscard]] Ref<VelmarObject> LoadAsset(std::string_view name) {
    return LoadAsset(name, VelmarObject::StaticType());
  }
  template <typename T>
  [[nodiscard]] Ref<T> LoadAsset(std::string_view name) {
    return StaticRefCast<T>(LoadAsset(name, T::StaticType()));
  }
  /// Loads every object of `type` (or derived), in table order; objects that
  /// fail to decode are left out.
  [[nodiscard]] std::vector<Ref<VelmarObject>> LoadAllAssets(const Type& type = VelmarObject::StaticType());

  /// LoadAsset on an I/O worker.
  [[nodiscard]] Ref<AssetBundleRequest> LoadAssetAsync(std::string name, const Type& type, int32_t priority = 0);
  /// LoadAllAssets on an I/O worker; the request's asset is the first object
  /// loaded (the main object when it decodes).
  [[nodiscard]] Ref<AssetBundleRequest> LoadAllAssetsAsync(const Type& type = VelmarObject::StaticType(),
                                                           int32_t priority = 0);

  /// Every bundle that was opened and not yet unloaded, in opening order. An
  /// open bundle stays open (and listed) until Unload, also when nothing else
  /// holds it, as the engine's bundles do: scenes shipped in bundles are found
  /// through this list.
  [[nodiscard]] static std::vector<Ref<AssetBundle>> GetAllLoadedAssetBundles();
  /// Unloads every open bundle (main thread).
  static void UnloadAllAssetBundles(bool unloadAllLoadedObjects);

  /// Releases the bundle's data; nothing more can be loaded from it. With
  /// `unloadAllLoadedObjects` every object loaded from it is destroyed (it
  /// then compares equal to null), else those objects stay usable. Loads
  /// still running finish with null. Main thread; a second call does nothing.
  void Unload(bool unloadAllLoadedObjects);
  /// True once Unload ran.
  [[nodiscard]] bool isUnloaded() const;

 protected:
  void OnDestroyed() override { Unload(false); }

 private:
  friend class AssetBundleRequest;

  // Opens and validates; shared by the synchronous and asynchronous forms.
  static Ref<AssetBundle> Open(std::shared_ptr<const std::vector<uint8_t>> file, std::string* error);
  Ref<VelmarObject> LoadEntry(size_t index, const Type& type);
  std::vector<Ref<VelmarObject>> LoadAll(const Type& type, const std::function<void(float)>& progress);

  struct Slot {
    Ref<VelmarObject> object;
    AssetKind::Destroyer destroy = nullptr;
    bool failed = false;  // decoding failed once; not retried (and not warned about again)
  };

  // Immutable after construction.
  const std::vector<BundleEntry> entries_;
  std::unordered_map<std::string_view, size_t> index_;  // views into entries_
  bool hasScenes_ = false;

  mutable std::mutex mutex_;                          // guards the members below
  std::shared_ptr<const std::vector<uint8_t>> file_;  // null once unloaded
  std::vector<Slot> slots_;                           // one per entry; emptied by Unload
  bool unloaded_ = false;
};

}  // namespace velmar
