#include "engine/assets/AssetBundle.h"

#include <cassert>
#include <cstdio>

#include "engine/assets/AssetBundleCreateRequest.h"
#include "engine/assets/AssetBundleRequest.h"
#include "engine/core/Log.h"

namespace velmar {

namespace {

// The object's own name: the last path component without its extension, as
// "assets/assetsources/ui/icon.png" gives "icon".
std::string Stem(std::string_view name) {
  if (size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  if (!ok) {
    out.clear();
    error = "cannot read " + path;
  }
  return ok;
}

// The open bundles, each held until it is unloaded. Bundles open on I/O
// workers too, hence the lock.
struct OpenBundles {
  std::mutex mutex;
  std::vector<Ref<AssetBundle>> list;
};

OpenBundles& Opened() {
  static OpenBundles* open = new OpenBundles();  // never destroyed: bundles may unload during static teardown
  return *open;
}

}  // namespace

AssetBundle::AssetBundle(std::shared_ptr<const std::vector<uint8_t>> file, std::vector<BundleEntry> entries)
    : entries_(std::move(entries)), file_(std::move(file)), slots_(entries_.size()) {
  index_.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    index_.emplace(entries_[i].name, i);
    if (entries_[i].kind == kSceneKind) hasScenes_ = true;
  }
  assert(index_.size() == entries_.size() && "bundle tables are validated before a bundle is made");
}

AssetBundle::~AssetBundle() = default;

Ref<AssetBundle> AssetBundle::Open(std::shared_ptr<const std::vector<uint8_t>> file, std::string* error) {
  std::vector<BundleEntry> entries;
  std::string detail;
  BundleError e = ParseBundleTable(*file, entries, &detail);
  if (e != BundleError::None) {
    if (error) *error = std::string(BundleErrorText(e)) + (detail.empty() ? "" : " (" + detail + ")");
    return nullptr;
  }
  if (error) error->clear();
  Ref<AssetBundle> bundle = MakeRef<AssetBundle>(std::move(file), std::move(entries));
  OpenBundles& open = Opened();
  std::lock_guard lock(open.mutex);
  open.list.push_back(bundle);
  return bundle;
}

std::vector<Ref<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  OpenBundles& open = Opened();
  std::lock_guard lock(open.mutex);
  return open.list;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllLoadedObjects) {
  for (const Ref<AssetBundle>& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllLoadedObjects);
}

Ref<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* error) {
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  std::string why;
  if (!ReadWholeFile(path, *bytes, why)) {
    if (error) *error = std::move(why);
    return nullptr;
  }
  Ref<AssetBundle> b = Open(std::move(bytes), &why);
  if (!b.Get()) {
    if (error) *error = path + ": " + why;
    return nullptr;
  }
  if (error) error->clear();
  b->SetName(Stem(path));
  return b;
}

Ref<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes, std::string* error) {
  return Open(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), error);
}

Ref<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(std::string path, int32_t priority) {
  Ref<AssetBundleCreateRequest> r = MakeRef<AssetBundleCreateRequest>();
  r->path_ = std::move(path);
  r->SetPriority(priority);
  r->Start();
  return r;
}

Ref<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t> bytes, int32_t priority) {
  Ref<AssetBundleCreateRequest> r = MakeRef<AssetBundleCreateRequest>();
  r->bytes_ = std::move(bytes);
  r->fromMemory_ = true;
  r->SetPriority(priority);
  r->Start();
  return r;
}

bool AssetBundle::Contains(std::string_view name) const {
  if (isUnloaded()) return false;
  return index_.contains(name);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  if (isUnloaded()) return names;
  names.reserve(entries_.size());
  for (const BundleEntry& e : entries_) names.push_back(e.name);
  return names;
}

bool AssetBundle::isStreamedSceneAssetBundle() const noexcept { return hasScenes_; }

bool AssetBundle::isUnloaded() const {
  std::lock_guard lock(mutex_);
  return unloaded_;
}

