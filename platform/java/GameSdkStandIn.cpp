#include "platform/java/GameSdkStandIn.h"

#include <deque>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "platform/PlatformMessages.h"
#include "platform/java/JavaObject.h"

namespace platform {

namespace {

struct Record {
  std::mutex mutex;
  std::vector<GameSdkStandIn::Call> calls;
  std::map<std::string, std::deque<std::string>, std::less<>> replies;
  std::map<std::string, JavaValue, std::less<>> results;
  int instanceRequests = 0;
};

Record& R() {
  static Record* r = new Record();  // alive until exit, like the registry that reaches it
  return *r;
}

JavaValue ZeroOf(JavaType t) {
  switch (t) {
    case JavaType::Boolean:
      return false;
    case JavaType::Int:
      return int32_t{0};
    case JavaType::Long:
      return int64_t{0};
    case JavaType::Float:
      return 0.0f;
    case JavaType::Double:
      return 0.0;
    case JavaType::Void:
    case JavaType::String:
    case JavaType::Object:
      break;
  }
  return JavaValue{};
}

class GameSdkPeer final : public JavaPeer {
 public:
  GameSdkPeer() : JavaPeer(std::string(GameSdkStandIn::kClassName)) {}

  JavaValue Call(std::string_view method, JavaType result, const JavaArgs& args) override {
    std::optional<std::string> reply;
    JavaValue answer = ZeroOf(result);
    {
      Record& r = R();
      std::lock_guard lock(r.mutex);
      r.calls.push_back({std::string(method), args});
      if (auto it = r.replies.find(method); it != r.replies.end() && !it->second.empty()) {
        reply = std::move(it->second.front());
        it->second.pop_front();
      }
      if (auto it = r.results.find(method); it != r.results.end()) answer = it->second;
    }
    velmar::Log::Message("GameSDK." + std::string(method) + " " + JavaArgsText(args));
    if (reply) PlatformMessages::PostSdkMessage(std::move(*reply));
    return answer;
  }
};

class GameSdkClass final : public JavaClassDef {
 public:
  GameSdkClass() : JavaClassDef(std::string(GameSdkStandIn::kClassName)) {}

  JavaValue GetStatic(std::string_view field, JavaType type) override {
    if (field != "instance") return JavaClassDef::GetStatic(field, type);
    return Instance();
  }
  JavaValue CallStatic(std::string_view method, JavaType result, const JavaArgs& args) override {
    if (method != "getInstance" || !args.empty()) return JavaClassDef::CallStatic(method, result, args);
    return Instance();
  }

 private:
  JavaValue Instance() {
    {
      Record& r = R();
      std::lock_guard lock(r.mutex);
      ++r.instanceRequests;
    }
    return velmar::MakeRef<JavaObject>(instance_);
  }

  std::shared_ptr<GameSdkPeer> instance_ = std::make_shared<GameSdkPeer>();
};

}  // namespace

std::shared_ptr<JavaClassDef> GameSdkStandIn::MakeClass() { return std::make_shared<GameSdkClass>(); }

void GameSdkStandIn::ScriptReply(std::string method, std::string json) {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  r.replies[std::move(method)].push_back(std::move(json));
}

void GameSdkStandIn::ScriptResult(std::string method, JavaValue result) {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  r.results[std::move(method)] = std::move(result);
}

std::vector<GameSdkStandIn::Call> GameSdkStandIn::Calls() {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  return r.calls;
}

int GameSdkStandIn::InstanceRequests() {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  return r.instanceRequests;
}

void GameSdkStandIn::ResetForTests() {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  r.calls.clear();
  r.replies.clear();
  r.results.clear();
  r.instanceRequests = 0;
}

}  // namespace platform
