#include "platform/PlatformMessages.h"

#include <deque>

#include "engine/core/Log.h"
#include "engine/loop/Player.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"
#include "platform/SendMessageTarget.h"

namespace platform {

namespace {

// Main-thread state: only the work posted through Player::Post touches it.
struct InboxState {
  PlatformMessages::SdkReceiver receiver;
  std::deque<std::string> held;
};

InboxState& S() {
  static InboxState s;
  return s;
}

void DeliverSdkMessage(std::string msg) {
  InboxState& s = S();
  if (s.receiver) {
    // A copy: the receiver may replace itself while it runs.
    PlatformMessages::SdkReceiver receiver = s.receiver;
    receiver(msg);
    return;
  }
  if (s.held.size() >= PlatformMessages::kMaxHeld) {
    s.held.pop_front();
    velmar::Log::Warning("platform: no SDK message receiver, the oldest held message was dropped");
  }
  s.held.push_back(std::move(msg));
}

void DeliverToObject(const std::string& objectName, const std::string& method, const std::string& argument) {
  velmar::SceneObject* target = velmar::SceneObject::Find(objectName);
  if (!target) {
    velmar::Log::Warning("platform: message " + method + " for a missing scene object " + objectName);
    return;
  }
  bool handled = false;
  // A copy of the list: a handler may add or remove components.
  std::vector<velmar::Ref<velmar::Component>> components = target->components();
  for (const velmar::Ref<velmar::Component>& c : components) {
    if (!c.IsAlive()) continue;
    if (auto* receiver = dynamic_cast<SendMessageTarget*>(c.Get())) {
      handled = receiver->ReceiveMessage(method, argument) || handled;
    }
  }
  if (!handled) velmar::Log::Warning("platform: scene object " + objectName + " has no receiver for " + method);
}

}  // namespace

void PlatformMessages::PostSdkMessage(std::string msgJson) {
  velmar::Player::Post([msg = std::move(msgJson)]() mutable { DeliverSdkMessage(std::move(msg)); });
}

void PlatformMessages::PostPause(bool paused) {
  velmar::Player::Post([paused] { velmar::Application::NotifyPause(paused); });
}

void PlatformMessages::PostToObject(std::string objectName, std::string method, std::string argument) {
  velmar::Player::Post([objectName = std::move(objectName), method = std::move(method),
                        argument = std::move(argument)] { DeliverToObject(objectName, method, argument); });
}

void PlatformMessages::SetSdkReceiver(SdkReceiver receiver) {
  InboxState& s = S();
  s.receiver = std::move(receiver);
  while (s.receiver && !s.held.empty()) {
    std::string msg = std::move(s.held.front());
    s.held.pop_front();
    PlatformMessages::SdkReceiver r = s.receiver;
    r(msg);
  }
}

bool PlatformMessages::HasSdkReceiver() noexcept { return static_cast<bool>(S().receiver); }

size_t PlatformMessages::HeldCount() noexcept { return S().held.size(); }

void PlatformMessages::ResetForTests() {
  InboxState& s = S();
  s.receiver = nullptr;
  s.held.clear();
}

}  // namespace platform
