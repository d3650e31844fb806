// JavaValue: one value crossing the Java bridge (an argument, a field, a
// result), and JavaType, the result kind a generic call asks for. The kinds are
// the ones the SDK layer's methods use: nothing, boolean, int, long, float,
// double, string and Java objects.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"

namespace platform {

class JavaObject;

using JavaValue =
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, velmar::Ref<JavaObject>>;
using JavaArgs = std::vector<JavaValue>;

/// The result kind of a generic call ("Call<bool>" and the like).
enum class JavaType : int32_t { Void, Boolean, Int, Long, Float, Double, String, Object };

/// A failure on the Java side (class, field or method missing, a Java exception).
/// Its text starts with the Java exception class, as the platform reports it.
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The Java type's name as the platform spells it ("boolean", "java.lang.String" …).
[[nodiscard]] std::string_view JavaTypeName(JavaType t) noexcept;
/// Looks a result kind up by a name scripts may use: the Java names, the host's
/// type names ("Boolean", "Int32", "String", "JavaObject" …) or their short forms.
[[nodiscard]] std::optional<JavaType> JavaTypeFromName(std::string_view name) noexcept;

/// Converts a Java method's result to the asked kind: numbers widen and narrow
/// as Java's casts do, null is null for String and Object. Anything else (a
/// string read as a boolean, null as an int) throws JavaException.
[[nodiscard]] JavaValue ConvertJavaResult(const JavaValue& value, JavaType to);

/// Short text of a value for logs: strings as they are, null as "null".
[[nodiscard]] std::string JavaValueText(const JavaValue& value);
/// "[a, b, …]" of JavaValueText.
[[nodiscard]] std::string JavaArgsText(const JavaArgs& args);

/// The argument at `i` as a string; throws JavaException (a missing method of
/// that signature) when it is something else. `method` names the call in the text.
[[nodiscard]] const std::string& JavaStringArg(const JavaArgs& args, size_t i, std::string_view method);

}  // namespace platform
