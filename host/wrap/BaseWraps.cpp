// Wrappers of the host services (host/base): binary buffer, configuration, logging, value register,
// kept-alive objects, editor helpers.
#include "engine/scene/SceneObject.h"
#include "host/base/BugReport.h"
#include "host/base/ByteArray.h"
#include "host/base/Config.h"
#include "host/base/DonotDestroyManager.h"
#include "host/base/EditorUtility.h"
#include "host/base/Log.h"
#include "host/base/MemValueRegister.h"
#include "host/base/Profiler.h"
#include "host/script/HostArray.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

namespace {

// Static host services have no instance to bind, so each gets a tag class here that serves as the
// type argument of its ClassDef below. Free functions in this namespace adapt script arguments and
// results to the host calls, and the Register methods list them under their script names.
// ByteArray and Profiler, further down, are bound as real types with instance methods instead. A
// new static service needs a tag here, its adapters, and a Register method.
MORLUNE_STATIC_CLASS(EditorUtilityClass, "EditorUtility")
MORLUNE_STATIC_CLASS(BuildDefinesClass, "BuildDefines")
MORLUNE_STATIC_CLASS(DonotDestroyManagerClass, "DonotDestroyManager")
MORLUNE_STATIC_CLASS(ConfigClass, "Config")
MORLUNE_STATIC_CLASS(LogClass, "Log")
MORLUNE_STATIC_CLASS(MemValueRegisterClass, "MemValueRegister")

// ---- EditorUtility
std::optional<std::string> GetMoldPath(velmar::VelmarObject* o) { return EditorUtility::GetMoldPath(o); }
// Both pointers go on in the order received and without a null check here, so null handling rests
// with EditorUtility. The object it returns becomes the script's result.
velmar::VelmarObject* ConnectSceneObjectToMold(velmar::VelmarObject* o, velmar::VelmarObject* a) {
  return EditorUtility::ConnectSceneObjectToMold(o, a);
}
void WriteAllText(std::string p, std::string t) { EditorUtility::WriteAllText(p, t); }
// The optional result lets a script tell "no text" from an empty file's text, which a plain string
// could not do.
std::optional<std::string> ReadAllText(std::string p) { return EditorUtility::ReadAllText(p); }

// ---- BuildDefines, Config
std::string Defines() { return BuildDefines::defines; }

// ---- Log: scripts pass any value; its text is logged.
void LogInfo(VarValue m) { Log::log(m.ToString()); }
void LogWarning(VarValue m) { Log::logWarning(m.ToString()); }
void LogError1(VarValue m) { Log::logError(m.ToString()); }
// Shares the script name logError with LogError1. The two differ in argument count: logError(m)
// fits LogError1, logError(m, obj) fits this one and passes obj on as the context.
void LogError2(VarValue m, velmar::VelmarObject* context) { Log::logError(m.ToString(), context); }
// Unlike its neighbours, this returns the text to the script instead of logging it.
std::string AppendVerInfo(VarValue m) { return Log::appendVerInfo(m.ToString()); }

// ---- DonotDestroyManager
void DdmAdd(velmar::SceneObject* go) { DonotDestroyManager::Add(go); }
void DdmRemove(velmar::SceneObject* go) { DonotDestroyManager::Remove(go); }
void DdmClear() { DonotDestroyManager::Clear(); }
void DdmLog() { DonotDestroyManager::Log(); }

// ---- ByteArray: a null string writes the count 0, as the empty one does.
void BaWriteString(ByteArray& b, std::optional<std::string> text) { b.WriteString(text ? *text : std::string_view()); }

// ---- MemValueRegister
std::string MvrGetString(std::string k) { return MemValueRegister::GetString(k); }
// The getters add no default and no check for a missing key: whatever MemValueRegister returns
// reaches the script unchanged.
int32_t MvrGetInt(std::string k) { return MemValueRegister::GetInt(k); }
bool MvrGetBool(std::string k) { return MemValueRegister::GetBool(k); }
void MvrRegString(std::string k, std::string v) { MemValueRegister::RegString(k, v); }
// Takes the same 32-bit type that MvrGetInt returns, so a value is not narrowed between storing
// and reading at this layer. Widen both together or neither.
void MvrRegInt(std::string k, int32_t v) { MemValueRegister::RegInt(k, v); }
void MvrRegBool(std::string k, bool v) { MemValueRegister::RegBool(k, v); }

}  // namespace

