// The voice SDK stand-in's constants: result codes, authority bits and the
// event IDs of endpoint updates. Shared by the client SDK and
// morlune-voice-server, so both sides agree on the numbers.
#pragma once

#include <cstdint>

namespace platform::voice {

/// Result codes of operations and of the code argument of completion events.
enum Code : int32_t {
  kSuccess = 0,
  kErrInvalidArgument = 1001,  ///< a bad argument or an operation in the wrong state
  kErrNetwork = 1002,          ///< no server configured, cannot connect, or the connection was lost
  kErrAuthRefused = 1003,      ///< the authority buffer did not verify (forged, wrong room or user)
  kErrAuthExpired = 1004,      ///< the authority buffer's expiry has passed
  kErrTokenRefused = 1005,     ///< no access token, or one that did not verify
  kErrNotFound = 1006,         ///< no stored recording with that file ID
  kErrFile = 1007,             ///< a local file could not be read or written, or is not a recording
  kErrBusy = 1008,             ///< recording or playing already
  kErrNoTranscript = 1009,     ///< the server holds no transcript for that file
  kErrNoDevice = 1010,         ///< no microphone or speaker
  kErrNotInRoom = 1011,        ///< the operation needs a room
  kErrCancelled = 1012,        ///< playback was stopped before its end
};

/// Rights an authority buffer grants (bit flags).
enum AuthBits : uint32_t {
  kAuthCreateRoom = 0x01,
  kAuthEnterRoom = 0x02,
  kAuthSendAudio = 0x04,
  kAuthRecvAudio = 0x08,
  kAuthBitsAll = 0xFFFFFFFFu,
  kAuthBitsRecvOnly = kAuthCreateRoom | kAuthEnterRoom | kAuthRecvAudio,
};

/// The event ID of an endpoints update: who entered, left, started or stopped talking.
enum EndpointEvent : int32_t {
  kEventEnter = 1,
  kEventExit = 2,
  kEventHasAudio = 5,
  kEventNoAudio = 6,
};

/// Audio of rooms and recordings: 16 kHz mono, 20 ms frames.
inline constexpr int kSampleRate = 16000;
inline constexpr int kFrameSamples = 320;
inline constexpr int kFrameMs = 20;

}  // namespace platform::voice
