// The drawing tests' program starts as the programs do: every component class registered first.
#include <gtest/gtest.h>

#include "host/HostTypes.h"

namespace {

class RegisteredTypes final : public ::testing::Environment {
 public:
  void SetUp() override { game::RegisterHostTypes(); }
};

[[maybe_unused]] ::testing::Environment* const kRegisteredTypes =
    ::testing::AddGlobalTestEnvironment(new RegisteredTypes);

}  // namespace

// Under AddressSanitizer: Mesa's software rasteriser keeps allocations of its JIT-compiled shaders and of
// its driver module until the process ends, where LeakSanitizer reports them from unknown (unloaded)
// modules that no suppression can name. The drawing tests' own objects are checked by the unit tests'
// program, which runs the same engine code without a driver.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