void EditorUtilityWrap::Register(zyn_context* ctx) {
  // The context is passed only to the closing Register(ctx). The calls before it just build up the
  // definition, so a chain without that last call would never reach ctx.
  ClassDef<EditorUtilityClass>("Game", "EditorUtility")
      .constructor<&New<EditorUtilityClass>>()
      .static_method<&GetMoldPath>("GetMoldPath")
      .static_method<&ConnectSceneObjectToMold>("ConnectSceneObjectToMold")
      .static_method<&WriteAllText>("WriteAllText")
      .static_method<&ReadAllText>("ReadAllText")
      .Register(ctx);
}

// Defines is given as a getter with no setter, so scripts can read the value but not assign it.
// Each read calls Defines, which returns a fresh string.
void BuildDefinesWrap::Register(zyn_context* ctx) {
  ClassDef<BuildDefinesClass>("Game", "BuildDefines")
      .constructor<&New<BuildDefinesClass>>()
      .static_property<&Defines>("defines")
      .Register(ctx);
}

void DonotDestroyManagerWrap::Register(zyn_context* ctx) {
  // No constructor is listed, unlike for the other static service classes here; scripts use only
  // the four static functions.
  ClassDef<DonotDestroyManagerClass>("Game", "DonotDestroyManager")
      .static_method<&DdmAdd>("Add")
      .static_method<&DdmRemove>("Remove")
      .static_method<&DdmClear>("Clear")
      .static_method<&DdmLog>("Log")
      .Register(ctx);
}

// Each property names one Config member and no second, setter argument. Making one writable takes
// a second argument, as svnver in LogWrap has.
void ConfigWrap::Register(zyn_context* ctx) {
  ClassDef<ConfigClass>("Game", "Config")
      .constructor<&New<ConfigClass>>()
      .static_property<&Config::remoteResUrl>("remoteResUrl")
      .static_property<&Config::plat>("plat")
      .static_property<&Config::gameid>("gameid")
      .static_property<&Config::productName>("productName")
      .static_property<&Config::bundleId>("bundleId")
      .static_property<&Config::apkpath>("apkpath")
      .Register(ctx);
}

void LogWrap::Register(zyn_context* ctx) {
  // svnver is named twice, once for reading and once for writing, which makes it the one static
  // property here that scripts can assign.
  ClassDef<LogClass>("Game", "Log")
      .constructor<&New<LogClass>>()
      .static_property<&Log::svnver, &Log::svnver>("svnver")
      .static_method<&LogInfo>("log")
      .static_method<&LogWarning>("logWarning")
      .static_method<&LogError1, &LogError2>("logError")
      .static_method<&AppendVerInfo>("appendVerInfo")
      .Register(ctx);
}

void MemValueRegisterWrap::Register(zyn_context* ctx) {
  ClassDef<MemValueRegisterClass>("Game", "MemValueRegister")
      .constructor<&New<MemValueRegisterClass>>()
      .static_method<&MvrGetString>("GetString")
      .static_method<&MvrGetInt>("GetInt")
      .static_method<&MvrGetBool>("GetBool")
      .static_method<&MvrRegString>("RegString")
      .static_method<&MvrRegInt>("RegInt")
      .static_method<&MvrRegBool>("RegBool")
      .Register(ctx);
}

}  // namespace game::wrap

// Streams are host-only: scripts have no stream objects to pass.
MORLUNE_DONOT_WRAP(game::ByteArray, "ByteArray(Stream, Stream)")

