#include "host/boot/Logo.h"

#include <algorithm>

#include "engine/loop/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RawImage.h"
#include "host/boot/BootPhases.h"
#include "host/boot/root.h"
#include "host/res/BuildinAssetManager.h"
#include "host/ui/OutPutPanel.h"

namespace game {

void Logo::DeclareInvokables(velmar::InvokableTable& t) {
  t.Add("FadeOut", &Logo::FadeOut);
  t.Add("ChangeScene", &Logo::ChangeScene);
}

void Logo::Start() {
  BootPhases::Mark("logo scene");
  // The console first, so that everything from here on is collected in it.
  OutPutPanel::ins().PreLoadUIRes();
  OutPutPanel::ins().Register();
  BuildinAssetManager::Load();
  Invoke("FadeOut", kFadeOutDelay);
  Invoke("ChangeScene", kChangeSceneDelay);
}

void Logo::FadeOut() {
  if (sceneObject()->GetComponent<velmar::RawImage>()) StartCoroutine(Fade());
}

velmar::Routine Logo::Fade() {
  // Parameters of a routine are copied into its frame; members are read through `this`,
  // which the routine cannot outlive (it stops with the behaviour).
  const float startAlpha = sceneObject()->GetComponent<velmar::RawImage>()->color().a;
  float elapsed = 0;
  while (elapsed < kFadeSeconds) {
    co_await velmar::NextFrame{};
    elapsed += velmar::Time::deltaTime();
    auto* image = sceneObject()->GetComponent<velmar::RawImage>();
    if (!image) co_return;
    velmar::Color c = image->color();
    c.a = startAlpha * (1.0f - std::min(elapsed / kFadeSeconds, 1.0f));
    image->SetColor(c);
  }
}

void Logo::ChangeScene() { velmar::SceneManager::LoadScene(root::kSceneName); }

}  // namespace game
