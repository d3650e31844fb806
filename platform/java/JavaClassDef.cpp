#include "platform/java/JavaClassDef.h"

namespace platform {

JavaException NoSuchMethod(std::string_view owner, std::string_view method, const JavaArgs& args) {
  return JavaException("java.lang.NoSuchMethodError: " + std::string(owner) + "." + std::string(method) +
                       JavaArgsText(args));
}

JavaException NoSuchField(std::string_view owner, std::string_view field) {
  return JavaException("java.lang.NoSuchFieldError: " + std::string(owner) + "." + std::string(field));
}

JavaValue JavaPeer::Call(std::string_view method, JavaType /*result*/, const JavaArgs& args) {
  throw NoSuchMethod(className_, method, args);
}

JavaValue JavaPeer::Get(std::string_view field, JavaType /*type*/) { throw NoSuchField(className_, field); }

JavaValue JavaClassDef::GetStatic(std::string_view field, JavaType /*type*/) { throw NoSuchField(name_, field); }

JavaValue JavaClassDef::CallStatic(std::string_view method, JavaType /*result*/, const JavaArgs& args) {
  throw NoSuchMethod(name_, method, args);
}

std::shared_ptr<JavaPeer> JavaClassDef::New(const JavaArgs& args) { throw NoSuchMethod(name_, "<init>", args); }

}  // namespace platform
