// PlatformMessages: how the platform's SDK layer reaches the host. SDK messages
// (JSON texts with a "msgtype" member), pause/resume and named calls on a scene
// object (the iOS layer's way in) may come from any thread; each is queued for
// the main thread and delivered in the input phase of the next frame, in the
// order posted. Tests feed the host the same way.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

class PlatformMessages {
 public:
  /// Receives one SDK message on the main thread (the boot component's dispatch).
  using SdkReceiver = std::function<void(const std::string& msgJson)>;

  /// At most this many SDK messages wait for a receiver; beyond it the oldest is dropped.
  static constexpr size_t kMaxHeld = 64;

  /// Queues an SDK message. Any thread. A message delivered while no receiver
  /// is set waits (bounded by kMaxHeld) until one is set: the SDK may answer
  /// before the boot scene is up.
  static void PostSdkMessage(std::string msgJson);
  /// Queues the application's pause (true) or resume (false); delivered to every
  /// behaviour's OnApplicationPause. Any thread.
  static void PostPause(bool paused);
  /// Queues a call of `method` with `argument` on the components of the scene
  /// object named `objectName` that take named messages (SendMessageTarget).
  /// A missing object or method is logged as a warning and dropped. Any thread.
  static void PostToObject(std::string objectName, std::string method, std::string argument);

  /// Sets (or with null clears) the SDK message receiver; main thread. Held
  /// messages are delivered to a new receiver at once, oldest first.
  static void SetSdkReceiver(SdkReceiver receiver);
  /// True while a receiver is set (main thread).
  [[nodiscard]] static bool HasSdkReceiver() noexcept;
  /// How many SDK messages wait for a receiver (main thread).
  [[nodiscard]] static size_t HeldCount() noexcept;

  /// Forgets the receiver and the held messages (tests). Messages already queued
  /// for the next frame are dropped with the frame loop's own reset.
  static void ResetForTests();
};

}  // namespace platform
