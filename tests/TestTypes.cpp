// Every test program starts as the programs do: the engine's and the host's component classes (and the
// test components the template tests name) are registered before any test builds a document.
#include <gtest/gtest.h>

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/SceneObject.h"
#include "host/HostTypes.h"
#include "tests/engine/scene/TemplateTestComponents.h"

namespace {

class RegisteredTypes final : public ::testing::Environment {
 public:
  void SetUp() override {
    game::RegisterHostTypes();
    velmar::FieldRegistry::Ensure<velmar::test::TemplateJournal>();
    velmar::FieldRegistry::Ensure<velmar::test::FieldKindsProbe>();
  }
};

[[maybe_unused]] ::testing::Environment* const kRegisteredTypes =
    ::testing::AddGlobalTestEnvironment(new RegisteredTypes);

}  // namespace
