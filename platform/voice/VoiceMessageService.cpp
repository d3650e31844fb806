/*
 * Records, plays and transfers voice messages for the Context, which owns the microphone, speaker
 * and link used here. Recording collects Opus packets in memory and writes the file only at the
 * end, while playback decodes a whole file first and Advance then releases it at real-time pace.
 * Upload, download and transcript requests each get a sequence number in pending_, by which Handle
 * matches the answer. Failures found inside a call are deferred, so handlers do not run before
 * that call returns.
 */
#include "platform/voice/VoiceMessageService.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/voice/VoiceCodes.h"
#include "platform/voice/VoiceContext.h"

namespace platform::voice {

namespace {

namespace fs = std::filesystem;

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whole file or nothing: written beside the target, then renamed over it.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary file shares the target's directory because a rename can replace a file in one
  // step only within one file system.
  const std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // Buffered bytes may fail only when they reach the disk, so the stream is tested after the
    // flush.
    if (!out) {
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) fs::remove(tmp, ec);
  return !ec;
}

}  // namespace

// Drops requests and subscribers without raising completions. nextSeq_ keeps counting, so a late
// answer to a request from before the reset matches no newer one.
void MessageService::Reset() {
  token_.clear();
  maxLengthMs_ = 60000;
  recording_ = stopDue_ = false;
  recordPackets_.clear();
  playing_ = false;
  playPcm_.clear();
  pending_.clear();
  onRecordComplete.Clear();
  onUploadComplete.Clear();
  onDownloadComplete.Clear();
  onPlayComplete.Clear();
  onSpeechToTextComplete.Clear();
}

// Only stores the token. It goes out with each upload, download and transcript request, and while
// it is empty those calls fail with kErrTokenRefused without sending.
int MessageService::ApplyAccessToken(const std::string& token) {
  if (token.empty()) return kErrInvalidArgument;
  token_ = token;
  return kSuccess;
}

// OnMicFrame reads the limit on each frame, so a change also affects a recording already running.
int MessageService::SetMaxMessageLength(int32_t ms) {
  if (ms <= 0) return kErrInvalidArgument;
  maxLengthMs_ = ms;
  return kSuccess;
}

int MessageService::StartRecording(const std::string& path) {
  if (recording_) return kErrBusy;
  if (path.empty()) return kErrInvalidArgument;
  // The folder is checked now because the file is not written until the recording ends. The
  // microphone is acquired last, so a refused start leaves nothing to release.
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) return kErrFile;
  if (!ctx_.AcquireMic()) return kErrNoDevice;
  recording_ = true;
  stopDue_ = false;
  recordPath_ = path;
  recordPackets_.clear();
  return kSuccess;
}

void MessageService::OnMicFrame(const std::vector<int16_t>& frame) {
  if (stopDue_) return;
  auto packet = recordEncoder_.Encode(frame);
  if (!packet.empty()) recordPackets_.push_back(std::move(packet));
  // Length is counted in whole packets: with 20 ms frames, 60000 ms is reached at 3000 packets,
  // and a limit of 50 ms at the third packet, 60 ms in.
  if (static_cast<int64_t>(recordPackets_.size()) * kFrameMs >= maxLengthMs_) stopDue_ = true;
}

void MessageService::FinishRecording() {
  recording_ = stopDue_ = false;
  ctx_.ReleaseMic();
  const bool ok = WriteFileAtomically(recordPath_, PackRecording(recordPackets_));
  recordPackets_.clear();
  // The event runs later, when a new recording may already have replaced recordPath_, so it
  // carries its own copy.
  const std::string path = recordPath_;
  ctx_.Defer([this, ok, path] { onRecordComplete.Raise(ok ? kSuccess : kErrFile, path); });
}

// Also works after the limit was reached but before Advance ran; FinishRecording clears stopDue_,
// so the file is not finished a second time.
int MessageService::StopRecording() {
  if (!recording_) return kErrInvalidArgument;
  FinishRecording();
  return kSuccess;
}

