// FormatError: a malformed composite format or numeric format string. The script layer turns it
// into a script error carrying what(); host code with fixed formats never expects to see it.
#pragma once

#include <stdexcept>
#include <string>

namespace velmar {

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velmar
