// Game.ByteArray from scripts: every value kind both ways, byte orders, the
// refused long string, positions, fixed-size buffers and host byte arrays.
var t = require('./assert');
var ByteArray = Game.ByteArray;
var AH = Game.ArrayHelper;

function zeros(n) {
  var a = [];
  for (var i = 0; i < n; i++) a.push(0);
  return a;
}
function toList(hostArray) {
  var out = [];
  for (var i = 0; i < AH.GetArrayLength(hostArray); i++) out.push(AH.GetArrayValue(hostArray, i));
  return out.join(',');
}
function written(littleEndian, write) {
  var b = new ByteArray(null, zeros(64));
  b.useLittleEndian = littleEndian;
  write(b);
  return toList(b.GetWriteBytes());
}

// Defaults.
var fresh = new ByteArray(null, null);
t.eq(fresh.useLittleEndian, false, 'integers are big-endian by default');
t.eq(fresh.IsLittleEndian, true, 'the machine is little-endian');
t.eq(fresh.ReadLength, 0, 'ReadLength without a reader');
t.eq(fresh.ReadPosition, 0, 'ReadPosition without a reader');
fresh.ReadPosition = 3;
t.eq(fresh.ReadPosition, 0, 'setting ReadPosition without a reader does nothing');

// Byte orders: integers follow useLittleEndian, floats never do.
[
  ['Int32', function (b) { b.WriteInt32(1); }, '0,0,0,1', '1,0,0,0'],
  ['Int16', function (b) { b.WriteInt16(0x0102); }, '1,2', '2,1'],
  ['Int64', function (b) { b.WriteInt64(0x010203040506); }, '0,0,1,2,3,4,5,6', '6,5,4,3,2,1,0,0'],
  ['Int32 -2', function (b) { b.WriteInt32(-2); }, '255,255,255,254', '254,255,255,255'],
  ['Single', function (b) { b.WriteSingle(1.0); }, '0,0,128,63', '0,0,128,63'],
  ['Double', function (b) { b.WriteDouble(1.0); }, '0,0,0,0,0,0,240,63', '0,0,0,0,0,0,240,63'],
  ['Vector2', function (b) { b.WriteVector2(new VelmarEngine.Vector2(1, 1)); }, '0,0,128,63,0,0,128,63',
   '0,0,128,63,0,0,128,63'],
  ['String', function (b) { b.WriteString('ab'); }, '0,2,97,98', '2,0,97,98'],
  ['Boolean', function (b) { b.WriteBoolean(true); b.WriteBoolean(false); }, '1,0', '1,0'],
].forEach(function (c) {
  t.eq(written(false, c[1]), c[2], c[0] + ' big-endian');
  t.eq(written(true, c[1]), c[3], c[0] + ' little-endian');
});

// Every kind round-trips in both byte orders.
[false, true].forEach(function (le) {
  var w = new ByteArray(null, zeros(200));
  w.useLittleEndian = le;
  w.WriteBoolean(true);
  w.WriteByte(200);
  w.WriteInt16(-12345);
  w.WriteInt32(-123456789);
  w.WriteInt64(-1099511627776);
  w.WriteSingle(1.5);
  w.WriteDouble(Math.PI);
  w.WriteBytes([9, 8, 7]);
  w.WriteString('天下 ok');
  w.WriteVector2(new VelmarEngine.Vector2(1.25, -2));
  w.WriteVector3(new VelmarEngine.Vector3(1, 2, 3));
  w.WriteVector4(new VelmarEngine.Vector4(4, 5, 6, 7));
  w.WriteColor(new VelmarEngine.Color(0.25, 0.5, 0.75, 1));
  var bytes = w.GetWriteBytes();
  var r = new ByteArray(bytes, null);
  r.useLittleEndian = le;
  var tag = le ? ' (little-endian)' : ' (big-endian)';
  t.eq(r.ReadLength, AH.GetArrayLength(bytes), 'ReadLength is the source length' + tag);
  t.eq(r.ReadBoolean(), true, 'Boolean' + tag);
  t.eq(r.ReadByte(), 200, 'Byte' + tag);
  t.eq(r.ReadInt16(), -12345, 'Int16' + tag);
  t.eq(r.ReadInt32(), -123456789, 'Int32' + tag);
  t.eq(r.ReadInt64(), -1099511627776, 'Int64' + tag);
  t.eq(r.ReadSingle(), 1.5, 'Single' + tag);
  t.eq(r.ReadDouble(), Math.PI, 'Double' + tag);
  t.eq(toList(r.ReadBytes(3)), '9,8,7', 'Bytes' + tag);
  t.eq(r.ReadString(), '天下 ok', 'String' + tag);
  var v2 = r.ReadVector2();
  t.ok(v2.x === 1.25 && v2.y === -2, 'Vector2' + tag);
  var v3 = r.ReadVector3();
  t.ok(v3.x === 1 && v3.y === 2 && v3.z === 3, 'Vector3' + tag);
  var v4 = r.ReadVector4();
  t.ok(v4.x === 4 && v4.y === 5 && v4.z === 6 && v4.w === 7, 'Vector4' + tag);
  var c = r.ReadColor();
  t.ok(c.r === 0.25 && c.g === 0.5 && c.b === 0.75 && c.a === 1, 'Color' + tag);
  t.eq(r.ReadPosition, r.ReadLength, 'everything was read' + tag);
  t.throws(function () { r.ReadByte(); }, 'throw', 'reading past the end' + tag);
});

