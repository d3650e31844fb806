// Failures of the script boundary: the overload/argument-count mismatch and
// the text a host failure reaches the scripts with.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace game {

/// No overload takes this many arguments, or none matches them. Scripts see exactly this text.
class ArgumentMismatch : public std::runtime_error {
 public:
  ArgumentMismatch() : std::runtime_error("参数数量不匹配") {}
};

/// A value was null where the host needed one (a null `this`, a null value box).
class NullReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A script object stands for a host object of another class than the one needed.
class InvalidCast : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// "<type>: <message>" for a host failure (the type demangled), as the wrappers report it after "throw".
std::string DescribeFailure(const std::exception& e);

}  // namespace game
