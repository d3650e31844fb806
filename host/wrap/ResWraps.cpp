// The resource system in module Game: ResLoader, Asset, the request classes,
// RangeLoader and the AssetPriority enumeration.
#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "host/res/Asset.h"
#include "host/res/AssetRequest.h"
#include "host/res/DownloadRequest.h"
#include "host/res/RangeLoader.h"
#include "host/res/RequestBase.h"
#include "host/res/ResLoader.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

// Exposes the resource classes to scripts as module Game. Each Register function builds a ClassDef
// chain that ties script names to host members, directly or through the small adapter functions in
// the unnamed namespace, and closes it with Register(ctx). Arguments come off the script stack
// through Marshal, and the adapters then settle null paths, null objects and plain-number
// priorities before ResLoader is called. A script gets a request from one of the Create functions
// and hands it to the Begin function of the same kind. The loader's switches are static, so a
// script that writes one changes it for the whole host.
MORLUNE_DONOT_WRAP(game::Asset, "isUnloadAble", "operatingRequests", "linkedAssetList", "linkedAssetBundleList",
                   "bundle", "ResetCollect", "OnLoad", "MarkLoaded", "Collect", "Unload", "info", "unloadAble",
                   "isDependencyReady")
MORLUNE_DONOT_WRAP(game::AssetRequest, "requestList", "allRequestListCopy", "xferList", "BeginLoad", "EndLoad",
                   "SetMainAsset", "AddNewRequest", "LoadNextBegin", "LoadNextOver", "Dispose", "hasCallback")
MORLUNE_DONOT_WRAP(game::DownloadRequest, "requestList", "_currentLoadXfer", "BeginLoad", "EndLoad", "AddNewRequest",
                   "LoadNextBegin", "LoadNextOver", "Dispose", "hasCallback")
MORLUNE_DONOT_WRAP(game::RequestBase, "noAssetError", "Dispose")
MORLUNE_DONOT_WRAP(game::ResLoader, "GetNewPathExt", "LoadConfig")

