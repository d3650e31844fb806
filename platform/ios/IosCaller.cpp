#include "platform/ios/IosCaller.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "platform/PlatformMessages.h"

namespace platform {

namespace {

struct Reply {
  std::string objectName;
  std::string method;
  std::string json;
};

struct Record {
  std::mutex mutex;
  std::vector<IosCaller::Call> calls;
  std::map<std::string, std::deque<Reply>, std::less<>> replies;
};

Record& R() {
  static Record r;
  return r;
}

}  // namespace

void IosCaller::CallSDkFunc(const std::string& type, const std::string& jsonpara) {
  std::optional<Reply> reply;
  {
    Record& r = R();
    std::lock_guard lock(r.mutex);
    r.calls.push_back({"IosCallSDkFunc", type, jsonpara});
    if (auto it = r.replies.find(type); it != r.replies.end() && !it->second.empty()) {
      reply = std::move(it->second.front());
      it->second.pop_front();
    }
  }
  if (reply)
    PlatformMessages::PostToObject(std::move(reply->objectName), std::move(reply->method), std::move(reply->json));
}

void IosCaller::CallUIActiveInit() {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  r.calls.push_back({"IosCallUIActiveInit", "", ""});
}

void IosCaller::ScriptReply(std::string type, std::string objectName, std::string method, std::string json) {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  r.replies[std::move(type)].push_back({std::move(objectName), std::move(method), std::move(json)});
}

std::vector<IosCaller::Call> IosCaller::Calls() {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  return r.calls;
}

void IosCaller::ResetForTests() {
  Record& r = R();
  std::lock_guard lock(r.mutex);
  r.calls.clear();
  r.replies.clear();
}

}  // namespace platform
