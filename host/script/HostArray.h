// HostArray: a host array that crossed into the scripts. Scripts hold it as a
// bound object without members and read it through ArrayHelper; byte arrays
// are the common case (ByteArray results, __bytes2lstr).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Type.h"
#include "host/script/Convert.h"
#include "host/script/VarValue.h"

namespace game {

class HostArray : public velmar::VelmarObject {
 public:
  // Abstract, so the runtime type is registered by hand (no factory).
  static const velmar::Type& StaticType();
  const velmar::Type& GetType() const override { return StaticType(); }

  [[nodiscard]] virtual int32_t Length() const = 0;
  /// Element `index`, as the generic reader would give it. Out of range is a host error.
  [[nodiscard]] virtual VarValue Get(int32_t index) const = 0;
  /// Stores `value` converted to the element type. Out of range or a value that does not convert is a host error.
  virtual void Set(int32_t index, const VarValue& value) = 0;
  /// The element type's runtime type for object arrays; null for arrays of scalars and strings.
  [[nodiscard]] virtual const velmar::Type* ElementType() const { return nullptr; }

 protected:
  void CheckIndex(int32_t index) const;
};

template <typename T>
class TypedArray final : public HostArray {
 public:
  TypedArray() = default;
  explicit TypedArray(std::vector<T> items) : data(std::move(items)) {}

  [[nodiscard]] int32_t Length() const override { return static_cast<int32_t>(data.size()); }
  [[nodiscard]] VarValue Get(int32_t index) const override {
    CheckIndex(index);
    return ToVar(data[static_cast<size_t>(index)]);
  }
  void Set(int32_t index, const VarValue& value) override {
    CheckIndex(index);
    data[static_cast<size_t>(index)] = FromVar<T>(value);
  }
  const velmar::Type& GetType() const override { return HostArray::StaticType(); }

  std::vector<T> data;
};

using ByteArrayObject = TypedArray<uint8_t>;

}  // namespace game
