#include "engine/scene/AssetReferences.h"

#include "engine/assets/AssetBundle.h"

namespace velmar {

namespace {

struct State {
  AssetReferences::Resolver resolver;
  AssetReferences::Namer namer;
};

State& S() {
  static State s;
  return s;
}

Ref<VelmarObject> FindInOpenBundles(const AssetKey& key, const Type& type, std::string& error) {
  for (const Ref<AssetBundle>& b : AssetBundle::GetAllLoadedAssetBundles()) {
    if (!b->Contains(key.asset)) continue;
    if (Ref<VelmarObject> o = b->LoadAsset(key.asset, type); o.Get()) return o;
  }
  error = "no open bundle holds \"" + key.asset + "\" as " + type.Name();
  return nullptr;
}

}  // namespace

void AssetReferences::SetResolver(Resolver resolver) { S().resolver = std::move(resolver); }
void AssetReferences::SetNamer(Namer namer) { S().namer = std::move(namer); }

Ref<VelmarObject> AssetReferences::Resolve(const AssetKey& key, const Type& type, std::string& error) {
  Ref<VelmarObject> o = S().resolver ? S().resolver(key, type, error) : FindInOpenBundles(key, type, error);
  if (o.Get() && !o->GetType().IsOrDerivesFrom(type)) {
    error = "\"" + key.asset + "\" is a " + o->GetType().Name() + ", not a " + type.Name();
    return nullptr;
  }
  return o;
}

std::optional<AssetKey> AssetReferences::NameOf(const VelmarObject& object) {
  return S().namer ? S().namer(object) : std::nullopt;
}

void AssetReferences::Reset() { S() = State{}; }

}  // namespace velmar
