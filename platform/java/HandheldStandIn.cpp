#include "platform/java/HandheldStandIn.h"

#include <mutex>

#include "engine/core/Log.h"
#include "platform/java/JavaObject.h"

namespace platform {

namespace {

struct Record {
  std::mutex mutex;
  std::vector<std::string> calls;
};

Record& R() {
  static Record r;
  return r;
}

void Note(std::string call) {
  velmar::Log::Message("Handheld." + call);
  Record& r = R();
  std::lock_guard lock(r.mutex);
  r.calls.push_back(std::move(call));
}

class HandheldClass final : public JavaClassDef {
 public:
  HandheldClass() : JavaClassDef(std::string(HandheldStandIn::kClassName)) {}

  JavaValue CallStatic(std::string_view method, JavaType result, const JavaArgs& args) override {
    if (method == "vibrate" && args.empty()) {
      Note("vibrate");
      return {};
    }
    if (method == "playFullScreenMovie" && args.size() == 1 && std::holds_alternative<std::string>(args[0])) {
      Note("playFullScreenMovie " + std::get<std::string>(args[0]));
      return {};
    }
    return JavaClassDef::CallStatic(method, result, args);
  }
};

}  // namespace

std::shared_ptr<JavaClassDef> HandheldStandIn::MakeClass() { return std::make_shared<HandheldClass>(); }

std::vector<std::string> HandheldStandIn::Calls() {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  return r.calls;
}

void HandheldStandIn::ResetForTests() {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  r.calls.clear();
}

}  // namespace platform
