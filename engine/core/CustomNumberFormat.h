// The custom numeric format strings ("#,##0.00", "0.#", "0.00E+00", "pos;neg;zero"). Internal to
// engine/core; NumberFormat.h describes the syntax.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/DecimalDigits.h"

namespace velmar::detail {

/// `n` (already at the precision custom formats see) under the custom format `format`.
[[nodiscard]] std::string FormatCustom(const DecimalDigits& n, std::string_view format);

}  // namespace velmar::detail
