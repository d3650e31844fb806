/*
 * Wraps one catalogue entry's loaded object or bundle: gives typed views of the source, makes
 * scene objects from it and tells when it may be collected. Objects made here are tracked in
 * refList. Links between assets sit in two mirrored lists, linkedAssetBundleList for what this
 * asset depends on and linkedAssetList for what depends on it, and Unload removes both sides.
 */
#include "host/res/Asset.h"

#include <algorithm>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/loop/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "host/base/Log.h"
#include "host/res/ResLoader.h"

namespace game {

namespace {

// Matches the exact type only: an object of a derived type gives null, where KindOf below accepts
// it. Both give null for an empty reference.
template <typename T>
T* Exactly(const velmar::Ref<velmar::VelmarObject>& o) noexcept {
  return o && &o->GetType() == &T::StaticType() ? static_cast<T*>(o.Get()) : nullptr;
}
template <typename T>
T* KindOf(const velmar::Ref<velmar::VelmarObject>& o) noexcept {
  return o && o->GetType().IsOrDerivesFrom(T::StaticType()) ? static_cast<T*>(o.Get()) : nullptr;
}

// Lowers ASCII letters only, independent of locale, so bytes of other characters pass unchanged:
// "UI/Demo" becomes the prefix followed by "ui/demo".
std::string ObjectName(std::string_view key) {
  std::string name(Asset::kObjectPrefix);
  name.reserve(name.size() + key.size());
  for (char c : key) name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return name;
}

void Erase(std::vector<velmar::Ref<Asset>>& list, const Asset* a) {
  std::erase_if(list, [a](const velmar::Ref<Asset>& x) { return x.Get() == a; });
}

}  // namespace

Asset::Asset(std::shared_ptr<ResInfo> info) : info_(std::move(info)) {
  assert(info_ && "an asset needs its catalogue entry");
}

Asset::~Asset() = default;

// True for an empty list; a null entry counts as not ready.
bool Asset::isDependencyReady() const noexcept {
  return std::all_of(linkedAssetBundleList.begin(), linkedAssetBundleList.end(),
                     [](const velmar::Ref<Asset>& a) { return a.Get() && a->loaded(); });
}

velmar::Material* Asset::material() const noexcept { return KindOf<velmar::Material>(source_); }
velmar::Shader* Asset::shader() const noexcept { return Exactly<velmar::Shader>(source_); }
velmar::Texture2D* Asset::texture() const noexcept { return Exactly<velmar::Texture2D>(source_); }
velmar::AudioClip* Asset::audioClip() const noexcept { return Exactly<velmar::AudioClip>(source_); }
velmar::TextAsset* Asset::textAsset() const noexcept { return KindOf<velmar::TextAsset>(source_); }
velmar::SceneObject* Asset::sceneObject() const {
  // A bundle's template is a scene object tree outside every scene: its mold.
  if (auto* tmpl = Exactly<velmar::Template>(source_)) return velmar::TemplateMold(*tmpl);
  return Exactly<velmar::SceneObject>(source_);
}

velmar::Ref<velmar::VelmarObject> Asset::Load(std::string_view key) {
  return LoadSubAsset(key, velmar::VelmarObject::StaticType());
}

velmar::Ref<velmar::VelmarObject> Asset::LoadSubAsset(std::string_view key, const velmar::Type& type) {
  // Without a bundle the result is null and nothing is logged; only a name the bundle lacks gives
  // the warning.
  if (!bundle_) return nullptr;
  velmar::Ref<velmar::VelmarObject> o = bundle_->LoadAsset(ObjectName(key), type);
  if (!o) {
    Log::logWarning("path:" + std::string(key) + " 403");
    return nullptr;
  }
  return o;
}

velmar::Ref<velmar::SceneObject> Asset::Instantiate(velmar::Transform* parent, bool worldPositionStay) {
  if (!source_) return nullptr;
  velmar::Ref<velmar::SceneObject> made;
  if (velmar::SceneObject* mold = sceneObject()) {
    made = velmar::Instantiate(*mold, parent, worldPositionStay);
    // Named like the template's root ("DemoPanel"), not like the bundle entry that held it.
    if (made) made->SetName(mold->GetName());
  } else if (Exactly<velmar::Template>(source_)) {
    return nullptr;  // a malformed template: its error is logged
  } else {
    // A source that is neither a template nor a scene object yields a new object carrying just the
    // source's name.
    made = velmar::SceneObject::Create(source_->GetName());
    if (parent) made->transform()->SetParent(parent, true);
  }
  if (!made) return nullptr;
  // The entry makes Collect refuse this asset while the new object lives.
  refList.push_back(made);
  return made;
}

void Asset::AddLinkObject(velmar::SceneObject* o) { refList.emplace_back(o); }

void Asset::RemoveLinkObject(velmar::SceneObject* o) {
  std::erase_if(refList, [o](const velmar::Ref<velmar::SceneObject>& x) { return x.Get() == o; });
}

void Asset::DestroyLinkedSceneObject() {
  // The list is moved out first, so a call to RemoveLinkObject during the destruction cannot
  // disturb this loop.
  std::vector<velmar::Ref<velmar::SceneObject>> doomed = std::move(refList);
  refList.clear();
  for (auto& o : doomed) {
    if (o) velmar::SceneObject::Destroy(o.Get());
  }
}

// The first match wins when names repeat. A missing name or an empty list returns null silently;
// only a failed search warns.
velmar::SceneObject* Asset::GetLinkedSceneObject(const std::optional<std::string>& name) {
  if (!name || refList.empty()) return nullptr;
  for (auto& o : refList) {
    if (o && o->GetName() == *name) return o.Get();
  }
  Log::logWarning("无法获得该名字的mold");
  return nullptr;
}

// Refuses while requests operate, nothing is loaded, a tracked object remains, autoCollect is off
// or another asset depends on this one. The first call that passes all of these starts the clock:
// with time 10 and a first pass at 100 seconds, the answer turns true from 110.
bool Asset::Collect(float time) {
  if (!operatingRequests.empty()) return false;
  if (!loaded_ && !bundle_) return false;
  // Drops empty references from the front and stops at the first live one, so entries behind it
  // stay until a later call.
  while (!refList.empty()) {
    if (refList.front()) return false;
    refList.erase(refList.begin());
  }
  if (!autoCollect || !linkedAssetList.empty()) return false;
  const float now = velmar::Time::realtimeSinceStartup();
  // -1 means the clock has not started.
  if (collectTime == -1) collectTime = now;
  return now >= collectTime + time;
}

void Asset::ReleaseImmediate(bool destroyLinkedSceneObject) {
  // Must come before the release, because Unload clears refList without destroying the objects in
  // it.
  if (destroyLinkedSceneObject) DestroyLinkedSceneObject();
  (void)ResLoader::ReleaseAsset(*this);
}

void Asset::Unload() {
  velmar::Ref<Asset> keep(this);  // unlinking may drop the last other reference
  for (auto& dep : linkedAssetBundleList) {
    if (dep.Get()) Erase(dep->linkedAssetList, this);
  }
  linkedAssetBundleList.clear();
  // Taken out before unlinking, so the dependents can still be named in the warning and then
  // walked while this asset's own list is already empty.
  std::vector<velmar::Ref<Asset>> dependents = std::move(linkedAssetList);
  linkedAssetList.clear();
  if (loaded_ && !dependents.empty()) {
    std::string warning = "销毁了一个被其他资源引用的对象，这可能会导致异常，请检查。 path:" + path() + "\n";
    for (auto& d : dependents) warning += "asset:" + (d.Get() ? d->path() : std::string()) + "\n";
    Log::logWarning(warning);
  }
  for (auto& d : dependents) {
    if (d.Get()) Erase(d->linkedAssetBundleList, this);
  }
  refList.clear();
  if (bundle_) {
    // The member is emptied before the bundle unloads, so LoadSubAsset called meanwhile returns
    // null instead of reaching a bundle on its way out.
    velmar::Ref<velmar::AssetBundle> b = std::move(bundle_);
    bundle_ = nullptr;
    b->Unload(true);
  }
  source_ = nullptr;
  loaded_ = false;
}

std::string Asset::ToString() const { return "path:" + path(); }

}  // namespace game
