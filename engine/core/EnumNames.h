// EnumNames<E>: the names of an enumeration's values, one table for every reader: templates read and write
// fields by these names, and scripts see the same names as members of the enumeration's module.
//   template <> struct EnumNames<Axis> {
//     static constexpr std::pair<Axis, const char*> values[] = {{Axis::X, "X"}, {Axis::Y, "Y"}};
//   };
// A table may name one value twice (an alias: the engine's Landscape is LandscapeLeft); the first name is
// the one templates write.
#pragma once

#include <utility>

namespace velmar {

template <typename E>
struct EnumNames {};

}  // namespace velmar
