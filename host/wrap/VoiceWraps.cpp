// The voice classes for the scripts: the engine with every operation but the
// event add/remove pairs, the five completion wrappers (constructor, start,
// reset) and the SDK context as a type without members.
#include "host/voice/IKeloContext.h"
#include "host/voice/KeloVoiceEngine.h"
#include "host/voice/VoiceCompletions.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

// The add_ and remove_ names are the native event accessors. For joining, leaving and member
// voice, scripts use the handler methods registered below, such as addJoinCompleteHandler with
// removeJoinCompleteHandler. The other events listed here, among them lost connection and the file
// and speech results, have no such handler pair in the registration. A name in one of these lists
// must not also appear in the ClassDef of its class.
MORLUNE_DONOT_WRAP(game::IKeloVoiceEngine, "add_OnJoinChannelSuccess", "remove_OnJoinChannelSuccess",
                   "add_OnLeaveChannel", "remove_OnLeaveChannel", "add_OnConnectionLost", "remove_OnConnectionLost",
                   "add_OnMemberVoice", "remove_OnMemberVoice", "add_OnUploadReccordFileComplete",
                   "remove_OnUploadReccordFileComplete", "add_OnDownloadRecordFileComplete",
                   "remove_OnDownloadRecordFileComplete", "add_OnPlayRecordFileComplete",
                   "remove_OnPlayRecordFileComplete", "add_OnSpeechToTextComplete", "remove_OnSpeechToTextComplete",
                   "add_OnRecordFileComplete", "remove_OnRecordFileComplete", "ResetForTests")
MORLUNE_DONOT_WRAP(game::KeloVoiceEngine, "StringToInt", "Pump", "onJoinComplete", "onQuitComplete",
                   "OnRecieveMemberVoice", "forbiddedMembers", "roomId", "openId")
MORLUNE_DONOT_WRAP(game::AudioRecordDelegateImpl, "sUid")
MORLUNE_DONOT_WRAP(game::IKeloContext, "GetContext", "SetAppInfo", "GetVersion", "SetAppVersion", "IsRoomEntered",
                   "EnterRoom", "ExitRoom")

