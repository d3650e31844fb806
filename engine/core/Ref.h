// Ref<T>: an intrusive strong reference to a VelmarObject (or anything with
// AddRef/Release). A Ref to an object that was destroyed compares equal to null,
// as scripts and the engine expect of destroyed engine objects.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace velmar {

template <typename T>
class Ref {
 public:
  constexpr Ref() noexcept = default;
  constexpr Ref(std::nullptr_t) noexcept {}
  /// Takes a new strong reference to `p` (which may be null).
  explicit Ref(T* p) noexcept : ptr_(p) {
    if (ptr_) ptr_->AddRef();
  }
  Ref(const Ref& o) noexcept : Ref(o.ptr_) {}
  Ref(Ref&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
  noexcept : Ref(static_cast<T*>(o.Get())) {}
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(Ref<U>&& o)
  noexcept : ptr_(o.Detach()) {}
  ~Ref() { Reset(); }

  Ref& operator=(const Ref& o) noexcept {
    Ref(o).Swap(*this);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    Ref(std::move(o)).Swap(*this);
    return *this;
  }
  Ref& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }

  void Reset() noexcept {
    if (T* p = std::exchange(ptr_, nullptr)) p->Release();
  }
  void Swap(Ref& o) noexcept { std::swap(ptr_, o.ptr_); }
  /// Gives up ownership without releasing; the caller owns one reference.
  [[nodiscard]] T* Detach() noexcept { return std::exchange(ptr_, nullptr); }

  /// The raw pointer, also when the object was destroyed.
  [[nodiscard]] T* Get() const noexcept { return ptr_; }
  T* operator->() const noexcept { return ptr_; }
  T& operator*() const noexcept { return *ptr_; }

  /// True when there is an object and it was not destroyed.
  [[nodiscard]] bool IsAlive() const noexcept { return ptr_ && !ptr_->IsDestroyed(); }
  explicit operator bool() const noexcept { return IsAlive(); }

  friend bool operator==(const Ref& r, std::nullptr_t) noexcept { return !r.IsAlive(); }
  template <typename U>
  friend bool operator==(const Ref& a, const Ref<U>& b) noexcept {
    // Two destroyed objects are both "null", as in the engine's equality.
    if (!a.IsAlive() || !b.IsAlive()) return a.IsAlive() == b.IsAlive();
    return static_cast<const void*>(a.ptr_) == static_cast<const void*>(b.Get());
  }

 private:
  T* ptr_ = nullptr;
};

/// Creates an object and returns the first strong reference to it.
template <typename T, typename... Args>
[[nodiscard]] Ref<T> MakeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

template <typename T, typename U>
[[nodiscard]] Ref<T> StaticRefCast(const Ref<U>& r) noexcept {
  return Ref<T>(static_cast<T*>(r.Get()));
}

}  // namespace velmar

/// Agrees with Ref's equality: every reference that compares equal to null (none, or a destroyed object)
/// hashes alike. A destroyed object thus changes its hash, as it changes its equality: take it out of a
/// hashed container before destroying it, or look it up by its raw pointer.
template <typename T>
struct std::hash<velmar::Ref<T>> {
  size_t operator()(const velmar::Ref<T>& r) const noexcept { return r.IsAlive() ? std::hash<T*>()(r.Get()) : 0; }
};
