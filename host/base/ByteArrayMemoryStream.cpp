/*
 * Serves reads and writes from one block of memory, described by a pointer, a length and a single
 * position that both share, so bytes just written can be read only after a Seek back. The kind set
 * by the factory decides what a write may do. In a growable stream length_ is the end of the data,
 * while the size of owned_ is the room allocated, and data_ must be set again whenever owned_
 * reallocates.
 */
#include "host/base/ByteArrayMemoryStream.h"

#include <algorithm>
#include <cstring>

#include "host/base/ByteArrayError.h"

namespace game {

std::unique_ptr<ByteArrayMemoryStream> ByteArrayMemoryStream::View(std::span<const uint8_t> bytes) {
  // const_cast is safe: a ReadOnly stream refuses every write before touching data_.
  return std::make_unique<ByteArrayMemoryStream>(Private{}, Kind::ReadOnly, const_cast<uint8_t*>(bytes.data()),
                                                 bytes.size());
}

std::unique_ptr<ByteArrayMemoryStream> ByteArrayMemoryStream::Over(std::span<uint8_t> buffer) {
  return std::make_unique<ByteArrayMemoryStream>(Private{}, Kind::Fixed, buffer.data(), buffer.size());
}

std::unique_ptr<ByteArrayMemoryStream> ByteArrayMemoryStream::Owning(std::vector<uint8_t> bytes) {
  auto s = std::make_unique<ByteArrayMemoryStream>(Private{}, Kind::Fixed, nullptr, 0);
  s->owned_ = std::move(bytes);
  // Taken after the move, so that the pointer and length describe the vector the stream now holds.
  s->data_ = s->owned_.data();
  s->length_ = s->owned_.size();
  return s;
}

std::unique_ptr<ByteArrayMemoryStream> ByteArrayMemoryStream::Growable(size_t reserve) {
  auto s = std::make_unique<ByteArrayMemoryStream>(Private{}, Kind::Growable, nullptr, 0);
  // Resized and not merely reserved, so that the bytes exist and can be written through data_.
  // length_ stays 0, so they do not count as data.
  s->owned_.resize(reserve);
  s->data_ = s->owned_.data();
  return s;
}

size_t ByteArrayMemoryStream::Read(std::span<uint8_t> out) {
  if (closed_) throw ByteArrayError(ByteArrayErrorKind::NoReader, "the stream is closed");
  // Also keeps the subtraction below from wrapping when a Seek went beyond the end.
  if (position_ >= length_) return 0;
  size_t n = std::min(out.size(), length_ - position_);
  std::memcpy(out.data(), data_ + position_, n);
  position_ += n;
  return n;
}

bool ByteArrayMemoryStream::CanWrite(size_t count) const noexcept {
  switch (kind_) {
    case Kind::ReadOnly:
      return false;
    case Kind::Fixed:
      // Compares with the room left, because position_ + count could overflow. At position 6 of 8,
      // a count of 2 fits and 3 does not.
      return !closed_ && position_ <= length_ && count <= length_ - position_;
    case Kind::Growable:
      return !closed_;
  }
  return false;
}

void ByteArrayMemoryStream::Write(std::span<const uint8_t> data) {
  if (closed_) throw ByteArrayError(ByteArrayErrorKind::NoWriter, "the stream is closed");
  if (kind_ == Kind::ReadOnly) throw ByteArrayError(ByteArrayErrorKind::NoWriter, "the stream is read-only");
  if (!CanWrite(data.size())) {
    throw ByteArrayError(ByteArrayErrorKind::BufferFull,
                         "the write does not fit the fixed-size buffer (" + std::to_string(data.size()) + " bytes at " +
                             std::to_string(position_) + " of " + std::to_string(length_) + ")");
  }
  // Comes after the checks, so an empty write to a closed or read-only stream still throws. After
  // a Seek beyond the end it does not lengthen the data.
  if (data.empty()) return;
  if (kind_ == Kind::Growable) {
    // With 256 bytes allocated, 4 bytes written at position 300 give an end of 304: the room
    // doubles to 512 and length_ becomes 304.
    size_t end = position_ + data.size();
    if (end > owned_.size()) {
      // owned_ runs ahead of length_ and doubles, so that a writer of many small
      // values neither reallocates nor zero-fills per value.
      owned_.resize(std::max({end, owned_.size() * 2, size_t{256}}));
      data_ = owned_.data();
    }
    if (position_ > length_)
      std::memset(data_ + length_, 0, position_ - length_);  // a gap left by a Seek reads as zeros
    length_ = std::max(length_, end);
  }
  std::memcpy(data_ + position_, data.data(), data.size());
  position_ += data.size();
}

void ByteArrayMemoryStream::Seek(int64_t position) {
  if (closed_) throw ByteArrayError(ByteArrayErrorKind::BadArgument, "the stream is closed");
  if (position < 0) throw ByteArrayError(ByteArrayErrorKind::BadArgument, "negative stream position");
  position_ = static_cast<size_t>(position);
}

void ByteArrayMemoryStream::Close() noexcept {
  closed_ = true;
  owned_ = {};
  data_ = nullptr;
  length_ = 0;
  position_ = 0;
}

std::vector<uint8_t> ByteArrayMemoryStream::TakeBytes() {
  // data_ matches a non-empty owned_ only when the stream owns its bytes. The other cases return a
  // copy and leave the stream as it was.
  if (kind_ == Kind::ReadOnly || data_ != owned_.data() || owned_.empty()) return {data_, data_ + length_};
  // Cuts off the spare room a growable stream allocated beyond its data.
  owned_.resize(length_);
  std::vector<uint8_t> out = std::move(owned_);
  owned_ = {};
  // Points data_ away from the bytes just handed out. A growable stream can then be written again
  // from position 0.
  data_ = owned_.data();
  length_ = 0;
  position_ = 0;
  return out;
}

}  // namespace game
