#!/usr/bin/env bash
# The soak: FRAMES frames (default 100000) of the demo game with the soak's root module (bench/soak/soak.js:
# timers, requests, asset collection, boot scene reloads) on the virtual clock (16 ms a frame) against a
# file:// CDN, so no network is needed. Prints the resident memory over the run in tenths, first against
# last; with an ASan build (BUILD_DIR=build-asan) LeakSanitizer checks the exit, and the script fails on a leak.
# SOAK_SCRIPT=FILE soaks another root module. SOAK_CLOCK=real runs on the real clock instead (60 frames a second: 100000 frames take 28 minutes), for a
# build whose virtual-clock runs do not yet wait for their I/O.
#
#   scripts/soak.sh [FRAMES] [BUILD_DIR]        e.g. scripts/soak.sh 100000 build
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-100000}
build=${2:-build}
[ -x "$build/apps/morlune" ] || { echo "soak: build $build first (cmake --build $build)" >&2; exit 2; }

work=$(mktemp -d /tmp/morlune-soak-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r content/demo "$work/content"
mkdir -p "$work/content/tsbytes/zyn"
cp content/common/zyn/inner.js "$work/content/tsbytes/zyn/inner.js"
cp "${SOAK_SCRIPT:-bench/soak/soak.js}" "$work/content/tsbytes/root.js"
ASAN_OPTIONS=detect_leaks=0 "$build/apps/morlune-pack" build "$work/content" --out "$work/out" --version 1 --quiet

python3 - "$build/apps/morlune" "$work" "$frames" "${SOAK_CLOCK:-virtual}" <<'PY'
import os, subprocess, sys, time
exe, work, frames, clock = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
argv = [exe, "run", "--cdn", "file://" + work + "/out/cdn/", "--buildin", work + "/out/buildin",
        "--data", work + "/data", "--frames", str(frames)]
if clock != "real":
    argv += ["--virtual-time", "16"]
env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=1"))
start = time.monotonic()
p = subprocess.Popen(argv, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env, text=True, errors="replace")
samples, warnings, tail, boots = [], 0, [], 0
for line in p.stderr:
    tail = (tail + [line])[-60:]
    if line.startswith("[log] soak frame "):
        try:
            with open(f"/proc/{p.pid}/status") as f:
                rss = next(int(l.split()[1]) for l in f if l.startswith("VmRSS:"))
            samples.append((int(line.split()[-1]), rss))
        except (OSError, StopIteration):
            pass
    elif line.startswith("[log] soak start"):
        boots += 1
    elif line.startswith("[warning]") or line.startswith("[error]"):
        warnings += 1
code = p.wait()
took = time.monotonic() - start
print(f"soak: {frames} frames ({clock} clock) in {took:.1f} s, {boots} boots of the scripts, {warnings} warning/error lines, exit {code}")
if len(samples) < 10:
    print("soak: too few memory samples; the run's last lines:\n" + "".join(tail))
    sys.exit(1)
n = len(samples)
print("resident memory (KiB) by tenth of the run: frames, mean, max")
tenths = []
for k in range(10):
    part = samples[k * n // 10:(k + 1) * n // 10] or samples[-1:]
    mean = sum(r for _, r in part) / len(part)
    tenths.append(mean)
    print(f"  {part[0][0]:>7}-{part[-1][0]:<7} {mean:10.0f} {max(r for _, r in part):10d}")
print(f"first tenth {tenths[0]:.0f} KiB, last tenth {tenths[-1]:.0f} KiB, "
      f"second to last: {tenths[-1] - tenths[1]:+.0f} KiB ({(tenths[-1] / tenths[1] - 1) * 100:+.1f} %)")
leak = "LeakSanitizer" in "".join(tail)
if leak:
    print("soak: LeakSanitizer found leaks:\n" + "".join(tail))
sys.exit(1 if leak or code not in (0,) else 0)
PY
