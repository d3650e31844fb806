// The start-up sequence of the boot component: from the first frame to the
// scripts. Steps chain through completion callbacks and delayed calls by name;
// nothing blocks. Local failures restart the boot scene, network failures ask.
#include "host/boot/root.h"

#include <cmath>
#include <memory>
#include <variant>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "host/base/Log.h"
#include "host/base/MemValueRegister.h"
#include "host/boot/ApkDownloader.h"
#include "host/boot/FixedMessageBox.h"
#include "host/boot/InstallerCheckHost.h"
#include "host/boot/Timer.h"
#include "host/res/AssetCaching.h"
#include "host/res/BuildinAssetManager.h"
#include "host/res/ResLoader.h"
#include "host/script/ElementsMapper.h"
#include "host/script/Failure.h"
#include "platform/crash/CrashReporter.h"

namespace game {

namespace {

// Delay between two looks at a condition that the loader offers only as a flag: the polled steps 2
// and 3 invoke themselves again after it.
constexpr float kPollSeconds = 0.1f;
constexpr float kReloadSeconds = 0.5f;
constexpr float kRetrySeconds = 0.1f;
constexpr int32_t kProgressMs = 30;

// Steps 6 and 11 must name the same two resources, since step 12 restarts the boot when either one
// was downloaded anew.
std::vector<std::optional<std::string>> StartupUiPaths() {
  return {std::string(root::kLoadingViewPath), std::string(root::kMessageBoxPath)};
}

// The installer check's view of the host: the loader's text fetch, the fixed
// message box, quitting.
class BootInstallerHost final : public InstallerCheckHost {
 public:
  void LoadTextFromFullUrl(const std::string& url, TextCallback callback) override {
    ResLoader::LoadTextFromFullUrl(url, std::move(callback));
  }
  void ShowMessageBox(const std::string& text, std::function<void(bool)> callback) override {
    FixedMessageBox::Show(text, std::move(callback));
  }
};

// A step scheduled from a callback that may outlive this boot component (a
// scene reload destroys it): the call is dropped when the component is gone.
template <typename F>
auto Guarded(root* self, F step) {
  // The steps take the component as a parameter instead of capturing `this`, so nothing touches it
  // before the null test, which is made when the call arrives and not when it is scheduled.
  return [keep = velmar::Ref<root>(self), step](auto&&... args) {
    if (velmar::VelmarObject::IsNull(keep.Get())) return;
    step(*keep, std::forward<decltype(args)>(args)...);
  };
}

// The register holds true under the skip key. Only a bool true counts: the
// key is written by scripts and by the command line, and a value of another
// kind there must not stop the boot (the register throws on a kind mismatch).
bool SkipInstallerCheck() {
  const auto it = MemValueRegister::regs.find(root::kSkipCheckKey);
  if (it == MemValueRegister::regs.end()) return false;
  // A missing key, a value of another kind and a plain false all end the same way: the check runs.
  const bool* value = std::get_if<bool>(&it->second);
  return value && *value;
}

}  // namespace

// Invoke finds steps by these strings, so a name here must match the one passed to Invoke or
// AnswerRetry. The compiler does not notice a mismatch after a rename.
void root::DeclareInvokables(velmar::InvokableTable& t) {
  t.Add("CheckDecompress", &root::CheckDecompress);
  t.Add("CheckCleanOver", &root::CheckCleanOver);
  t.Add("ReLoad", &root::ReLoad);
  t.Add("CheckNecessaryAsset", &root::CheckNecessaryAsset);
  t.Add("OnCheckStart", &root::OnCheckStart);
  t.Add("CheckScriptUpdate", &root::CheckScriptUpdate);
}

std::string root::ProgressText(std::string_view prefix, float progress) {
  // Rounded down, so 100% appears only when the work is complete: 0.999 gives 99.9, shown as
  // "(99%)".
  const auto percent = static_cast<int32_t>(std::floor(static_cast<double>(progress) * 100.0));
  return std::string(prefix) + "(" + std::to_string(percent) + "%)";
}

void root::SetProgressLine(std::string_view text) {
  // The text exists only between step 7 and a restart from step 12. Without it the line is dropped
  // and the boot goes on.
  if (velmar::VelmarObject::IsNull(loadingText.Get())) return;
  loadingText->SetText(std::string(text));
}

// 1
void root::Start() {
  platform::CrashReporter::Enable(velmar::Application::persistentDataPath());
  // The loader is a component on this same object, added before the later steps use its static
  // calls.
  sceneObject()->AddComponent<ResLoader>();
  BuildinAssetManager::Load();
  CheckDecompress();
}

// 2
void root::CheckDecompress() {
  // Load in step 1 has no completion callback, so readiness is polled. Once ready, the next step
  // is called directly, without a further delay.
  if (!BuildinAssetManager::isReady()) {
    Invoke("CheckDecompress", kPollSeconds);
    return;
  }
  CheckCleanOver();
}

// 3
void root::CheckCleanOver() {
  // The configuration must not be loaded while the loader is still cleaning, hence the wait before
  // step 4.
  if (ResLoader::isCleaning()) {
    Invoke("CheckCleanOver", kPollSeconds);
    return;
  }
  StartGame();
}

// 4
void root::StartGame() {
  // Step 9 makes the same call with false and a progress callback. Here there is none, because on
  // a first boot the text that would show progress is not loaded yet.
  ResLoader::LoadConfig(
      true, Guarded(this, [](root& r, const std::optional<std::string>& e) { r.onLoadConfigLocal(e); }), nullptr);
}

// 5
void root::onLoadConfigLocal(const std::optional<std::string>& error) {
  // No question can be asked here on a first boot, as the message box is only loaded in step 6;
  // the scene is restarted after half a second instead.
  if (error) {
    Log::logWarning("加载配置表出错：" + *error);
    Invoke("ReLoad", kReloadSeconds);
    return;
  }
  // A view kept from before a scene reload is found by name and used again. Without this test each
  // restart would put another one on top.
  if (velmar::SceneObject::Find(kLoadingViewName)) {
    CheckApkDownLoad();
    return;
  }
  LoadLoadingView();
}

// 6
void root::LoadLoadingView() {
  const auto paths = StartupUiPaths();
  velmar::Ref<AssetRequest> request = ResLoader::CreateAssetsRequest(AssetPriority::High1, &paths);
  ResLoader::BeginAssetRequest(request, Guarded(this, [](root& r, AssetRequest& q) { r.onLoadLoadingView(q); }));
}

// 7
void root::onLoadLoadingView(AssetRequest& request) {
  if (const std::optional<std::string>& e = request.error()) {
    Log::logWarning(*e);
    Invoke("ReLoad", kReloadSeconds);
    return;
  }
  velmar::Ref<Asset> view = ResLoader::LoadAsset(std::string(kLoadingViewPath));
  velmar::Ref<Asset> box = ResLoader::LoadAsset(std::string(kMessageBoxPath));
  // Only the view is instantiated here, but the box is required too: ShowRetryBox depends on it
  // later, when loading it might no longer be possible.
  if (!view || !box) {
    Log::logWarning("启动画面资源缺失");
    Invoke("ReLoad", kReloadSeconds);
    return;
  }
  for (Asset* a : {view.Get(), box.Get()}) {
    // Pins both assets for the rest of the boot. Step 12 sets isUnloadAble back before it restarts
    // with newer versions.
    a->autoCollect = false;
    a->isUnloadAble = false;
  }
  velmar::Ref<velmar::SceneObject> instance = view->Instantiate(nullptr, false);
  if (!instance) {
    Log::logWarning("启动画面实例化失败");
    Invoke("ReLoad", kReloadSeconds);
    return;
  }
  // A view without a mapper, or whose "text" element is not a Text, is accepted: loadingText is
  // then null and progress is not shown.
  if (auto* mapper = instance->GetComponent<ElementsMapper>()) {
    loadingText =
        velmar::Ref<velmar::Text>(dynamic_cast<velmar::Text*>(mapper->GetElement(&velmar::Text::StaticType(), "text")));
  }
  // Makes the view outlive LoadScene, which is what lets step 5 find it again and obliges step 12
  // to destroy it by hand.
  instance->DontDestroyOnLoad();
  CheckApkDownLoad();
}

// Full restart after a local failure: caches and built-in assets are reset as well, whereas step
// 12 only sets the flag and loads the scene. The flag has to be set before LoadScene.
void root::ReLoad() {
  ResLoader::clearAllAssetsOnLoad = true;
  AssetCaching::OnTeardown();
  BuildinAssetManager::Reload();
  velmar::SceneManager::LoadScene(kSceneName);
}

// 8
void root::CheckApkDownLoad() {
  SetProgressLine("请稍候，正在检查更新...");
  // Both ways lead to step 9, at once when skipped, otherwise when the check calls back.
  if (SkipInstallerCheck()) {
    CheckNecessaryAsset();
    return;
  }
  auto check = std::make_shared<ApkDownloader>(std::make_shared<BootInstallerHost>());
  check->CheckDownload(Guarded(this, [](root& r) { r.CheckNecessaryAsset(); }));
}

// 9
void root::CheckNecessaryAsset() {
  ResLoader::LoadConfig(false, Guarded(this, [](root& r, const std::optional<std::string>& e) { r.onGetConfig(e); }),
                        Guarded(this, [](root& r, float p) { r.onUpdateProgress(p); }));
}

void root::onUpdateProgress(float p) { SetProgressLine(ProgressText("请稍候，正在加载更新列表", p)); }

// 10
void root::onGetConfig(const std::optional<std::string>& error) {
  if (!error) {
    OnCheckStart();
    return;
  }
  Log::logWarning("加载更新列表失败：" + *error);
  ShowRetryBox("加载更新列表失败，是否重试", &root::onConfirmCheckNecessaryAsset);
}

// The answer handlers differ only in the step they repeat, which is the one that created the
// failed request, so a retry always starts with a fresh request.
void root::onConfirmCheckNecessaryAsset(bool confirm) { AnswerRetry(confirm, "CheckNecessaryAsset"); }

// 11
void root::OnCheckStart() {
  const auto paths = StartupUiPaths();
  velmar::Ref<DownloadRequest> request = ResLoader::CreateDownloadRequest(AssetPriority::High1, &paths, false);
  // A count of 0 means there is nothing to fetch, so no timer is started and the progress line
  // keeps its last text.
  if (request->maxCount() > 0) {
    updateRequest = request;
    StartUpdateTimer(&root::onUpdateLoadingProgress);
  }
  // Begun even when the count is 0, because the sequence goes on only through OnCheckEnd.
  ResLoader::BeginDownloadRequest(request, Guarded(this, [](root& r, DownloadRequest& q) { r.OnCheckEnd(q); }));
}

void root::onUpdateLoadingProgress() {
  if (updateRequest) SetProgressLine(ProgressText("请稍候，正在加载启动画面", updateRequest->progress()));
}

void root::onConfirmDownload(bool confirm) { AnswerRetry(confirm, "OnCheckStart"); }

// 12
void root::OnCheckEnd(DownloadRequest& request) {
  // Stopped before any branch, so that no tick writes progress while the retry box is open or
  // after the boot has moved on.
  StopUpdateTimer();
  if (const std::optional<std::string>& e = request.error()) {
    Log::logWarning("加载启动画面出错：" + *e);
    ShowRetryBox("加载启动画面失败，是否重试", &root::onConfirmDownload);
    return;
  }
  // Only a pass that fetched nothing reaches the scripts. A successful download of even one file
  // restarts the scene, and the next pass checks again.
  if (request.maxCount() <= 0) {
    CheckScriptUpdate();
    return;
  }
  // The start-up UI changed: boot again with the new one.
  for (std::string_view path : {kLoadingViewPath, kMessageBoxPath}) {
    // Lifts the pin from step 7, so that the old versions need not stay loaded across the restart.
    if (velmar::Ref<Asset> a = ResLoader::LoadAsset(std::string(path))) a->isUnloadAble = true;
  }
  // The view survives scene loads, so if left alone it would be found in step 5 and the new one
  // would never be loaded.
  if (velmar::SceneObject* view = velmar::SceneObject::Find(kLoadingViewName)) velmar::SceneObject::Destroy(view);
  loadingText = nullptr;
  ResLoader::clearAllAssetsOnLoad = true;
  velmar::SceneManager::LoadScene(kSceneName);
}

// 13
void root::CheckScriptUpdate() {
  const std::vector<std::string> prefixes{std::string(kScriptFolder)};
  // Kept in a member because step 14 loads exactly the bundles that are checked and downloaded
  // here.
  tsbyteList = ResLoader::GetAssetBundleNameList(&prefixes);
  std::vector<std::optional<std::string>> list;
  // A missing list becomes an empty request rather than a failure.
  if (tsbyteList) list.assign(tsbyteList->begin(), tsbyteList->end());
  velmar::Ref<DownloadRequest> request = ResLoader::CreateDownloadRequest(AssetPriority::High1, &list, false);
  if (request->maxCount() > 0) {
    updateRequest = request;
    StartUpdateTimer(&root::onUpdateTSProgress);
  }
  ResLoader::BeginDownloadRequest(request, Guarded(this, [](root& r, DownloadRequest& q) { r.LoadScript(q); }));
}

void root::onUpdateTSProgress() {
  if (updateRequest) SetProgressLine(ProgressText("请稍候，正在加载启动文件", updateRequest->progress()));
}

// 14
void root::LoadScript(DownloadRequest& request) {
  StopUpdateTimer();
  if (const std::optional<std::string>& e = request.error()) {
    Log::logWarning("加载启动文件出错：" + *e);
    ShowRetryBox("加载启动文件失败，是否重试", &root::onConformScript);
    return;
  }
  std::vector<std::optional<std::string>> list;
  if (tsbyteList) list.assign(tsbyteList->begin(), tsbyteList->end());
  // Released after its last use. The error path above leaves it alone, since a retry goes back to
  // step 13, which builds it again.
  tsbyteList.reset();
  velmar::Ref<AssetRequest> load = ResLoader::CreateAssetsRequest(AssetPriority::High1, &list);
  ResLoader::BeginAssetRequest(load, Guarded(this, [](root& r, AssetRequest& q) { r.onLoadScript(q); }));
}

void root::onConformScript(bool confirm) { AnswerRetry(confirm, "CheckScriptUpdate"); }

// 15
void root::onLoadScript(AssetRequest& request) {
  // The files are already fetched at this point, so there is no retry question: the boot ends
  // through onBootStopped.
  if (const std::optional<std::string>& e = request.error()) {
    Log::logWarning("加载tsbytes出错：" + *e);
    if (onBootStopped) onBootStopped();
    return;
  }
  // The hook runs only when StartScripts returns false; on true the sequence is finished.
  if (!StartScripts() && onBootStopped) onBootStopped();
}

// onAnswer is called on the component only if it still exists when the player answers, so an
// answer after a scene reload does nothing.
void root::ShowRetryBox(std::string_view question, void (root::*onAnswer)(bool)) {
  try {
    FixedMessageBox::Show(std::string(question), Guarded(this, [onAnswer](root& r, bool yes) { (r.*onAnswer)(yes); }));
  } catch (const std::exception& e) {
    // The box is pinned from step 7 on, so this is a broken start-up UI: say so
    // rather than leave the player at a boot that waits for nothing.
    velmar::Log::Exception(DescribeFailure(e), this);
  }
}

void root::AnswerRetry(bool confirm, std::string_view step) {
  if (!confirm) {
    velmar::Application::Quit();
    return;
  }
  // Delayed rather than called directly, so the box's callback has returned before the step runs
  // and possibly opens another box.
  Invoke(step, kRetrySeconds);
}

void root::StartUpdateTimer(void (root::*tick)()) {
  updateTimer = velmar::MakeRef<Timer>("", kProgressMs, 0, Guarded(this, [tick](root& r, Timer&) { (r.*tick)(); }));
}

// Also called when no timer was started. Clearing updateRequest releases the finished request and
// turns a late tick into a no-op.
void root::StopUpdateTimer() {
  if (updateTimer) updateTimer->Stop();
  updateTimer = nullptr;
  updateRequest = nullptr;
}

}  // namespace game
