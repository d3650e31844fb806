// Fuzzes the parse of template and scene documents: JSON from bundles and
// from the resources folder, checked for shape before anything is built.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/assets/TemplateNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  (void)velmar::ParseTemplateDocument(std::span<const uint8_t>(data, size), error);
  return 0;
}
