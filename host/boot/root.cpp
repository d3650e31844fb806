#include "host/boot/root.h"

#include <stdexcept>

#include "engine/assets/TextAsset.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/ui/Text.h"
#include "host/base/BugReport.h"
#include "host/base/Log.h"
#include "host/boot/BootPhases.h"
#include "host/boot/SdkMessage.h"
#include "host/boot/SystemSDK.h"
#include "host/boot/Timer.h"
#include "host/res/AssetCaching.h"
#include "host/res/ResLoader.h"
#include "host/script/Native.h"
#include "host/script/ZynScriptManager.h"
#include "host/ui/OutPutPanel.h"
#include "host/ui/UIPointerListeners.h"
#include "host/base/ProfileSample.h"
#include "platform/PlatformMessages.h"

namespace game {

root::root() : zyn(std::make_unique<Engine>()) {}

root::~root() = default;

TimerContainer& root::timerContainer() {
  // Never destroyed: timers may still be dropped by script finalizers at exit.
  static TimerContainer* container = new TimerContainer();
  return *container;
}

void root::FixedUpdate() { Heartbeat(zyn.get()); }

void root::Heartbeat(Engine* zyn) {
  if (zyn) {
    MORLUNE_PROFILE_SAMPLE("zyn.Update");
    zyn->Update();
  }
  timerContainer().Update();
  OutPutPanel::ins().Update();
  HandleQuitKey();
}

void root::HandleQuitKey() {
  // Several fixed steps can run in one frame; the key went down once.
  static int32_t handledFrame = -1;
  if (!SystemSDK::onPressQuitKey || !velmar::Input::GetKeyDown(velmar::KeyCode::Escape)) return;
  if (handledFrame == velmar::Time::frameCount()) return;
  handledFrame = velmar::Time::frameCount();
  SystemSDK::onPressQuitKey();
}

void root::OnApplicationPause(bool pause) {
  if (pause) {
    Log::log("应用暂停");
    Native::pause();
  } else {
    Log::log("应用恢复");
    Native::resume();
  }
  if (SystemSDK::onPauseChanged) SystemSDK::onPauseChanged(pause);
}

int32_t root::GetMsgType(std::string_view msg) noexcept { return SdkMessage::GetMsgType(msg); }

void root::onSdkMessage(const std::string& msgJson) {
  if (SdkMessage::Dispatch(msgJson)) Teardown();
}

std::vector<uint8_t> root::readScript(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
  // A file directly in the script folder is a bundle of its own; the files of a
  // sub-folder share that folder's bundle.
  const std::string key = dir == "tsbytes" ? path : dir;
  velmar::Ref<Asset> asset = ResLoader::LoadAsset(key);
  if (!asset) throw std::runtime_error("script bundle not loaded: " + key);
  velmar::Ref<velmar::VelmarObject> object = asset->Load(path);
  auto* text = dynamic_cast<velmar::TextAsset*>(object.Get());
  if (!text) throw std::runtime_error("script not in its bundle: " + path);
  const std::span<const uint8_t> bytes = text->bytes();
  return {bytes.begin(), bytes.end()};
}

bool root::StartScripts() {
  BootPhases::Mark("script VM");
  if (!zyn) return false;
  auto read = [this](const std::string& path) { return readScript(path); };
  auto report = [](const std::string& message) { BugReport::Report(message); };
  try {
    if (!zyn->Create(std::string(kScriptFolder), std::string(kScriptExt), read, report)) return false;
  } catch (const std::exception& e) {
    // The inner loader is read through readScript before the VM can catch anything.
    BugReport::Report(std::string("Error: ") + e.what());
    zyn->OnTeardown();
    return false;
  }
  ZynScriptManager::Register(zyn->ctx);
  scriptsStarted = true;
  // An input file may count its times from here, where something can first receive them.
  velmar::Input::ScriptsStarted(velmar::Time::realtimeSinceStartupAsDouble());
  BootPhases::Mark("root module");
  zyn->LoadFile(RootScript);
  BootPhases::Report();
  return true;
}

void root::Awake() {
  sdkReceiverOwner = this;
  platform::PlatformMessages::SetSdkReceiver([](const std::string& msgJson) {
    if (sdkReceiverOwner) sdkReceiverOwner->onSdkMessage(msgJson);
  });
}

void root::OnDestroy() {
  if (sdkReceiverOwner == this) {
    sdkReceiverOwner = nullptr;
    platform::PlatformMessages::SetSdkReceiver(nullptr);
  }
  Teardown();
}

void root::Teardown() {
  const bool vmRunning = zyn && zyn->ctx;
  SystemSDK::Destroy();
  AssetCaching::OnTeardown();
  timerContainer().Clear();
  ZynScriptManager::Destroy();
  // The pointer listeners' last events and targets are script-visible; they
  // must not outlive the VM that reads them.
  ResetPointerListenerStatics();
  // Only the engine log's receiver goes: the console and the host log's lines into it stay for the
  // boot scene that loads next.
  OutPutPanel::ins().UnRegister();
  if (zyn) zyn->OnTeardown();
  if (vmRunning) Log::log(std::string(kVmReleasedLine));
}

void root::ResetStatics() noexcept {
  loadingText = nullptr;
  scriptsStarted = false;
  onBootStopped = nullptr;
}

}  // namespace game
