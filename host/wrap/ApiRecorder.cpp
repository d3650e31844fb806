/*
 * Collects what a script registration run reports to the active recorder, with RecordApi doing a
 * whole run in a temporary VM; enumerations take their module and outer class from the latest
 * AtEntry.
 */
#include "host/wrap/ApiRecorder.h"

#include <stdexcept>

#include "host/script/Native.h"
#include "host/script/ZynScriptManager.h"
#include "host/wrap/ZynRegister.h"

namespace game::wrap {

namespace {
// Registration runs on the main thread, once per VM; a recorder spans one such run.
ApiRecorder* active = nullptr;
}  // namespace

bool ApiSignature::ResultIsArray() const noexcept {
  for (const ApiParam& p : params) {
    // One Out or Box parameter is enough, even when the result is void.
    if (p.pass != ApiParam::Pass::In) return true;
  }
  return false;
}

ApiRecorder::ApiRecorder() : previous_(active) { active = this; }
// Recorders nest, so they must be destroyed in reverse order of creation.
ApiRecorder::~ApiRecorder() { active = previous_; }

ApiRecorder* ApiRecorder::Active() noexcept { return active; }

void ApiRecorder::AtEntry(const RegistrationEntry& e) {
  module_ = e.module;
  outer_ = e.outer;
}

void ApiRecorder::AddClass(ApiClass c) { api_.classes.push_back(std::move(c)); }

void ApiRecorder::AddEnum(std::string name, std::vector<std::pair<std::string, int>> values) {
  api_.enums.push_back(ApiEnum{module_, outer_, std::move(name), std::move(values), {}});
}

void ApiRecorder::LinkEnum(std::type_index cppType) {
  if (api_.enums.empty()) throw std::logic_error("an enumeration type was linked before any enumeration");
  api_.enums.back().cppTypes.push_back(cppType);
}

Api RecordApi() {
  zyn_context* ctx = Native::create();
  if (!ctx) throw std::runtime_error("the script VM could not be created");
  ApiRecorder recorder;
  try {
    ZynScriptManager::Register(ctx);
  } catch (...) {
    // Nothing owns ctx, so the failing path must destroy it too before passing the exception on.
    Native::destroy(ctx);
    throw;
  }
  Native::destroy(ctx);
  return recorder.Take();
}

}  // namespace game::wrap
