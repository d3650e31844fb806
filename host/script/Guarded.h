// Guarded: runs the body of a hand-written host function (a built-in, a raw
// cs_function). A host failure becomes a script error carrying the failure's
// full text; the error is raised once the handler has finished, so no C++
// exception is in flight while the VM unwinds. (Generated wrappers use
// wrap::Guard, which adds the "throw" prefix and the argument-count text.)
#pragma once

#include <exception>
#include <string>

#include "host/script/Failure.h"
#include "host/script/Native.h"

namespace game {

template <typename Body>
int Guarded(zyn_context* ctx, Body body) {
  std::string failure;
  try {
    return body();
  } catch (const std::exception& e) {
    failure = DescribeFailure(e);
  }
  Native::throwerr(ctx, failure);
}

}  // namespace game
