#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from a packed demo.

usage: scripts/make-fuzz-corpus.py BUILD_DIR   (a build folder with apps/morlune-pack, e.g. build-fuzz)

The seeds are real files of the formats each target reads (catalogues, a diff, the built-in index, LZMA
streams, bundles, templates, map grid data, bytecode), plus small hand-made edge cases, so that a campaign
starts past the formats' headers instead of spending its first minutes finding them. The output is kept in
the repository beside the minimised finds of earlier campaigns (which this leaves alone); run it again when
a format changes.
"""
import lzma
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"


def unlzma(data: bytes) -> bytes:
    """Decodes the host's LZMA layout: 5 property bytes, 8-byte big-endian length, raw LZMA data."""
    props, length = data[:5], struct.unpack(">Q", data[5:13])[0]
    alone = props + struct.pack("<Q", length) + data[13:]
    return lzma.decompress(alone, format=lzma.FORMAT_ALONE)


def put(target: str, name: str, data: bytes) -> None:
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def catalogue(entries) -> bytes:
    def s(text: str) -> bytes:
        b = text.encode()
        return struct.pack("<H", len(b)) + b
    out = struct.pack("<ii", 2, len(entries))
    for path, digest, size, flags, deps in entries:
        out += s(path) + s(digest) + struct.pack("<i", size) + bytes([flags, len(deps)])
        for d in deps:
            out += s(d)
    return out


def main() -> int:
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build-fuzz").resolve()
    pack = build / "apps" / "morlune-pack"
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        content = tmp / "content"
        shutil.copytree(ROOT / "content" / "demo", content)
        out = tmp / "out"
        run = lambda *a: subprocess.run([str(pack), *map(str, a)], check=True, env=env)
        run("build", content, "--out", out, "--version", 1, "--quiet")
        # Version 2 changes one bundle and adds one, so that the diff has both kinds of record.
        with open(content / "tsbytes" / "demo" / "timers.js", "a") as f:
            f.write("\n// v2\n")
        (content / "tsbytes" / "extra.js").write_text("var extra = 1;\n")
        run("build", content, "--out", out, "--version", 2, "--quiet")
        cdn = out / "cdn" / "assets" / "android"

        cat2 = unlzma((cdn / "assetbundleconfiglist_2.ab").read_bytes())
        cat1 = (out / "history" / "1" / "assetbundleconfiglist.ab").read_bytes()
        put("catalogue_fuzz", "demo-v1", cat1 if cat1[:4] == b"\x02\0\0\0" else unlzma(cat1))
        put("catalogue_fuzz", "demo-v2", cat2)
        put("catalogue_fuzz", "empty", catalogue([]))
        put("catalogue_fuzz", "deps", catalogue([("a.ab", "00", 1, 1, []), ("ui/b.ab", "11", 2, 2, ["a.ab"])]))

        put("catalogue_diff_fuzz", "demo-2-1", unlzma((cdn / "vupdates" / "2" / "1.ab").read_bytes()))

        put("buildin_index_fuzz", "demo", (out / "buildin" / "buildin.bytes").read_bytes())
        put("buildin_index_fuzz", "empty", struct.pack(">i", 0))

        lz = sorted(cdn.rglob("*_*.ab"))
        for p in lz[:4]:
            put("lzma_fuzz", p.name, p.read_bytes())
        put("lzma_fuzz", "empty-stream", lzma_empty())

        for p in sorted((out / "buildin").rglob("*.ab")):
            if p.name != "assetbundleconfiglist.ab":
                put("bundle_fuzz", p.name, p.read_bytes())
        for p in sorted((cdn / "tsbytes").glob("*.ab")):
            put("bundle_fuzz", p.name, unlzma(p.read_bytes()))

        for p in sorted((ROOT / "content").rglob("*.prefab")) + sorted((ROOT / "content" / "demo-resources").glob("*.json")):
            put("template_fuzz", p.name, p.read_bytes())

        for i, p in enumerate(sorted((ROOT / "tests" / "script" / "bytecode").glob("*.js"))):
            out_bytes = tmp / f"{p.stem}.bytes"
            if subprocess.run([str(pack), "compile", str(p), str(out_bytes)], env=env,
                              capture_output=True).returncode == 0:
                put("zyn_loadfun_fuzz", p.stem, out_bytes.read_bytes())
        put("sdk_message_fuzz", "apkinfo", next((out / "cdn" / "apk").rglob("apkinfo.json")).read_bytes())
        inner = tmp / "inner.bytes"
        run("compile", ROOT / "content" / "common" / "zyn" / "inner.js", inner)
        put("zyn_loadfun_fuzz", "inner", inner.read_bytes())

    # Map grid data: header (map size, meter size, options, query points), then two signed 16-bit cell sizes
    # and two bytes per cell. A 6 x 4 grid with walls, a safe zone and a teleport cell.
    for le in (0, 1):
        e = "<" if le else ">"
        cells = []
        for r in range(4):
            for c in range(6):
                walk = 0 if (c == 3 and r < 3) else 1
                cells.append(bytes([walk | (4 if r == 0 and c == 0 else 0), (r * 6 + c) % 3]))
        head = struct.pack("<hhBB", 120, 80, 20, le) + bytes([0, 0, 255, 255, 3, 40, 200, 5])
        put("mapgrid_fuzz", f"grid-6x4-{'le' if le else 'be'}", head + struct.pack(e + "hh", 6, 4) + b"".join(cells))

    # Bundle object payloads: first byte picks the decoder (texture, wav, sprite, material, shader).
    put("asset_payload_fuzz", "shader", bytes([4]) + b'{"name": "S", "properties": [{"name": "_C", "type": "Color"}]}')
    put("asset_payload_fuzz", "material",
        bytes([3]) + b'{"shader": "s", "textures": {"_MainTex": "t"}, "colors": {"_C": [1, 0, 0, 1]}}')
    put("asset_payload_fuzz", "sprite", bytes([2]) + b'{"texture": "t", "rect": [0, 0, 2, 2], "pivot": [0.5, 0.5]}')
    put("asset_payload_fuzz", "wav", bytes([1]) + wav())
    put("asset_payload_fuzz", "png", bytes([0]) + png())

    put("sdk_message_fuzz", "initsdk", b'{"msgtype":1,"data":{}}')
    put("sdk_message_fuzz", "versionupdate", b'{ "msgtype" : 7, "url": "x"}')
    for name, text in {"plain": b"3", "bom": b"\xef\xbb\xbf42\r\n", "negative": b" -7 ", "big": b"2147483647"}.items():
        put("version_fuzz", name, text)
    return 0


def lzma_empty() -> bytes:
    alone = lzma.compress(b"", format=lzma.FORMAT_ALONE)
    return alone[:5] + struct.pack(">Q", 0) + alone[13:]


def wav() -> bytes:
    samples = struct.pack("<8h", 0, 1000, 2000, 1000, 0, -1000, -2000, -1000)
    fmt = struct.pack("<HHIIHH", 1, 1, 8000, 16000, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


def png() -> bytes:
    import zlib
    raw = b"".join(b"\0" + b"\xff\x00\x00\xff" * 2 for _ in range(2))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    sys.exit(main())
