// UserData: script values stored on a scene object under string keys, so that
// their life ends with the object. Functions and objects are held through VM
// references, given back when the key changes or the object is destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/scene/Component.h"
#include "zyn/zyn.h"

namespace game {

enum class ValueType : int32_t { None = 0, Ref = 1, Num = 2, Str = 3 };

struct ValueNode {
  ValueType type = ValueType::None;
  int32_t iref = 0;  ///< VM reference handle (type Ref)
  int32_t num = 0;   ///< type Num
  std::string str;   ///< type Str

  static const ValueNode none;
};

class UserData final : public velmar::Component {
  VELMAR_OBJECT(UserData, velmar::Component)

 public:
  std::unordered_map<std::string, ValueNode> refs;

  /// The node under `key`, or ValueNode::none.
  [[nodiscard]] const ValueNode& data(const std::string& key) const;
  /// A handle <= 0 only unbinds the key.
  void setRef(const std::string& key, int32_t iref);
  /// A value <= 0 only unbinds the key (which leaves a stored number as it is).
  void setNumber(const std::string& key, int32_t val);
  /// Null only unbinds the key.
  void setString(const std::string& key, const std::string* val);
  void BindRef(const std::string& key, int32_t iref);
  void BindNum(const std::string& key, int32_t num);
  void BindStr(const std::string& key, std::string str);
  /// While the engine has a VM: a node holding a handle queues it for release
  /// and becomes none. Numbers and strings stay.
  void Unbind(const std::string& key);

  /// The script functions "Game.UserData.get" and "Game.UserData.set".
  static int get(zyn_context* ctx);
  static int set(zyn_context* ctx);

 protected:
  void OnBeforeDestroy() override;

 private:
  static int Get(zyn_context* ctx);
  static int Set(zyn_context* ctx);
};

}  // namespace game