Ref<VelmarObject> AssetBundle::LoadAsset(std::string_view name, const Type& type) {
  auto it = index_.find(name);
  if (it == index_.end()) return nullptr;
  return LoadEntry(it->second, type);
}

Ref<VelmarObject> AssetBundle::LoadEntry(size_t index, const Type& type) {
  const BundleEntry& entry = entries_[index];
  std::optional<AssetKind> kind = AssetKindRegistry::Find(entry.kind);
  if (!kind) {
    // A kind this build does not know (a newer builder, a kind of a layer
    // that is not registered): the bundle opens, that object does not load.
    Log::Warning("AssetBundle: \"" + entry.name + "\" has the unknown kind " + entry.kind);
    return nullptr;
  }
  if (!kind->type->IsOrDerivesFrom(type)) return nullptr;

  std::shared_ptr<const std::vector<uint8_t>> file;
  {
    std::lock_guard lock(mutex_);
    if (unloaded_) return nullptr;
    const Slot& slot = slots_[index];
    if (slot.object.Get() || slot.failed) return slot.object;
    file = file_;
  }

  // Decoded without the lock: decoders load the objects they refer to from
  // this bundle, and a large image must not hold up other loads.
  std::string error;
  const std::span<const uint8_t> payload(file->data() + entry.offset, entry.size);
  Ref<VelmarObject> object = kind->decode(payload, *this, error);
  assert((!object.Get() || object->GetType().IsOrDerivesFrom(*kind->type)) &&
         "a decoder made an object of another kind");
  if (object.Get() && object->GetName().empty()) object->SetName(Stem(entry.name));

  {
    std::lock_guard lock(mutex_);
    if (unloaded_) return nullptr;
    Slot& slot = slots_[index];
    // Another thread may have loaded it meanwhile; the first one stays, so that
    // every caller sees the same object.
    if (slot.object.Get() || slot.failed) return slot.object;
    if (object.Get()) {
      slot.object = object;
      slot.destroy = kind->destroy;
      return object;
    }
    slot.failed = true;
  }
  // Logged outside the lock: a log receiver may well look into this bundle.
  Log::Warning("AssetBundle: cannot load \"" + entry.name + "\" as " + entry.kind + ": " + error);
  return nullptr;
}

std::vector<Ref<VelmarObject>> AssetBundle::LoadAllAssets(const Type& type) { return LoadAll(type, {}); }

std::vector<Ref<VelmarObject>> AssetBundle::LoadAll(const Type& type, const std::function<void(float)>& progress) {
  std::vector<Ref<VelmarObject>> out;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (Ref<VelmarObject> o = LoadEntry(i, type); o.Get()) out.push_back(std::move(o));
    if (progress) progress(static_cast<float>(i + 1) / static_cast<float>(entries_.size()));
  }
  return out;
}

Ref<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string name, const Type& type, int32_t priority) {
  Ref<AssetBundleRequest> r = MakeRef<AssetBundleRequest>();
  r->bundle_ = Ref<AssetBundle>(this);
  r->name_ = std::move(name);
  r->type_ = &type;
  r->SetPriority(priority);
  r->Start();
  return r;
}

Ref<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(const Type& type, int32_t priority) {
  Ref<AssetBundleRequest> r = MakeRef<AssetBundleRequest>();
  r->bundle_ = Ref<AssetBundle>(this);
  r->type_ = &type;
  r->all_ = true;
  r->SetPriority(priority);
  r->Start();
  return r;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  std::vector<Slot> slots;
  {
    std::lock_guard lock(mutex_);
    if (unloaded_) return;
    unloaded_ = true;
    file_.reset();
    slots.swap(slots_);
  }
  Ref<AssetBundle> self(this);  // the open list may hold the last reference
  {
    OpenBundles& open = Opened();
    std::lock_guard lock(open.mutex);
    std::erase_if(open.list, [this](const Ref<AssetBundle>& b) { return b.Get() == this; });
  }
  if (!unloadAllLoadedObjects) return;
  for (Slot& s : slots) {
    if (s.object.Get() && !s.object->IsDestroyed()) s.destroy(*s.object);
  }
}

}  // namespace velmar
