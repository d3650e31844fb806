#include "platform/java/DownLoaderStandIn.h"

#include <mutex>

#include "engine/core/Log.h"
#include "platform/java/JavaObject.h"

namespace platform {

namespace {

struct Record {
  std::mutex mutex;
  std::vector<DownLoaderStandIn::Download> downloads;
  int instanceRequests = 0;
};

Record& R() {
  static Record* r = new Record();  // alive until exit, like the registry that reaches it
  return *r;
}

class DownLoaderPeer final : public JavaPeer {
 public:
  DownLoaderPeer() : JavaPeer(std::string(DownLoaderStandIn::kClassName)) {}

  JavaValue Call(std::string_view method, JavaType result, const JavaArgs& args) override {
    if (method != "download" || args.size() != 2) return JavaPeer::Call(method, result, args);
    const std::string& url = JavaStringArg(args, 0, "DownLoader.download");
    const std::string& size = JavaStringArg(args, 1, "DownLoader.download");
    {
      Record& r = R();
      std::lock_guard lock(r.mutex);
      r.downloads.push_back({url, size});
    }
    velmar::Log::Message("DownLoader.download url=" + url + " size=" + size);
    return true;
  }
};

class DownLoaderClass final : public JavaClassDef {
 public:
  DownLoaderClass() : JavaClassDef(std::string(DownLoaderStandIn::kClassName)) {}

  JavaValue CallStatic(std::string_view method, JavaType result, const JavaArgs& args) override {
    if (method != "getInstance" || !args.empty()) return JavaClassDef::CallStatic(method, result, args);
    {
      Record& r = R();
      std::lock_guard lock(r.mutex);
      ++r.instanceRequests;
    }
    velmar::Log::Message("DownLoader.getInstance");
    return velmar::MakeRef<JavaObject>(instance_);
  }

 private:
  std::shared_ptr<DownLoaderPeer> instance_ = std::make_shared<DownLoaderPeer>();
};

}  // namespace

std::shared_ptr<JavaClassDef> DownLoaderStandIn::MakeClass() { return std::make_shared<DownLoaderClass>(); }

std::vector<DownLoaderStandIn::Download> DownLoaderStandIn::Downloads() {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  return r.downloads;
}

int DownLoaderStandIn::InstanceRequests() {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  return r.instanceRequests;
}

void DownLoaderStandIn::ResetForTests() {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  r.downloads.clear();
  r.instanceRequests = 0;
}

}  // namespace platform
