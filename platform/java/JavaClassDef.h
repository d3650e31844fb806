// JavaClassDef and JavaPeer: the Java side of the bridge. A stand-in Java class
// is a C++ class registered under its Java class name (JavaRegistry); its
// objects are peers. Every member is found by name at call time, and the
// caller names the result type it expects, as a call through the platform's
// Java interop does; a member that is missing throws JavaException.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/java/JavaValue.h"

namespace platform {

/// One object on the Java side. Shared by every JavaObject handle that refers to it.
class JavaPeer {
 public:
  explicit JavaPeer(std::string className) : className_(std::move(className)) {}
  virtual ~JavaPeer() = default;
  JavaPeer(const JavaPeer&) = delete;
  JavaPeer& operator=(const JavaPeer&) = delete;

  [[nodiscard]] const std::string& className() const noexcept { return className_; }

  /// Instance method `method` with `args`, expected to give `result`. The value
  /// returned is converted to `result` by the caller. Default: NoSuchMethodError.
  virtual JavaValue Call(std::string_view method, JavaType result, const JavaArgs& args);
  /// Instance field `field`. Default: NoSuchFieldError.
  virtual JavaValue Get(std::string_view field, JavaType type);

 private:
  std::string className_;
};

/// One stand-in Java class: its static members and its constructors.
class JavaClassDef {
 public:
  explicit JavaClassDef(std::string name) : name_(std::move(name)) {}
  virtual ~JavaClassDef() = default;
  JavaClassDef(const JavaClassDef&) = delete;
  JavaClassDef& operator=(const JavaClassDef&) = delete;

  /// The fully qualified Java class name ("com.kw.apkdownloader.DownLoader").
  [[nodiscard]] const std::string& name() const noexcept { return name_; }

  /// Static field `field`. Default: NoSuchFieldError.
  virtual JavaValue GetStatic(std::string_view field, JavaType type);
  /// Static method `method` with `args`. Default: NoSuchMethodError.
  virtual JavaValue CallStatic(std::string_view method, JavaType result, const JavaArgs& args);
  /// `new` with `args`; never returns null. Default: NoSuchMethodError for "<init>".
  virtual std::shared_ptr<JavaPeer> New(const JavaArgs& args);

 private:
  std::string name_;
};

/// "java.lang.NoSuchMethodError: <owner>.<method>(<args>)" and its relatives,
/// the failures the platform raises for a member that is not there.
[[nodiscard]] JavaException NoSuchMethod(std::string_view owner, std::string_view method, const JavaArgs& args);
[[nodiscard]] JavaException NoSuchField(std::string_view owner, std::string_view field);

}  // namespace platform