namespace game::wrap {

// No constructor is registered for the interface: a script obtains an engine through the static
// GetEngine and calls the remaining entries on that instance. Each entry takes the address of a
// member by name alone, so adding an overload to one of these functions would make the name
// ambiguous and stop the compile here. The handler methods come in add and remove pairs, so a
// script can detach what it attached.
void IKeloVoiceEngineWrap::Register(zyn_context* ctx) {
  using E = IKeloVoiceEngine;
  ClassDef<E>("Game", "IKeloVoiceEngine")
      .static_method<&E::GetEngine>("GetEngine")
      .method<&E::SetAppInfo>("SetAppInfo")
      .method<&E::SetAppVersion>("SetAppVersion")
      .method<&E::Pause>("Pause")
      .method<&E::Resume>("Resume")
      .method<&E::JoinChannel>("JoinChannel")
      .method<&E::LeaveChannel>("LeaveChannel")
      .method<&E::SetClientRole>("SetClientRole")
      .method<&E::MuteLocalAudioStream>("MuteLocalAudioStream")
      .method<&E::MuteAllRemoteAudioStreams>("MuteAllRemoteAudioStreams")
      .method<&E::GetMicLevel>("GetMicLevel")
      .method<&E::SetMicVolume>("SetMicVolume")
      .method<&E::GetMicVolume>("GetMicVolume")
      .method<&E::GetSpeakerLevel>("GetSpeakerLevel")
      .method<&E::SetSpeakerVolume>("SetSpeakerVolume")
      .method<&E::GetSpeakerVolume>("GetSpeakerVolume")
      .method<&E::MuteRemoteAudioStream>("MuteRemoteAudioStream")
      .method<&E::GetQualityTips>("GetQualityTips")
      .method<&E::IsInRoom>("IsInRoom")
      .method<&E::ApplyAccessToken>("ApplyAccessToken")
      .method<&E::StartRecording>("StartRecording")
      .method<&E::StopRecording>("StopRecording")
      .method<&E::CancelRecording>("CancelRecording")
      .method<&E::UploadRecordedFile>("UploadRecordedFile")
      .method<&E::DownloadRecordedFile>("DownloadRecordedFile")
      .method<&E::PlayRecordedFile>("PlayRecordedFile")
      .method<&E::StopPlayFile>("StopPlayFile")
      .method<&E::SpeechToText>("SpeechToText")
      .method<&E::SetMaxMessageLength>("SetMaxMessageLength")
      .method<&E::GetFileSize>("GetFileSize")
      .method<&E::GetFileDuration>("GetFileDuration")
      .method<&E::SetTestEnv>("SetTestEnv")
      .method<&E::OpenMic>("OpenMic")
      .method<&E::CloseMic>("CloseMic")
      .method<&E::IsMicOpen>("IsMicOpen")
      .method<&E::OpenSpeaker>("OpenSpeaker")
      .method<&E::CloseSpeaker>("CloseSpeaker")
      .method<&E::IsSpeakerOpen>("IsSpeakerOpen")
      .method<&E::addJoinCompleteHandler>("addJoinCompleteHandler")
      .method<&E::removeJoinCompleteHandler>("removeJoinCompleteHandler")
      .method<&E::addLeaveChannelHandler>("addLeaveChannelHandler")
      .method<&E::removeLeaveChannelHandler>("removeLeaveChannelHandler")
      .method<&E::addRecieveMemberVoiceHandler>("addRecieveMemberVoiceHandler")
      .method<&E::removeRecieveMemberVoiceHandler>("removeRecieveMemberVoiceHandler")
      .method<&E::GetAuthBuffer>("GetAuthBuffer")
      .method<&E::GetVoicePath>("GetVoicePath")
      .method<&E::ClearVoiceFolder>("ClearVoiceFolder")
      .method<&E::GetSDKVersion>("GetSDKVersion")
      .Register(ctx);
}

// Only the constructor is registered, since the operations reach scripts through the base
// Game.IKeloVoiceEngine. That base is given as text and must match the module and name used for
// the interface above. Members the concrete engine adds, such as Pump, roomId and openId, are kept
// native by the list at the top.
void KeloVoiceEngineWrap::Register(zyn_context* ctx) {
  ClassDef<KeloVoiceEngine>("Game", "KeloVoiceEngine", "Game.IKeloVoiceEngine")
      .constructor<&New<KeloVoiceEngine>>()
      .Register(ctx);
}

// The first of five completion wrappers with the same script face. Each is created by the script,
// set going with start and returned to its initial use with reset; no result is offered as a
// field, so a script cannot read one from the object.
void AudioPlayDelegateImplWrap::Register(zyn_context* ctx) {
  ClassDef<AudioPlayDelegateImpl>("Game", "AudioPlayDelegateImpl")
      .constructor<&New<AudioPlayDelegateImpl>>()
      .method<&AudioPlayDelegateImpl::start>("start")
      .method<&AudioPlayDelegateImpl::reset>("reset")
      .Register(ctx);
}

// Same face as the playback wrapper; its sUid member is withheld from scripts by the list at the
// top.
void AudioRecordDelegateImplWrap::Register(zyn_context* ctx) {
  ClassDef<AudioRecordDelegateImpl>("Game", "AudioRecordDelegateImpl")
      .constructor<&New<AudioRecordDelegateImpl>>()
      .method<&AudioRecordDelegateImpl::start>("start")
      .method<&AudioRecordDelegateImpl::reset>("reset")
      .Register(ctx);
}

// The wrapper for speech turned into text. It has no base class name, like the other four, so
// scripts find start and reset on the class itself.
void ConvertTextDelegateImplWrap::Register(zyn_context* ctx) {
  ClassDef<ConvertTextDelegateImpl>("Game", "ConvertTextDelegateImpl")
      .constructor<&New<ConvertTextDelegateImpl>>()
      .method<&ConvertTextDelegateImpl::start>("start")
      .method<&ConvertTextDelegateImpl::reset>("reset")
      .Register(ctx);
}

// Download and upload are separate classes although their entries look alike, so a script has to
// create the one that fits the transfer.
void FileDownloadDelegateImplWrap::Register(zyn_context* ctx) {
  ClassDef<FileDownloadDelegateImpl>("Game", "FileDownloadDelegateImpl")
      .constructor<&New<FileDownloadDelegateImpl>>()
      .method<&FileDownloadDelegateImpl::start>("start")
      .method<&FileDownloadDelegateImpl::reset>("reset")
      .Register(ctx);
}

// A change to the entries of one completion wrapper does not carry over to the others: the five
// registrations are written out one by one and share no helper.
void FileUploadDelegateImplWrap::Register(zyn_context* ctx) {
  ClassDef<FileUploadDelegateImpl>("Game", "FileUploadDelegateImpl")
      .constructor<&New<FileUploadDelegateImpl>>()
      .method<&FileUploadDelegateImpl::start>("start")
      .method<&FileUploadDelegateImpl::reset>("reset")
      .Register(ctx);
}

// Gives the type a script name but neither a constructor nor members, so a script can neither
// create a context nor call its operations through this class. Those operations, from GetContext
// to ExitRoom, are named in the list at the top; opening one to scripts means taking it off that
// list and adding an entry here.
void IKeloContextWrap::Register(zyn_context* ctx) { ClassDef<IKeloContext>("Game", "IKeloContext").Register(ctx); }

}  // namespace game::wrap
