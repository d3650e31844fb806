#include "host/res/AssetWriter.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/platform/FileUtil.h"
#include "host/res/AssetCaching.h"
#include "host/res/AssetWriterThread.h"
#include "host/res/Lzma.h"
#include "host/res/SafeResPath.h"

namespace game {

namespace {

constexpr std::string_view kErrorPrefix = "AssetWriter ";

// Carries a file error out of the decoder's sink, which reports by throwing.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

AssetWriter::AssetWriter(ConstructionKey, AssetDecompressType uncompressType, std::vector<uint8_t> bytes,
                         std::string url)
    : uncompressType_(uncompressType), bytes_(std::move(bytes)), url_(std::move(url)) {}

std::shared_ptr<AssetWriter> AssetWriter::Create(AssetDecompressType uncompressType, std::vector<uint8_t> bytes,
                                                 std::string_view targetPath, bool async, AssetPriority /*priority*/) {
  const bool safe = IsSafeResPath(targetPath);
  std::string url;
  if (safe) url = (AssetCaching::persistentDataPath() / targetPath).string();
  auto writer = std::make_shared<AssetWriter>(ConstructionKey{}, uncompressType, std::move(bytes), std::move(url));
  if (!safe) {
    // Never queued: a name from outside input must not become a file name.
    writer->bytes_.clear();
    writer->Fail("refused the unsafe path " + PrintableResPath(targetPath));
    return writer;
  }
  if (AssetCaching::persistentDataPath().empty()) {
    writer->bytes_.clear();
    writer->Fail("the cache folder is not set");
    return writer;
  }
  if (async) {
    AssetWriterThread::AddWriter(writer);
  } else {
    writer->ThreadDo();
  }
  return writer;
}

const std::optional<std::string>& AssetWriter::error() const noexcept {
  static const std::optional<std::string> none;
  return isDone() ? _error : none;
}

void AssetWriter::Fail(std::string_view text) {
  _error = std::string(kErrorPrefix) + std::string(text);
  end.store(true, std::memory_order_release);
}

void AssetWriter::Run() {
  velmar::FileUtil::AtomicFileWriter file(url_);
  if (uncompressType_ == AssetDecompressType::None) {
    if (std::string e = file.Open(); !e.empty()) throw StoreError(e);
    if (std::string e = file.Write(bytes_); !e.empty()) throw StoreError(e);
  } else {
    // The header first: a bad length must fail before a file is even created.
    LzmaHeader header;
    if (auto e = Lzma::ParseHeader(bytes_, header)) throw StoreError(*e);
    if (std::string e = file.Open(); !e.empty()) throw StoreError(e);
    auto e = Lzma::DecodeTo(bytes_, [&file](std::span<const uint8_t> chunk) {
      if (std::string w = file.Write(chunk); !w.empty()) throw StoreError(w);
    });
    if (e) throw StoreError(*e);
  }
  if (std::string e = file.Commit(); !e.empty()) throw StoreError(e);
}

void AssetWriter::ThreadDo() noexcept {
  try {
    Run();
  } catch (const std::exception& e) {
    // An uncommitted file removed its temporary copy: the old file, if any, stands.
    _error = std::string(kErrorPrefix) + e.what();
  }
  // The stored data is in the file now (or useless); a large download should not
  // stay in memory until the owner drops the job.
  std::vector<uint8_t>().swap(bytes_);
  end.store(true, std::memory_order_release);
}

void AssetWriter::Close() { AssetWriterThread::RemoveWriter(this); }

}  // namespace game
