// ByteArrayError: the failure a ByteArray or one of its streams raises. It is a
// host failure: the script wrappers turn it into a script error, and the catalogue
// code catches it and reports its own message.
#pragma once

#include <stdexcept>
#include <string>

namespace game {

enum class ByteArrayErrorKind {
  EndOfStream,    ///< a fixed-size value was read past the end of the source
  NoReader,       ///< read on an object without a read side (or after Dispose)
  NoWriter,       ///< write on an object without a write side (or after Dispose)
  BufferFull,     ///< a write did not fit the fixed-size write buffer; nothing of it was written
  StringTooLong,  ///< a string whose UTF-8 form does not fit the signed 16-bit count
  BadArgument,    ///< a negative count or position, or an operation the target cannot do
  Io,             ///< the operating system refused a file operation
};

class ByteArrayError : public std::runtime_error {
 public:
  ByteArrayError(ByteArrayErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

  [[nodiscard]] ByteArrayErrorKind kind() const noexcept { return kind_; }

 private:
  ByteArrayErrorKind kind_;
};

}  // namespace game
