#include "platform/java/JavaClass.h"

#include "platform/java/JavaRegistry.h"

namespace platform {

namespace {
const std::string kNoName;
}

JavaClass::JavaClass(std::string_view className) : def_(JavaRegistry::Find(className)) {
  if (!def_) throw JavaException("java.lang.ClassNotFoundException: " + std::string(className));
}

const std::string& JavaClass::className() const noexcept { return def_ ? def_->name() : kNoName; }

JavaClassDef& JavaClass::RequireDef() const {
  if (!def_) throw JavaException("java.lang.NullPointerException: the Java class was released");
  return *def_;
}

JavaValue JavaClass::Call(std::string_view method, JavaType /*result*/, const JavaArgs& args) {
  throw NoSuchMethod("java.lang.Class", method, args);
}

JavaValue JavaClass::Get(std::string_view field, JavaType /*type*/) { throw NoSuchField("java.lang.Class", field); }

JavaValue JavaClass::CallStatic(std::string_view method, JavaType result, const JavaArgs& args) {
  return ConvertJavaResult(RequireDef().CallStatic(method, result, args), result);
}

JavaValue JavaClass::GetStatic(std::string_view field, JavaType type) {
  return ConvertJavaResult(RequireDef().GetStatic(field, type), type);
}

}  // namespace platform
