// Game.ByteArray: the binary reader/writer for scripts, built over script byte
// arrays. A bound host byte array is used in place, so what a script writes into
// the ByteArray is in its own array too; a plain script array is copied into a new one.
#include "host/base/ByteArray.h"
#include "host/script/HostArray.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

// Streams are host-only: scripts have no stream objects to pass.
MORLUNE_DONOT_WRAP(game::ByteArray, "ByteArray(Stream, Stream)")

namespace game::wrap {

namespace {

using velmar::Ref;

Ref<ByteArray> NewByteArray(Ref<ByteArrayObject> readBytes, Ref<ByteArrayObject> writeBytes) {
  const ByteArray::Bytes* read = readBytes.Get() ? &readBytes->data : nullptr;
  ByteArray::Bytes* write = writeBytes.Get() ? &writeBytes->data : nullptr;
  return velmar::MakeRef<ByteArray>(read, write, Ref<velmar::VelmarObject>(readBytes.Get()),
                                    Ref<velmar::VelmarObject>(writeBytes.Get()));
}

bool IsLittleEndian(ByteArray&) { return ByteArray::IsLittleEndian(); }
int64_t ReadPositionGet(ByteArray& b) { return b.ReadPosition(); }
void ReadPositionSet(ByteArray& b, int64_t p) { b.SetReadPosition(p); }

}  // namespace

void ByteArrayWrap::Register(zyn_context* ctx) {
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
      .method<&ByteArray::WriteString>("WriteString")
      .method<&ByteArray::WriteVector2>("WriteVector2")
      .method<&ByteArray::WriteVector3>("WriteVector3")
      .method<&ByteArray::WriteVector4>("WriteVector4")
      .method<&ByteArray::WriteColor>("WriteColor")
      .method<&ByteArray::GetWriteBytes>("GetWriteBytes")
      .method<&ByteArray::Dispose>("Dispose")
      .Register(ctx);
}

}  // namespace game::wrap
