#include "platform/java/JavaObject.h"

#include <stdexcept>

#include "platform/java/JavaRegistry.h"

namespace platform {

namespace {

std::shared_ptr<JavaClassDef> RequireClass(std::string_view className) {
  std::shared_ptr<JavaClassDef> def = JavaRegistry::Find(className);
  if (!def) throw JavaException("java.lang.ClassNotFoundException: " + std::string(className));
  return def;
}

const std::string kNoName;

}  // namespace

JavaObject::JavaObject(std::shared_ptr<JavaPeer> peer) : peer_(std::move(peer)) {}

velmar::Ref<JavaObject> JavaObject::New(std::string_view className, const JavaArgs& args) {
  std::shared_ptr<JavaPeer> peer = RequireClass(className)->New(args);
  if (!peer) throw JavaException("java.lang.InstantiationException: " + std::string(className));
  return velmar::MakeRef<JavaObject>(std::move(peer));
}

const std::string& JavaObject::className() const noexcept { return peer_ ? peer_->className() : kNoName; }

JavaPeer& JavaObject::RequirePeer() const {
  if (!peer_) throw JavaException("java.lang.NullPointerException: the Java object was released");
  return *peer_;
}

JavaValue JavaObject::Call(std::string_view method, JavaType result, const JavaArgs& args) {
  return ConvertJavaResult(RequirePeer().Call(method, result, args), result);
}

JavaValue JavaObject::Get(std::string_view field, JavaType type) {
  return ConvertJavaResult(RequirePeer().Get(field, type), type);
}

JavaValue JavaObject::CallStatic(std::string_view method, JavaType result, const JavaArgs& args) {
  return ConvertJavaResult(RequireClass(RequirePeer().className())->CallStatic(method, result, args), result);
}

JavaValue JavaObject::GetStatic(std::string_view field, JavaType type) {
  return ConvertJavaResult(RequireClass(RequirePeer().className())->GetStatic(field, type), type);
}

bool JavaObject::HasGeneric(std::string_view operation) noexcept {
  return operation == "Call" || operation == "CallStatic" || operation == "Get" || operation == "GetStatic";
}

JavaValue JavaObject::InvokeGeneric(std::string_view operation, JavaType result, std::string_view member,
                                    const JavaArgs& args) {
  if (operation == "Call") return Call(member, result, args);
  if (operation == "CallStatic") return CallStatic(member, result, args);
  if (operation == "Get") return Get(member, result);
  if (operation == "GetStatic") return GetStatic(member, result);
  throw std::invalid_argument("JavaObject has no generic method " + std::string(operation));
}

void JavaObject::Dispose() noexcept { peer_.reset(); }

}  // namespace platform
