#!/usr/bin/env bash
# Start-up benchmark of the main road: runs startup_bench (which starts its own stand-in on a free
# port) several times, and as many times its floor (a bare Qt window's first paint from the
# process start), and sums the figures up.
#   bench/startup/run.sh <build dir> [runs, default 5]
# Goals: first painted home timeline in under 1.0 s from the process start; peak memory after
# 200 posts under 150 MB.
set -euo pipefail
BUILD=$(cd "${1:?usage: $0 <build dir> [runs]}" && pwd)
RUNS=${2:-5}
export QT_QPA_PLATFORM=offscreen
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
OUT=$(mktemp)
FLOOR=$(mktemp)
trap 'rm -f "$OUT" "$FLOOR"' EXIT
for i in $(seq 1 "$RUNS"); do
  "$BUILD/bin/startup_bench" --bare-window 2>/dev/null | grep '^bare_window_first_paint_s=' >>"$FLOOR" || true
  "$BUILD/bin/startup_bench" 2>/dev/null | grep '^first_timeline_s=' | tee -a "$OUT"
done
python3 - "$OUT" "$FLOOR" <<'PY'
import statistics, sys
def runs(path):
    return [dict(kv.split("=") for kv in line.split()) for line in open(path) if line.strip()]
app, floor = runs(sys.argv[1]), runs(sys.argv[2])
if not app:
    sys.exit("no run finished")
first = [float(r["first_timeline_s"]) for r in app]
rss = [float(r["peak_rss_mib"]) for r in app]
bare = [float(r["bare_window_first_paint_s"]) for r in floor]
line = ("runs=%d first_timeline_s median=%.3f min=%.3f max=%.3f | peak_rss_mib median=%.1f max=%.1f | posts=%s"
        % (len(app), statistics.median(first), min(first), max(first), statistics.median(rss), max(rss),
           app[-1]["posts"]))
if bare:
    line += " | floor (bare Qt window's first paint) median=%.3f s, ratio %.1fx" % (
        statistics.median(bare), statistics.median(first) / max(statistics.median(bare), 1e-3))
print(line)
PY
