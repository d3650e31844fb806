// PackError: a build or inspect failure that the tool reports and exits on. Its
// text names the file at fault first ("content/tsbytes/a.js:3: …").
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pack {

class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// `text` for an error message: control characters (NUL included) written as
/// "\xNN", so that a name from outside input cannot cut or garble the message.
[[nodiscard]] inline std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof(hex), "\\x%02X", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace pack