// Discards the packets and gives the microphone back; no file is written and no completion is
// raised.
int MessageService::CancelRecording() {
  if (!recording_) return kErrInvalidArgument;
  recording_ = stopDue_ = false;
  recordPackets_.clear();
  ctx_.ReleaseMic();
  return kSuccess;
}

// fileIdOrText holds what the server returned: the new file ID for an upload, the text for a
// transcript. A download ignores it and reports the ID that was requested.
void MessageService::Complete(const Pending& p, int32_t code, const std::string& fileIdOrText) {
  if (p.kind == "upload") {
    onUploadComplete.Raise(code, p.path, fileIdOrText);
  } else if (p.kind == "download") {
    onDownloadComplete.Raise(code, p.path, p.fileId);
  } else if (p.kind == "stt") {
    onSpeechToTextComplete.Raise(code, p.fileId, fileIdOrText);
  } else if (p.kind == "play") {
    onPlayComplete.Raise(code, p.path);
  }
}

int MessageService::UploadRecordedFile(const std::string& path) {
  Pending p{"upload", path, ""};
  auto fail = [&](int32_t code) {
    // p is captured by value because the deferred call outlives this function.
    ctx_.Defer([this, p, code] { Complete(p, code); });
    return code;
  };
  if (token_.empty()) return fail(kErrTokenRefused);
  auto bytes = ReadFile(path);
  // Unpacking serves only as a check that the file is a recording; the bytes are sent as read.
  if (!bytes || !UnpackRecording(*bytes)) return fail(kErrFile);
  std::string error;
  if (!ctx_.EnsureLink(error)) return fail(kErrNetwork);
  const uint64_t seq = nextSeq_++;
  pending_[seq] = p;
  ctx_.link_.Send({{"t", "upload"}, {"seq", seq}, {"token", token_}}, *bytes);
  return kSuccess;
}

int MessageService::DownloadRecordedFile(const std::string& fileId, const std::string& path) {
  Pending p{"download", path, fileId};
  auto fail = [&](int32_t code) {
    ctx_.Defer([this, p, code] { Complete(p, code); });
    return code;
  };
  if (fileId.empty() || path.empty()) return fail(kErrInvalidArgument);
  if (token_.empty()) return fail(kErrTokenRefused);
  std::string error;
  if (!ctx_.EnsureLink(error)) return fail(kErrNetwork);
  const uint64_t seq = nextSeq_++;
  // The target path stays here and is not sent; Handle uses it to store the body of the answer.
  pending_[seq] = p;
  ctx_.link_.Send({{"t", "download"}, {"seq", seq}, {"token", token_}, {"fileId", fileId}});
  return kSuccess;
}

int MessageService::SpeechToText(const std::string& fileId) {
  Pending p{"stt", "", fileId};
  auto fail = [&](int32_t code) {
    ctx_.Defer([this, p, code] { Complete(p, code); });
    return code;
  };
  if (fileId.empty()) return fail(kErrInvalidArgument);
  if (token_.empty()) return fail(kErrTokenRefused);
  std::string error;
  if (!ctx_.EnsureLink(error)) return fail(kErrNetwork);
  const uint64_t seq = nextSeq_++;
  pending_[seq] = p;
  ctx_.link_.Send({{"t", "stt"}, {"seq", seq}, {"token", token_}, {"fileId", fileId}});
  return kSuccess;
}

int MessageService::PlayRecordedFile(const std::string& path) {
  auto fail = [&](int32_t code) {
    ctx_.Defer([this, path, code] { onPlayComplete.Raise(code, path); });
    return code;
  };
  // The new file is read and unpacked before the current playback is stopped, so a bad file leaves
  // that playback running.
  auto bytes = ReadFile(path);
  if (!bytes) return fail(kErrFile);
  auto packets = UnpackRecording(*bytes);
  if (!packets) return fail(kErrFile);
  // A new playback ends the one before it.
  if (playing_) StopPlayFile();
  OpusFrameDecoder decoder;
  playPcm_.clear();
  for (const auto& packet : *packets) {
    auto pcm = decoder.Decode(packet);
    playPcm_.insert(playPcm_.end(), pcm.begin(), pcm.end());
  }
  ctx_.speaker_.Open();  // without a speaker the file still plays out in time
  playing_ = true;
  playPath_ = path;
  playCursor_ = 0;
  // No clock is at hand here; a negative start makes the next Advance take its own time as the
  // beginning.
  playStart_ = -1;
  return kSuccess;
}

