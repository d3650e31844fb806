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