namespace game {

/// A script function given to RangeLoader.Add: the host callback, and the
/// function object itself as the identity its key is made from.
template <>
struct Marshal<RangeLoader::Callback> {
  using Stored = RangeLoader::Callback;
  // Both halves come from the same stack slot. Two std::function objects cannot be compared with
  // each other, so the wrapper in invoke could not tell whether two calls passed the same script
  // function; the pointer in identity can.
  static Stored Read(zyn_context* ctx, int i) {
    Stored cb;
    cb.invoke = DelegateBinder::Get<void, bool>(ctx, i);
    // Only a real function yields a pointer. Nil or any other value leaves identity null, so code
    // that builds a key from it has to allow for null.
    cb.identity = Native::isfun(ctx, i) ? Native::getptr(ctx, i) : nullptr;
    return cb;
  }
  // A VarValue fits this parameter only when it is null; one that holds anything else does not
  // match.
  static bool Matches(const VarValue& v) { return v.isNull(); }
  // The script type is borrowed from the plain bool callback, so the extra identity does not show
  // in the signature scripts see.
  static ScriptType Script() { return Marshal<std::function<void(bool)>>::Script(); }
};

/// Lists of bundle paths that are null while there is no catalogue.
template <>
struct Marshal<std::optional<std::vector<std::string>>> {
  using Stored = std::optional<std::vector<std::string>>;
  // Nil has to be tested before the vector's own Read, because that is what keeps "no list" apart
  // from a list with no entries.
  static Stored Read(zyn_context* ctx, int i) {
    if (Native::isnil(ctx, i)) return std::nullopt;
    return Marshal<std::vector<std::string>>::Read(ctx, i);
  }
  // Mirror of Read: an empty optional goes out as null, while a list without entries still goes
  // out as a list. Scripts can therefore tell a missing catalogue from an empty one.
  static void Push(zyn_context* ctx, const Stored& v) {
    if (!v) {
      Native::pushnull(ctx);
      return;
    }
    Marshal<std::vector<std::string>>::Push(ctx, *v);
  }
  // Null is accepted here on top of whatever the plain string list accepts, in step with Read,
  // which also takes both.
  static bool Matches(const VarValue& v) { return v.isNull() || Marshal<std::vector<std::string>>::Matches(v); }
  static ScriptType Script() { return ScriptType::ArrayOf(ScriptType::Of(ScriptType::Kind::String), true); }
};

namespace wrap {

namespace {

// A script-made RequestBase: nothing to load, so it is done at once. It is a RequestBase to the scripts
// (its type is its base's); only the lane has to be chosen, and scripts start at the normal one.
class PlainRequest final : public RequestBase {
 public:
  PlainRequest() noexcept : RequestBase(AssetPriority::Normal1) {}
};
// Returned as a Ref to the base, so the constructor bound in RequestBaseWrap hands out a
// RequestBase and PlainRequest stays private to this namespace.
velmar::Ref<RequestBase> NewPlainRequest() { return velmar::MakeRef<PlainRequest>(); }

using velmar::Ref;
using Paths = std::vector<std::optional<std::string>>;

// Priorities come from scripts as plain numbers; only the twelve lanes exist.
AssetPriority Lane(AssetPriority p) {
  // The check is made on a signed number, so a negative value from a script is seen as negative
  // and not as a huge lane.
  const auto v = static_cast<int32_t>(p);
  // The valid range is half open: with twelve lanes, 0 and 11 pass, while -1 and 12 throw. The
  // Create functions call this before ResLoader is entered, so a bad priority never yields a
  // request.
  if (v < 0 || v >= kAssetPriorityCount)
    throw std::out_of_range("AssetPriority " + std::to_string(v) + " is not one of the " +
                            std::to_string(kAssetPriorityCount) + " lanes");
  return p;
}

// Script arrays of paths: null elements stay null (a bad path), others are their
// text. A null array reads as an empty one, which builds the same empty request.
Paths ToPaths(const std::vector<VarValue>& list) {
  // The result keeps the length and order of the input: "a", null, "b" becomes "a", an empty
  // optional, "b". Dropping the nulls would shift the later paths.
  Paths paths;
  paths.reserve(list.size());
  for (const VarValue& v : list) {
    if (v.isNull()) {
      paths.emplace_back(std::nullopt);
    } else {
      // An element that is not a string is not refused; its ToString text is used as the path.
      paths.emplace_back(v.isString() ? v.asString() : v.ToString());
    }
  }
  return paths;
}

// ---- ResLoader
bool GetIsPublish() { return ResLoader::isPublish; }
// Copied into a std::string so that the value handed to the script owns its characters.
std::string GetConfigName() { return std::string(ResLoader::assetbundlePathConfigName); }
bool GetIsRemote() { return ResLoader::isRemote; }
void SetIsRemote(bool v) { ResLoader::isRemote = v; }
bool GetClearOnLoad() { return ResLoader::clearAllAssetsOnLoad; }
void SetClearOnLoad(bool v) { ResLoader::clearAllAssetsOnLoad = v; }
int32_t GetVersion() { return ResLoader::assetbundleVersion(); }
bool GetIsCleaning() { return ResLoader::isCleaning(); }
// A null path answers false without asking the loader. The test must stand on the left of the &&,
// since *p may not be read when p is empty.
bool Exist(std::optional<std::string> p) { return p && ResLoader::Exist(*p); }
bool IsDownloaded(std::optional<std::string> p) { return p && ResLoader::IsDownloaded(*p); }
void PrintAllAssets() { ResLoader::PrintAllAssets(); }
// The loader receives a pointer to a local list that dies when this function returns, so it must
// copy any paths the request needs later. The same holds for CreateDownloadRequest.
Ref<AssetRequest> CreateAssetsRequest(AssetPriority p, std::vector<VarValue> list) {
  const Paths paths = ToPaths(list);
  return ResLoader::CreateAssetsRequest(Lane(p), &paths);
}
// Unlike Exist, this passes a null path on as an empty optional and leaves the answer to the
// loader.
Ref<AssetRequest> CreateAssetRequest(AssetPriority p, std::optional<std::string> path) {
  return ResLoader::CreateAssetRequest(Lane(p), path);
}
Ref<DownloadRequest> CreateDownloadRequest(AssetPriority p, std::vector<VarValue> list, bool containDownloaded) {
  const Paths paths = ToPaths(list);
  return ResLoader::CreateDownloadRequest(Lane(p), &paths, containDownloaded);
}
// The null test comes first so that a script gets a NullReference naming the request, instead of
// the loader being handed an empty Ref. The bool result is the loader's own.
bool BeginAssetRequest(Ref<AssetRequest> r, AssetRequest::Callback cb) {
  if (!r.Get()) throw NullReference("the request is null");
  return ResLoader::BeginAssetRequest(r, std::move(cb));
}
// Separate from BeginAssetRequest because the request and callback types differ; the null rule is
// the same.
bool BeginDownloadRequest(Ref<DownloadRequest> r, DownloadRequest::Callback cb) {
  if (!r.Get()) throw NullReference("the request is null");
  return ResLoader::BeginDownloadRequest(r, std::move(cb));
}
Ref<Asset> LoadAsset(std::optional<std::string> path) { return ResLoader::LoadAsset(path); }
void LoadTextFromFullUrl(std::string url, ResLoader::TextCallback cb) {
  // The loader instance is checked before anything is moved: the message still needs url, which
  // the next statement gives away.
  if (!ResLoader::handle()) throw std::logic_error("there is no resource loader to fetch " + url);
  ResLoader::LoadTextFromFullUrl(std::move(url), std::move(cb));
}
// Takes a pointer, not a reference, so that null can be reported here. Together with
// ReleaseAssetPath it forms the two overloads of the script's ReleaseAsset.
bool ReleaseAssetObject(Asset* a) {
  if (!a) throw NullReference("the asset is null");
  return ResLoader::ReleaseAsset(*a);
}
bool ReleaseAssetPath(std::optional<std::string> path) { return ResLoader::ReleaseAsset(path); }
void ClearMemoryInternal(bool unloadRes) { ResLoader::ClearMemoryInternal(unloadRes); }
void ClearMemory(float timeDelta, bool triggerGC) { ResLoader::ClearMemory(timeDelta, triggerGC); }
// An empty optional from the loader reaches the script as null through the Marshal specialisation
// above.
std::optional<std::vector<std::string>> AllNames() { return ResLoader::GetAllAssetBundleNameList(); }
// Null prefixes become a null pointer, not an empty list, so the loader can tell the two apart.
// The pointer refers to this function's own parameter and is good only during the call.
std::optional<std::vector<std::string>> NamesWithPrefixes(std::optional<std::vector<std::string>> prefixes) {
  return ResLoader::GetAssetBundleNameList(prefixes ? &*prefixes : nullptr);
}

// ---- Asset
bool GetAutoCollect(Asset& a) { return a.autoCollect; }
void SetAutoCollect(Asset& a, bool v) { a.autoCollect = v; }
// A null type falls back to VelmarObject, the base type, so a script that has no particular type
// in mind can pass null.
Ref<velmar::VelmarObject> LoadSub(Asset& a, std::string key, velmar::Type* type) {
  return a.LoadSubAsset(key, type ? *type : velmar::VelmarObject::StaticType());
}
velmar::SceneObject* LinkedByName(Asset& a, std::optional<std::string> name) { return a.GetLinkedSceneObject(name); }

// ---- requests
int32_t Priority(RequestBase& r) { return static_cast<int32_t>(r.priority()); }
// The optional lets a missing error text travel as null instead of as an empty string.
std::optional<std::string> Error(RequestBase& r) { return r.error(); }
// Sizes go out as double, which holds whole numbers exactly up to 2^53 (9007199254740992), far
// beyond what a 32-bit integer could carry.
double LoadSize(RequestBase& r) { return static_cast<double>(r.loadSize()); }
double MaxSize(RequestBase& r) { return static_cast<double>(r.maxSize()); }
Ref<Asset> MainAsset(AssetRequest& r) { return r.mainAsset(); }
AssetRequest::Callback GetAssetCallback(AssetRequest& r) { return r.callback; }
// Assignment replaces the callback that was there; a request holds one callback, not a list.
void SetAssetCallback(AssetRequest& r, AssetRequest::Callback cb) { r.callback = std::move(cb); }
DownloadRequest::Callback GetDownloadCallback(DownloadRequest& r) { return r.callback; }
void SetDownloadCallback(DownloadRequest& r, DownloadRequest::Callback cb) { r.callback = std::move(cb); }
bool ContainDownloaded(DownloadRequest& r) { return r.containDownloaded; }

// ---- RangeLoader
int32_t GetFrame(RangeLoader& l) { return l.frame; }
void SetFrame(RangeLoader& l, int32_t v) { l.frame = v; }
// Gives out the bare pointer without passing on ownership; the loader's Ref stays as it is.
velmar::Transform* GetListener(RangeLoader& l) { return l.listener.Get(); }
// The bare pointer is wrapped in a new Ref, which takes the place of the former listener. Passing
// null leaves the loader with an empty Ref.
void SetListener(RangeLoader& l, velmar::Transform* t) { l.listener = Ref<velmar::Transform>(t); }

}  // namespace

// A static property given one function can only be read, as with isPublish; one given a getter and
// a setter can also be written, as with isRemote. ReleaseAsset lists two functions under one name,
// the asset form before the path form.
void ResLoaderWrap::Register(zyn_context* ctx) {
  ClassDef<ResLoader>("Game", "ResLoader", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<ResLoader>>()
      .static_property<&GetIsPublish>("isPublish")
      .static_property<&GetConfigName>("assetbundlePathConfigName")
      .static_property<&GetIsRemote, &SetIsRemote>("isRemote")
      .static_property<&GetClearOnLoad, &SetClearOnLoad>("clearAllAssetsOnLoad")
      .static_property<&GetVersion>("assetbundleVersion")
      .static_property<&GetIsCleaning>("isCleaning")
      .static_method<&Exist>("Exist")
      .static_method<&IsDownloaded>("IsDownloaded")
      .static_method<&PrintAllAssets>("PrintAllAssets")
      .static_method<&CreateAssetsRequest>("CreateAssetsRequest")
      .static_method<&CreateDownloadRequest>("CreateDownloadRequest")
      .static_method<&CreateAssetRequest>("CreateAssetRequest")
      .static_method<&BeginAssetRequest>("BeginAssetRequest")
      .static_method<&BeginDownloadRequest>("BeginDownloadRequest")
      .static_method<&LoadAsset>("LoadAsset")
      .static_method<&LoadTextFromFullUrl>("LoadTextFromFullUrl")
      .static_method<&ReleaseAssetObject, &ReleaseAssetPath>("ReleaseAsset")
      .static_method<&ClearMemoryInternal>("ClearMemoryInternal")
      .static_method<&ClearMemory>("ClearMemory")
      .static_method<&AllNames>("GetAllAssetBundleNameList")
      .static_method<&NamesWithPrefixes>("GetAssetBundleNameList")
      .Register(ctx);
}

namespace {
// The text forms: "path:" + path of an asset; the bundle paths of a request, each followed by a space
// (virtual, so the request's own class decides).
std::string AssetText(Asset& a) { return a.ToString(); }
// Takes the base class, so one registration on RequestBase is enough: the asset and download
// request classes name it as their base and register no text form themselves.
std::string RequestText(RequestBase& r) { return r.ToString(); }
}  // namespace

// No constructor is bound, so scripts receive assets from calls such as LoadAsset or from a
// request's mainAsset. Only autoCollect can be written; the loaded content is read-only.
// LoadSubAsset and GetLinkedSceneObject go through adapters, the other methods straight to Asset.
void AssetWrap::Register(zyn_context* ctx) {
  ClassDef<Asset>("Game", "Asset")
      .text_form<&AssetText>()
      .property<&GetAutoCollect, &SetAutoCollect>("autoCollect")
      .readonly<&Asset::path>("path")
      .readonly<&Asset::source>("source")
      .readonly<&Asset::loaded>("loaded")
      .readonly<&Asset::bytes>("bytes")
      .readonly<&Asset::material>("material")
      .readonly<&Asset::shader>("shader")
      .readonly<&Asset::texture>("texture")
      .readonly<&Asset::audioClip>("audioClip")
      .readonly<&Asset::textAsset>("textAsset")
      .readonly<&Asset::sceneObject>("sceneObject")
      .readonly<&Asset::CollectTime>("CollectTime")
      .method<&Asset::Load>("Load")
      .method<&LoadSub>("LoadSubAsset")
      .method<&Asset::Instantiate>("Instantiate")
      .method<&Asset::AddLinkObject>("AddLinkObject")
      .method<&Asset::RemoveLinkObject>("RemoveLinkObject")
      .method<&Asset::DestroyLinkedSceneObject>("DestroyLinkedSceneObject")
      .method<&LinkedByName>("GetLinkedSceneObject")
      .method<&Asset::ReleaseImmediate>("ReleaseImmediate")
      .Register(ctx);
}

// Progress, sizes and state are all read-only; Abort is the one call by which a script acts on a
// request through this class.
void RequestBaseWrap::Register(zyn_context* ctx) {
  ClassDef<RequestBase>("Game", "RequestBase")
      .constructor<&NewPlainRequest>()
      .readonly<&Priority>("priority")
      .readonly<&RequestBase::loadCount>("loadCount")
      .readonly<&Error>("error")
      .readonly<&MaxSize>("maxSize")
      .readonly<&RequestBase::isLoading>("isLoading")
      .readonly<&RequestBase::maxCount>("maxCount")
      .readonly<&LoadSize>("loadSize")
      .readonly<&RequestBase::isDone>("isDone")
      .readonly<&RequestBase::progress>("progress")
      .method<&RequestBase::Abort>("Abort")
      .text_form<&RequestText>()
      .Register(ctx);
}

// There is no constructor here: a script gets an AssetRequest from CreateAssetRequest or
// CreateAssetsRequest, where the lane is checked. Members such as progress and Abort are
// registered on RequestBase alone.
void AssetRequestWrap::Register(zyn_context* ctx) {
  ClassDef<AssetRequest>("Game", "AssetRequest", "RequestBase")
      .property<&GetAssetCallback, &SetAssetCallback>("callback")
      .readonly<&MainAsset>("mainAsset")
      .readonly<&AssetRequest::hasDownloadAsset>("hasDownloadAsset")
      .readonly<&AssetRequest::multiLoad>("multiLoad")
      .Register(ctx);
}

// Built like the AssetRequest wrapper, with CreateDownloadRequest as the source. The
// containDownloaded flag is given at creation and is read-only afterwards.
void DownloadRequestWrap::Register(zyn_context* ctx) {
  ClassDef<DownloadRequest>("Game", "DownloadRequest", "RequestBase")
      .property<&GetDownloadCallback, &SetDownloadCallback>("callback")
      .readonly<&ContainDownloaded>("containDownloaded")
      .Register(ctx);
}

// The function passed to Add is read by the Callback specialisation of Marshal, which records its
// identity next to the callable.
void RangeLoaderWrap::Register(zyn_context* ctx) {
  ClassDef<RangeLoader>("Game", "RangeLoader", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<RangeLoader>>()
      .property<&GetFrame, &SetFrame>("frame")
      .property<&GetListener, &SetListener>("listener")
      .readonly<&RangeLoader::count>("count")
      .method<&RangeLoader::Add>("Add")
      .method<&RangeLoader::Remove>("Remove")
      .method<&RangeLoader::Clear>("Clear")
      .method<&RangeLoader::GetInRangeList>("GetInRangeList")
      .Register(ctx);
}

// The numbers run from 0 to 11 without a gap and must agree with the range check in Lane: High3 is
// 11 and passes, 12 would throw. A new lane needs an entry here and a matching
// kAssetPriorityCount.
void AssetPriorityEnum(zyn_context* ctx) {
  RegisteEnum<AssetPriority>(ctx, "AssetPriority",
                             {{"Low1", 0},
                              {"Low2", 1},
                              {"Low3", 2},
                              {"BelowNormal1", 3},
                              {"BelowNormal2", 4},
                              {"BelowNormal3", 5},
                              {"Normal1", 6},
                              {"Normal2", 7},
                              {"Normal3", 8},
                              {"High1", 9},
                              {"High2", 10},
                              {"High3", 11}});
}

}  // namespace wrap
}  // namespace game
