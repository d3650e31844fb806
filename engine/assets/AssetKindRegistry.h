// AssetKindRegistry: how each kind of bundle object is made from its payload
// and destroyed again. A bundle's table names each object's kind by its
// runtime type name; the engine's own kinds are built in, later layers
// (templates, scenes) register theirs at start-up.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetBundle;

/// What a bundle needs to know about one kind of object.
struct AssetKind {
  /// Makes the object from its payload. Runs on any thread, I/O workers
  /// included: it must not touch main-thread state, and may load the objects
  /// it refers to from `bundle`. Returns null and sets `error` when the
  /// payload does not decode. The payload is valid only during the call.
  using Decoder = Ref<VelmarObject> (*)(std::span<const uint8_t> payload, AssetBundle& bundle, std::string& error);
  /// Destroys an object this kind made; main thread, when its bundle is
  /// unloaded together with its objects.
  using Destroyer = void (*)(VelmarObject& object);

  const Type* type = nullptr;
  Decoder decode = nullptr;
  Destroyer destroy = nullptr;
};

class AssetKindRegistry {
 public:
  /// Adds or replaces the kind named `type.Name()`. Call at start-up, before
  /// any bundle loads objects of that kind.
  static void Register(const Type& type, AssetKind::Decoder decode, AssetKind::Destroyer destroy);
  /// The kind registered under the runtime type name `typeName`.
  [[nodiscard]] static std::optional<AssetKind> Find(std::string_view typeName);

 private:
  struct State;
  static State& GetState();
  // A friend of each built-in kind, so the bundle can destroy what it loaded.
  template <typename T>
  static void DestroyLoaded(VelmarObject& object) {
    static_cast<T&>(object).MarkDestroyed();
  }
};

}  // namespace velmar
