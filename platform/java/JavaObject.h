// JavaObject: the host's handle of one Java object, reached through the Java
// bridge. Members are found by name when called; the caller names the result
// type. Dispose gives the reference back; a disposed handle fails every call.
// Main thread, as the platform's Java interop is used from there.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"
#include "platform/java/JavaClassDef.h"
#include "platform/java/JavaValue.h"

namespace platform {

class JavaObject : public velmar::VelmarObject {
  VELMAR_OBJECT(JavaObject, velmar::VelmarObject)

 public:
  /// A handle that refers to nothing (every call fails as on a released one).
  JavaObject() = default;
  /// A handle of `peer` (which may be shared with other handles).
  explicit JavaObject(std::shared_ptr<JavaPeer> peer);

  /// `new className(args)`. Throws JavaException when the class or the constructor is missing.
  [[nodiscard]] static velmar::Ref<JavaObject> New(std::string_view className, const JavaArgs& args = {});

  /// The Java class name of the object ("" once disposed).
  [[nodiscard]] virtual const std::string& className() const noexcept;

  /// Instance method `method`, its result converted to `result` (Void: discarded).
  virtual JavaValue Call(std::string_view method, JavaType result, const JavaArgs& args = {});
  /// Instance field `field` read as `type`.
  virtual JavaValue Get(std::string_view field, JavaType type);
  /// Static method of the object's class.
  virtual JavaValue CallStatic(std::string_view method, JavaType result, const JavaArgs& args = {});
  /// Static field of the object's class.
  virtual JavaValue GetStatic(std::string_view field, JavaType type);

  /// The generic call operations by their interop names — "Call", "CallStatic",
  /// "Get", "GetStatic" — with the member name and arguments; this table is what
  /// a call by operation name reaches. Throws std::invalid_argument for another name.
  JavaValue InvokeGeneric(std::string_view operation, JavaType result, std::string_view member, const JavaArgs& args);
  /// True when `operation` is one of the names InvokeGeneric knows.
  [[nodiscard]] static bool HasGeneric(std::string_view operation) noexcept;

  /// Gives the Java reference back. Later calls throw; a second Dispose does nothing.
  virtual void Dispose() noexcept;
  [[nodiscard]] virtual bool isDisposed() const noexcept { return peer_ == nullptr; }

 protected:
  /// The peer, or a NullPointerException when disposed.
  JavaPeer& RequirePeer() const;

 private:
  std::shared_ptr<JavaPeer> peer_;
};

}  // namespace platform
