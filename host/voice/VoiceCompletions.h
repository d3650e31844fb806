// The five one-shot completion wrappers of the voice engine: each turns one
// operation and its completion event into a single call with a callback.
// A wrapper reports one completion; use a new one for the next operation.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Type.h"
#include "host/voice/OneShotCompletion.h"

namespace game {

class AudioRecordDelegateImpl final : public velmar::VelmarObject {
  VELMAR_OBJECT(AudioRecordDelegateImpl, velmar::VelmarObject)

 public:
  AudioRecordDelegateImpl();
  /// Records to the voice folder as "{sUid}.silk"; a recording that cannot start completes at once with (−1, "").
  void start(IKeloVoiceEngine::RecordFileCompleteHandler handler);
  void reset();

  /// The number of the next recording file; restarts at 0 with each process.
  static inline int32_t sUid = 0;

 private:
  OneShotCompletion<int32_t, std::string> inner_;
};

class FileUploadDelegateImpl final : public velmar::VelmarObject {
  VELMAR_OBJECT(FileUploadDelegateImpl, velmar::VelmarObject)

 public:
  FileUploadDelegateImpl();
  void start(std::string filePath, IKeloVoiceEngine::UploadReccordFileCompleteHandler handler);
  void reset();

 private:
  OneShotCompletion<int32_t, std::string, std::string> inner_;
};

class FileDownloadDelegateImpl final : public velmar::VelmarObject {
  VELMAR_OBJECT(FileDownloadDelegateImpl, velmar::VelmarObject)

 public:
  FileDownloadDelegateImpl();
  /// Downloads to the voice folder as "{MD5 of fileId}.silk".
  void start(std::string fileId, IKeloVoiceEngine::DownloadRecordFileCompleteHandler handler);
  void reset();

 private:
  OneShotCompletion<int32_t, std::string, std::string> inner_;
};

class AudioPlayDelegateImpl final : public velmar::VelmarObject {
  VELMAR_OBJECT(AudioPlayDelegateImpl, velmar::VelmarObject)

 public:
  AudioPlayDelegateImpl();
  void start(std::string filePath, IKeloVoiceEngine::PlayRecordFilCompleteHandler handler);
  void reset();

 private:
  OneShotCompletion<int32_t, std::string> inner_;
};

class ConvertTextDelegateImpl final : public velmar::VelmarObject {
  VELMAR_OBJECT(ConvertTextDelegateImpl, velmar::VelmarObject)

 public:
  ConvertTextDelegateImpl();
  void start(std::string fileId, IKeloVoiceEngine::SpeechToTextHandler handler);
  void reset();

 private:
  OneShotCompletion<int32_t, std::string, std::string> inner_;
};

/// Makes sure the voice folder exists; on failure logs "cannot create voice folder, err=…" and goes on.
void EnsureVoiceFolder(const std::string& folder);

}  // namespace game
