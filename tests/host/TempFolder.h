// TempFolder: the shared per-test folder (testkit::TempDir) plus byte-vector
// file helpers the host's file-format tests use. Tests write nowhere else.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace game::testing {

class TempFolder : public testkit::TempDir {
 public:
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path() / name; }

  static std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteAll(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

}  // namespace game::testing
