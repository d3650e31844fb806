#include "host/voice/VoiceCompletions.h"

#include <filesystem>
#include <span>
#include <system_error>

#include "host/boot/Log.h"
#include "host/res/Md5.h"

namespace game {

void EnsureVoiceFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) Log::log("cannot create voice folder, err=" + ec.message());
}

AudioRecordDelegateImpl::AudioRecordDelegateImpl()
    : inner_(this, &IKeloVoiceEngine::add_OnRecordFileComplete, &IKeloVoiceEngine::remove_OnRecordFileComplete) {}

void AudioRecordDelegateImpl::start(IKeloVoiceEngine::RecordFileCompleteHandler handler) {
  inner_.SetHandler(std::move(handler));
  auto engine = IKeloVoiceEngine::GetEngine();
  const std::string folder = engine->GetVoicePath();
  EnsureVoiceFolder(folder);
  const std::string path = folder + std::to_string(sUid) + ".silk";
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
  const std::string name =
      Md5::Hex(std::span(reinterpret_cast<const uint8_t*>(fileId.data()), fileId.size()));
  engine->DownloadRecordedFile(fileId, folder + name + ".silk");
}

void FileDownloadDelegateImpl::reset() { inner_.Reset(); }

AudioPlayDelegateImpl::AudioPlayDelegateImpl()
    : inner_(this, &IKeloVoiceEngine::add_OnPlayRecordFileComplete, &IKeloVoiceEngine::remove_OnPlayRecordFileComplete) {}

void AudioPlayDelegateImpl::start(std::string filePath, IKeloVoiceEngine::PlayRecordFilCompleteHandler handler) {
  inner_.SetHandler(std::move(handler));
  IKeloVoiceEngine::GetEngine()->PlayRecordedFile(filePath);
}

void AudioPlayDelegateImpl::reset() { inner_.Reset(); }

ConvertTextDelegateImpl::ConvertTextDelegateImpl()
    : inner_(this, &IKeloVoiceEngine::add_OnSpeechToTextComplete, &IKeloVoiceEngine::remove_OnSpeechToTextComplete) {}

void ConvertTextDelegateImpl::start(std::string fileId, IKeloVoiceEngine::SpeechToTextHandler handler) {
  inner_.SetHandler(std::move(handler));
  IKeloVoiceEngine::GetEngine()->SpeechToText(fileId);
}

void ConvertTextDelegateImpl::reset() { inner_.Reset(); }

}  // namespace game
