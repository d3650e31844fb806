// VelmarObject: base of every engine and host object that scripts can hold.
// Intrusively reference counted (see Ref<T>); once destroyed it compares equal
// to null, while its memory stays until the last reference drops.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

namespace velmar {

class Type;

class VelmarObject {
 public:
  VelmarObject() = default;
  VelmarObject(const VelmarObject&) = delete;
  VelmarObject& operator=(const VelmarObject&) = delete;
  virtual ~VelmarObject();

  void AddRef() const noexcept { refCount_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const noexcept {
    // acq_rel so that every write made through other references happens
    // before the destructor runs.
    if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  [[nodiscard]] uint32_t RefCount() const noexcept { return refCount_.load(std::memory_order_relaxed); }

  /// The runtime type of the most derived class.
  [[nodiscard]] virtual const Type& GetType() const;
  static const Type& StaticType();

  [[nodiscard]] const std::string& GetName() const noexcept { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  /// True once the object was destroyed; such an object compares equal to null.
  [[nodiscard]] bool IsDestroyed() const noexcept { return destroyed_; }

  /// Unique id of this object for the life of the process (never reused).
  [[nodiscard]] uint64_t GetInstanceID() const noexcept { return id_; }

  /// Short text for logs: "name (Type)".
  [[nodiscard]] virtual std::string ToString() const;

  /// True when `o` is null or destroyed: the engine's "== null" for raw pointers.
  static bool IsNull(const VelmarObject* o) noexcept { return o == nullptr || o->destroyed_; }

 protected:
  /// Marks the object destroyed. Subclasses that own engine state release it in
  /// OnDestroyed(); this base only flips the flag once.
  void MarkDestroyed();
  /// Called once, when the object becomes destroyed.
  virtual void OnDestroyed() {}
  /// What destroying this object means; scene objects and components take
  /// themselves out of the scene graph first. Run by Destroy/DestroyImmediate.
  virtual void DestroyInternal() { MarkDestroyed(); }

 private:
  friend class SceneObject;
  friend class Player;
  mutable std::atomic<uint32_t> refCount_{0};
  bool destroyed_ = false;
  uint64_t id_ = NextId();
  std::string name_;

  static uint64_t NextId() noexcept;
};

}  // namespace velmar
