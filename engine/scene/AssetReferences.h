// AssetReferences: how template fields that name an asset ({"bundle": …,
// "asset": …}) find it, and how the template writer names one. The resource
// loader belongs to the host, so the host installs both functions; until it
// does, references are looked up by object name in every open bundle.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

struct AssetKey {
  std::string bundle;  // bundle path as the host knows it; may be empty
  std::string asset;   // object name inside the bundle
  bool operator==(const AssetKey&) const = default;
};

class AssetReferences {
 public:
  /// Finds the object `key` names, of `type` or derived; null when there is
  /// none (`error` may say why). Main thread.
  using Resolver = std::function<Ref<VelmarObject>(const AssetKey& key, const Type& type, std::string& error)>;
  /// The key under which `object` can be found again, or nullopt when it is no asset.
  using Namer = std::function<std::optional<AssetKey>(const VelmarObject& object)>;

  /// Installs the resolver (null: back to the open-bundle lookup).
  static void SetResolver(Resolver resolver);
  /// Installs the namer (null: no object is known as an asset).
  static void SetNamer(Namer namer);

  [[nodiscard]] static Ref<VelmarObject> Resolve(const AssetKey& key, const Type& type, std::string& error);
  [[nodiscard]] static std::optional<AssetKey> NameOf(const VelmarObject& object);

  /// Both back to their defaults (tests).
  static void Reset();
};

}  // namespace velmar
