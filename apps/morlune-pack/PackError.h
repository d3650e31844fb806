// PackError: a build or inspect failure that the tool reports and exits on. Its
// text names the file at fault first ("content/tsbytes/a.js:3: …").
#pragma once

#include <stdexcept>
#include <string>

namespace pack {

class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pack