// Strings: empty and null both write the count 0 and read back as null.
t.eq(written(false, function (b) { b.WriteString(''); b.WriteString(null); }), '0,0,0,0', 'empty and null strings');
var nulls = new ByteArray([0, 0], null);
t.eq(nulls.ReadString(), null, 'count 0 reads as null');
var shortText = new ByteArray([0, 9, 104, 105], null);
t.eq(shortText.ReadString(), 'hi', 'a count beyond the source gives the shorter text');

// A string longer than a 16-bit signed count is refused, and nothing of it is written.
var longest = new Array(32768).join('a');  // 32767 bytes
var big = new ByteArray(null, zeros(32769 + 8));
big.WriteString(longest);
t.eq(AH.GetArrayLength(big.GetWriteBytes()), 32769, 'the longest string fits');
var back = new ByteArray(big.GetWriteBytes(), null);
t.eq(back.ReadString().length, 32767, 'and reads back whole');
var tooLong = new ByteArray(null, zeros(40000));
t.throws(function () { tooLong.WriteString(longest + 'a'); }, 'throw', 'a 32768-byte string');
t.eq(AH.GetArrayLength(tooLong.GetWriteBytes()), 0, 'the refused string wrote nothing');
var wide = new Array(10924).join('字');  // 10923 characters of 3 bytes: 32769 bytes
t.throws(function () { tooLong.WriteString(wide); }, 'throw', 'the limit counts UTF-8 bytes');

// The write buffer has a fixed size: a value that does not fit fails whole.
var five = new ByteArray(null, zeros(100));
five.WriteInt32(7);
five.WriteByte(1);
t.eq(AH.GetArrayLength(five.GetWriteBytes()), 5, 'GetWriteBytes holds exactly what was written');
var small = new ByteArray(null, zeros(3));
small.WriteInt16(1);
t.throws(function () { small.WriteInt16(2); }, 'throw', 'a write past the buffer');
t.eq(toList(small.GetWriteBytes()), '0,1', 'what was written before stays');

// Positions.
var src = new ByteArray([1, 2, 3, 4, 5, 6], null);
t.eq(src.ReadLength, 6, 'ReadLength');
src.ReadPosition = 4;
t.eq(src.ReadPosition, 4, 'ReadPosition moved');
t.eq(src.ReadByte(), 5, 'reading from the new position');
t.eq(AH.GetArrayLength(src.ReadBytes(10)), 1, 'ReadBytes returns fewer when the source ends');
t.throws(function () { src.ReadPosition = -1; }, 'throw', 'a negative position');

// Missing sides, and Dispose.
t.throws(function () { new ByteArray(null, zeros(4)).ReadByte(); }, 'throw', 'reading without a reader');
t.throws(function () { new ByteArray([1], null).WriteByte(1); }, 'throw', 'writing without a writer');
var gone = new ByteArray([1, 2], zeros(2));
gone.Dispose();
t.throws(function () { gone.ReadByte(); }, 'throw', 'reading after Dispose');
t.throws(function () { gone.WriteByte(1); }, 'throw', 'writing after Dispose');
t.eq(gone.ReadLength, 0, 'ReadLength after Dispose');
gone.Dispose();

// A host byte array is written in place: the script sees the bytes in its array.
var hostBuffer = new ByteArray(zeros(8), null).ReadBytes(8);
var into = new ByteArray(null, hostBuffer);
into.WriteInt32(0x0A0B0C0D);
t.eq(toList(hostBuffer), '10,11,12,13,0,0,0,0', 'writes reach the bound host array');
AH.SetArrayValue(hostBuffer, 7, 99);
var over = new ByteArray(hostBuffer, null);
over.ReadPosition = 7;
t.eq(over.ReadByte(), 99, 'and reads see the array as it is now');
var copy = new ByteArray(null, zeros(8));
copy.WriteBytes(hostBuffer);
t.eq(toList(copy.GetWriteBytes()), '10,11,12,13,0,0,0,99', 'WriteBytes takes a host byte array');
copy.WriteBytes(null);
t.eq(AH.GetArrayLength(copy.GetWriteBytes()), 8, 'WriteBytes of null writes nothing');
// A script array of numbers is copied: the script's own array stays as it was.
var plain = zeros(4);
new ByteArray(null, plain).WriteInt32(-1);
t.eq(plain.join(','), '0,0,0,0', 'a plain script array is copied');

t.throws(function () { new ByteArray([1]); }, '参数数量不匹配', 'the constructor takes two arrays');
t.throws(function () { new ByteArray([300], null); }, 'throw', 'a number that is not a byte');

t.done();
