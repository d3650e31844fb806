#!/bin/sh
# with-xvfb.sh SCREEN COMMAND...: runs COMMAND under a virtual X display of its own. Xvfb picks a free
# display number itself (-displayfd), so runs started side by side never race for one, as `xvfb-run -a`
# does when two of them look for a free number at the same moment. -noreset: the server would otherwise
# reset when its last client leaves, and a test that opens the next window during the reset finds no display.
set -u
screen="$1"
shift
out=$(mktemp)
Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp -noreset >"$out" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$out"' EXIT
i=0
while [ ! -s "$out" ]; do
  if ! kill -0 $server 2>/dev/null || [ $i -ge 100 ]; then
    echo "with-xvfb.sh: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.1
  i=$((i + 1))
done
DISPLAY=":$(head -n 1 "$out")" "$@"
