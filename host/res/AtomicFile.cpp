#include "host/res/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "host/boot/ByteArrayError.h"
#include "host/boot/ByteArrayFileStream.h"

namespace game {

std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  const std::filesystem::path folder = path.parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) return "cannot create folder " + folder.string() + ": " + ec.message();

  std::filesystem::path temp = path;
  temp += ".tmp";
  try {
    auto file = ByteArrayFileStream::Open(temp, ByteArrayFileStream::Mode::Create);
    file->Write(bytes);
    file->Sync();
    file->Close();
  } catch (const ByteArrayError& e) {
    std::filesystem::remove(temp, ec);
    return e.what();
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
  }
  // The rename itself lives in the folder's entries: sync them too, or a crash
  // could bring back the old name after the new content was reported stored.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

}  // namespace game
