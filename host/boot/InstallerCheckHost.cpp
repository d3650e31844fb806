#include "host/boot/InstallerCheckHost.h"

#include <memory>

#include "engine/net/WebRequest.h"
#include "engine/platform/Application.h"
#include "host/res/ResLoader.h"

namespace game {

bool InstallerCheckHost::isPublish() const { return ResLoader::isPublish; }

void InstallerCheckHost::LoadTextFromFullUrl(const std::string& url, TextCallback callback) {
  velmar::Ref<velmar::WebRequest> request = velmar::WebRequest::Get(url);
  // The request must stay referenced while it runs; the callback gives the
  // reference up once done (the frame loop holds it while the callback runs).
  auto keep = std::make_shared<velmar::Ref<velmar::WebRequest>>(request);
  request->SetOnCompleted([keep, callback = std::move(callback)](velmar::WebRequest& done) {
    velmar::Ref<velmar::WebRequest> self = std::move(*keep);
    if (!done.error().empty()) {
      callback(done.error(), std::nullopt);
    } else {
      callback(std::nullopt, done.text());
    }
  });
  request->Send();
}

void InstallerCheckHost::Quit() { velmar::Application::Quit(); }

}  // namespace game
