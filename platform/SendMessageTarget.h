// SendMessageTarget: a component that the platform can call by method name with
// one string argument (the iOS SDK layer calls its callbacks this way, on the
// scene object that carries the component).
#pragma once

#include <string>
#include <string_view>

namespace platform {

class SendMessageTarget {
 public:
  /// Runs the method `method` with `argument`; false when this component has no such method.
  virtual bool ReceiveMessage(std::string_view method, const std::string& argument) = 0;

 protected:
  ~SendMessageTarget() = default;
};

}  // namespace platform