namespace game::wrap {

namespace {

using velmar::Ref;

// Either array may be null: with (bytes, null), read points at bytes->data, write is nullptr and
// the second owner is an empty Ref. The raw pointers keep nothing alive, so the array objects are
// passed along as Refs too; without them the storage could go away while the ByteArray still
// points into it.
Ref<ByteArray> NewByteArray(Ref<ByteArrayObject> readBytes, Ref<ByteArrayObject> writeBytes) {
  const ByteArray::Bytes* read = readBytes.Get() ? &readBytes->data : nullptr;
  // Points at the array object's own data member, not a copy, so what is written lands in the
  // array the script passed in. Not const, unlike the read side.
  ByteArray::Bytes* write = writeBytes.Get() ? &writeBytes->data : nullptr;
  return velmar::MakeRef<ByteArray>(read, write, Ref<velmar::VelmarObject>(readBytes.Get()),
                                    Ref<velmar::VelmarObject>(writeBytes.Get()));
}

// The host function is static, but the binding reads this as a property of an object, hence the
// unused parameter. The answer does not depend on the instance, unlike the assignable
// useLittleEndian field.
bool IsLittleEndian(ByteArray&) { return ByteArray::IsLittleEndian(); }
int64_t ReadPositionGet(ByteArray& b) { return b.ReadPosition(); }
// Passes the position on as given, negative or past the end included; any range check is up to
// SetReadPosition.
void ReadPositionSet(ByteArray& b, int64_t p) { b.SetReadPosition(p); }

}  // namespace

void ByteArrayWrap::Register(zyn_context* ctx) {
  // Members bind directly where their signatures suit scripts. Free functions stand in for the
  // rest: IsLittleEndian, ReadPosition, and WriteString, which must accept null.
  ClassDef<ByteArray>("Game", "ByteArray")
      .constructor<&NewByteArray>()
      .readonly<&IsLittleEndian>("IsLittleEndian")
      .field<&ByteArray::useLittleEndian>("useLittleEndian")
      .readonly<&ByteArray::ReadLength>("ReadLength")
      .property<&ReadPositionGet, &ReadPositionSet>("ReadPosition")
      .method<&ByteArray::ReadBoolean>("ReadBoolean")
      .method<&ByteArray::ReadByte>("ReadByte")
      .method<&ByteArray::ReadInt16>("ReadInt16")
      .method<&ByteArray::ReadInt32>("ReadInt32")
      .method<&ByteArray::ReadInt64>("ReadInt64")
      .method<&ByteArray::ReadSingle>("ReadSingle")
      .method<&ByteArray::ReadDouble>("ReadDouble")
      .method<&ByteArray::ReadBytes>("ReadBytes")
      .method<&ByteArray::ReadString>("ReadString")
      .method<&ByteArray::ReadVector2>("ReadVector2")
      .method<&ByteArray::ReadVector3>("ReadVector3")
      .method<&ByteArray::ReadVector4>("ReadVector4")
      .method<&ByteArray::ReadColor>("ReadColor")
      .method<&ByteArray::WriteBoolean>("WriteBoolean")
      .method<&ByteArray::WriteByte>("WriteByte")
      .method<&ByteArray::WriteInt16>("WriteInt16")
      .method<&ByteArray::WriteInt32>("WriteInt32")
      .method<&ByteArray::WriteInt64>("WriteInt64")
      .method<&ByteArray::WriteSingle>("WriteSingle")
      .method<&ByteArray::WriteDouble>("WriteDouble")
      .method<&ByteArray::WriteBytes>("WriteBytes")
      .method<&BaWriteString>("WriteString")
      .method<&ByteArray::WriteVector2>("WriteVector2")
      .method<&ByteArray::WriteVector3>("WriteVector3")
      .method<&ByteArray::WriteVector4>("WriteVector4")
      .method<&ByteArray::WriteColor>("WriteColor")
      .method<&ByteArray::GetWriteBytes>("GetWriteBytes")
      .method<&ByteArray::Dispose>("Dispose")
      .Register(ctx);
}

}  // namespace game::wrap

// The profiler: scripts reach the one instance and open and close sections; the dump, the reset and the
// level belong to the console.
MORLUNE_DONOT_WRAP(game::Profiler, "Dump", "Reset", "SetLevel")

namespace game::wrap {

namespace {
// nodeName is destroyed when this call returns, so whatever Push keeps of it has to be a copy, not
// a view.
void ProfilerPush(Profiler& p, std::string nodeName) { p.Push(nodeName); }
}  // namespace

void ProfilerWrap::Register(zyn_context* ctx) {
  // With no constructor listed, scripts start from Ins, as in Profiler.Ins.Push("load") followed
  // later by Profiler.Ins.Pop(). Nothing in this binding closes a section for them.
  ClassDef<Profiler>("Game", "Profiler")
      .static_property<&Profiler::Ins>("Ins")
      .method<&ProfilerPush>("Push")
      .method<&Profiler::Pop>("Pop")
      .Register(ctx);
}

}  // namespace game::wrap
