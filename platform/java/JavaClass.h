// JavaClass: the host's handle of one Java class, opened by its fully qualified
// name. It reaches the class's static members; it is a JavaObject (the class
// object), so it is passed and released the same way.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/java/JavaObject.h"

namespace platform {

class JavaClass final : public JavaObject {
  VELMAR_OBJECT(JavaClass, JavaObject)

 public:
  /// Opens the class `className`. Throws JavaException (ClassNotFoundException) when there is none.
  explicit JavaClass(std::string_view className);

  [[nodiscard]] const std::string& className() const noexcept override;

  /// A class object has no instance methods of the stand-in classes: NoSuchMethodError.
  JavaValue Call(std::string_view method, JavaType result, const JavaArgs& args = {}) override;
  JavaValue Get(std::string_view field, JavaType type) override;
  JavaValue CallStatic(std::string_view method, JavaType result, const JavaArgs& args = {}) override;
  JavaValue GetStatic(std::string_view field, JavaType type) override;

  void Dispose() noexcept override { def_.reset(); }
  [[nodiscard]] bool isDisposed() const noexcept override { return def_ == nullptr; }

 private:
  JavaClassDef& RequireDef() const;

  std::shared_ptr<JavaClassDef> def_;
};

}  // namespace platform