int MessageService::StopPlayFile() {
  if (!playing_) return kErrInvalidArgument;
  playing_ = false;
  playPcm_.clear();
  // PlayRecordedFile overwrites playPath_ right after calling this, so the cancelled path is
  // copied first.
  const std::string path = playPath_;
  ctx_.Defer([this, path] { onPlayComplete.Raise(kErrCancelled, path); });
  return kSuccess;
}

// A size above INT32_MAX also gives -1, as it would not fit the result.
int MessageService::GetFileSize(const std::string& path) const {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > static_cast<uintmax_t>(INT32_MAX)) return -1;
  return static_cast<int>(size);
}

int MessageService::GetFileDuration(const std::string& path) const {
  auto bytes = ReadFile(path);
  if (!bytes) return -1;
  auto packets = UnpackRecording(*bytes);
  if (!packets) return -1;
  // Needs no decoding: 150 packets of 20 ms make 3000 ms.
  return static_cast<int>(packets->size()) * kFrameMs;
}

void MessageService::Advance(double now) {
  if (stopDue_) FinishRecording();
  if (!playing_) return;
  if (playStart_ < 0) playStart_ = now;
  // The number of samples that should have been played by now. At 16000 Hz, 0.5 s after the start
  // gives 8000; with the cursor at 7680, the next 320 are written. A late call catches up with a
  // larger chunk.
  const size_t due = std::min(playPcm_.size(), static_cast<size_t>((now - playStart_) * kSampleRate));
  if (due > playCursor_) {
    std::vector<int16_t> chunk(playPcm_.begin() + static_cast<std::ptrdiff_t>(playCursor_),
                               playPcm_.begin() + static_cast<std::ptrdiff_t>(due));
    playCursor_ = due;
    // Volume is applied per chunk, so a change is heard during playback and the level is measured
    // after it.
    ApplyVolume(chunk, ctx_.speakerVolume_);
    ctx_.speakerLevel_ = LevelOf(chunk);
    ctx_.speaker_.Write(chunk);
  }
  // A recording without samples ends here on the first Advance.
  if (playCursor_ >= playPcm_.size()) {
    playing_ = false;
    playPcm_.clear();
    const std::string path = playPath_;
    ctx_.Defer([this, path] { onPlayComplete.Raise(kSuccess, path); });
  }
}

void MessageService::Handle(const WireMessage& m) {
  const auto seq = m.header.value("seq", uint64_t{0});
  auto it = pending_.find(seq);
  // Unknown and repeated answers are ignored, as is one without a seq, since numbering starts at
  // 1.
  if (it == pending_.end()) return;
  const Pending p = it->second;
  // Erased before the event is raised, because a handler may start a new request and change
  // pending_.
  pending_.erase(it);
  const int32_t code = m.header.value("code", static_cast<int32_t>(kErrNetwork));
  const std::string t = m.type();
  if (t == "uploadResult") {
    Complete(p, code, code == kSuccess ? m.header.value("fileId", std::string()) : std::string());
  } else if (t == "downloadResult") {
    int32_t result = code;
    // The file is in place before the handler hears of success.
    if (code == kSuccess && !WriteFileAtomically(p.path, m.body)) result = kErrFile;
    Complete(p, result);
  } else if (t == "sttResult") {
    Complete(p, code, code == kSuccess ? m.header.value("text", std::string()) : std::string());
  }
}

void MessageService::FailPending(int32_t code) {
  auto pending = std::move(pending_);
  // A moved-from map has no guaranteed content, so it is emptied explicitly.
  pending_.clear();
  for (const auto& [seq, p] : pending) ctx_.Defer([this, p = p, code] { Complete(p, code); });
}

}  // namespace platform::voice
