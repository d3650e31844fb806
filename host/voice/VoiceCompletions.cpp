/*
 * Runs one voice operation per wrapper and hands its completion event to the caller's handler.
 * Each constructor gives inner_ the add and remove methods of one engine event, so listening
 * begins when the wrapper is made, before start. Each start stores the handler and then calls the
 * engine; the event later comes back through inner_, which calls that handler.
 */
#include "host/voice/VoiceCompletions.h"

#include <openssl/evp.h>

#include <filesystem>
#include <system_error>

#include "host/base/Log.h"

namespace game {

namespace {

// The name of a downloaded message: the MD5 of the file ID's UTF-8 bytes as 32 lower-case hex
// digits, the same digest the resource cache names bundles by.
std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < len; ++i) {
    // The high four bits come first: byte 0x3f gives 3 and then 15, written "3f". MD5's 16 bytes
    // thus give 32 digits.
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 15]);
  }
  return hex;
}

}  // namespace

void EnsureVoiceFolder(const std::string& folder) {
  std::error_code ec;
  // With ec passed, a file system failure is reported there instead of thrown, and a folder that
  // already exists is no error.
  std::filesystem::create_directories(folder, ec);
  if (ec) Log::log("cannot create voice folder, err=" + ec.message());
}

AudioRecordDelegateImpl::AudioRecordDelegateImpl()
    : inner_(this, &IKeloVoiceEngine::add_OnRecordFileComplete, &IKeloVoiceEngine::remove_OnRecordFileComplete) {}

void AudioRecordDelegateImpl::start(IKeloVoiceEngine::RecordFileCompleteHandler handler) {
  // The handler must be set before StartRecording, since a failed start completes below at once
  // and would find none to call.
  inner_.SetHandler(std::move(handler));
  auto engine = IKeloVoiceEngine::GetEngine();
  const std::string folder = engine->GetVoicePath();
  EnsureVoiceFolder(folder);
  // No separator is added, so the folder must end in one; with sUid 4 the file name is "4.silk".
  const std::string path = folder + std::to_string(sUid) + ".silk";
  // Counted before the start is tried, so a failed recording uses up its number too.
  ++sUid;
  if (engine->StartRecording(path) != 0) inner_.Complete(-1, "");
}

void AudioRecordDelegateImpl::reset() { inner_.Reset(); }

FileUploadDelegateImpl::FileUploadDelegateImpl()
    : inner_(this, &IKeloVoiceEngine::add_OnUploadReccordFileComplete,
             &IKeloVoiceEngine::remove_OnUploadReccordFileComplete) {}

void FileUploadDelegateImpl::start(std::string filePath, IKeloVoiceEngine::UploadReccordFileCompleteHandler handler) {
  inner_.SetHandler(std::move(handler));
  IKeloVoiceEngine::GetEngine()->UploadRecordedFile(filePath);
}

void FileUploadDelegateImpl::reset() { inner_.Reset(); }

FileDownloadDelegateImpl::FileDownloadDelegateImpl()
    : inner_(this, &IKeloVoiceEngine::add_OnDownloadRecordFileComplete,
             &IKeloVoiceEngine::remove_OnDownloadRecordFileComplete) {}

void FileDownloadDelegateImpl::start(std::string fileId, IKeloVoiceEngine::DownloadRecordFileCompleteHandler handler) {
  inner_.SetHandler(std::move(handler));
  auto engine = IKeloVoiceEngine::GetEngine();
  const std::string folder = engine->GetVoicePath();
  EnsureVoiceFolder(folder);
  // The name depends on fileId alone, so downloading one message again targets the same path.
  engine->DownloadRecordedFile(fileId, folder + Md5Hex(fileId) + ".silk");
}

void FileDownloadDelegateImpl::reset() { inner_.Reset(); }

AudioPlayDelegateImpl::AudioPlayDelegateImpl()
    : inner_(this, &IKeloVoiceEngine::add_OnPlayRecordFileComplete,
             &IKeloVoiceEngine::remove_OnPlayRecordFileComplete) {}

void AudioPlayDelegateImpl::start(std::string filePath, IKeloVoiceEngine::PlayRecordFilCompleteHandler handler) {
  inner_.SetHandler(std::move(handler));
  IKeloVoiceEngine::GetEngine()->PlayRecordedFile(filePath);
}

// This only stops listening; playback is not told to stop, which is StopPlayFile's job.
void AudioPlayDelegateImpl::reset() { inner_.Reset(); }

ConvertTextDelegateImpl::ConvertTextDelegateImpl()
    : inner_(this, &IKeloVoiceEngine::add_OnSpeechToTextComplete, &IKeloVoiceEngine::remove_OnSpeechToTextComplete) {}

void ConvertTextDelegateImpl::start(std::string fileId, IKeloVoiceEngine::SpeechToTextHandler handler) {
  inner_.SetHandler(std::move(handler));
  IKeloVoiceEngine::GetEngine()->SpeechToText(fileId);
}

void ConvertTextDelegateImpl::reset() { inner_.Reset(); }

}  // namespace game
