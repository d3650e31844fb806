#include "host/boot/IosSdk.h"

#include "engine/platform/Application.h"
#include "platform/ios/IosCaller.h"

namespace game {

namespace {

void Forward(const IosSdk::Callback& callback, const std::string& json) {
  // A copy: the callback may replace itself while it runs.
  if (IosSdk::Callback cb = callback) cb(json);
}

bool OnIos() noexcept { return velmar::Application::platform() == velmar::RuntimePlatform::IPhonePlayer; }

struct Incoming {
  std::string_view name;
  void (IosSdk::*method)(const std::string&);
};

constexpr Incoming kIncoming[] = {
    {"CallSDKInitBack", &IosSdk::CallSDKInitBack},
    {"CallLoginBack", &IosSdk::CallLoginBack},
    {"CallPayBack", &IosSdk::CallPayBack},
    {"CallSerVerListBack", &IosSdk::CallSerVerListBack},
    {"CallSDKGetCurrFlag", &IosSdk::CallSDKGetCurrFlag},
    {"CallSDKLogout", &IosSdk::CallSDKLogout},
    {"CallSDKMiscData", &IosSdk::CallSDKMiscData},
    {"CallSDKInitStage", &IosSdk::CallSDKInitStage},
    {"CallSDKExit", &IosSdk::CallSDKExit},
};

}  // namespace

void IosSdk::CallSDKInitBack(const std::string& json) { Forward(onIosInitBack, json); }
void IosSdk::CallLoginBack(const std::string& json) { Forward(onIosLoginBack, json); }
void IosSdk::CallPayBack(const std::string& json) { Forward(onIosPayBack, json); }
void IosSdk::CallSerVerListBack(const std::string& json) { Forward(onIosGetSerVerList, json); }
void IosSdk::CallSDKGetCurrFlag(const std::string& json) { Forward(getCurrFlag, json); }
void IosSdk::CallSDKLogout(const std::string& json) { Forward(onIosLogout, json); }
void IosSdk::CallSDKMiscData(const std::string& json) { Forward(onGetIosSwithAndChannelIdAndMasterId, json); }
void IosSdk::CallSDKInitStage(const std::string& json) { Forward(isInited, json); }
void IosSdk::CallSDKExit(const std::string& json) { Forward(onIosExit, json); }

void IosSdk::IosCallSDkFunc(const std::string& type, const std::string& jsonpara) {
  if (OnIos()) platform::IosCaller::CallSDkFunc(type, jsonpara);
}

void IosSdk::IosCallUIActiveInit() {
  if (OnIos()) platform::IosCaller::CallUIActiveInit();
}

bool IosSdk::ReceiveMessage(std::string_view method, const std::string& argument) {
  for (const Incoming& in : kIncoming) {
    if (in.name == method) {
      (this->*in.method)(argument);
      return true;
    }
  }
  return false;
}

void IosSdk::ResetForTests() {
  for (Callback* cb : {&onIosInitBack, &onIosLoginBack, &onIosPayBack, &onIosGetSerVerList, &getCurrFlag, &onIosLogout,
                       &onGetIosSwithAndChannelIdAndMasterId, &isInited, &onIosExit}) {
    *cb = nullptr;
  }
}

}  // namespace game
