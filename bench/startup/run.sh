#!/usr/bin/env bash
# Start-up benchmark of the main road: runs startup_bench (which starts its own stand-in on a free
# port) several times and sums the figures up.
#   bench/startup/run.sh <build dir> [runs, default 5]
# Goals: first painted home timeline in under 1.0 s from the process start; peak memory after
# 200 posts under 150 MB.
set -euo pipefail
BUILD=$(cd "${1:?usage: $0 <build dir> [runs]}" && pwd)
RUNS=${2:-5}
export QT_QPA_PLATFORM=offscreen
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT
for i in $(seq 1 "$RUNS"); do
  "$BUILD/bin/startup_bench" 2>/dev/null | grep '^first_timeline_s=' | tee -a "$OUT"
done
python3 - "$OUT" <<'PY'
import statistics, sys
runs = [dict(kv.split("=") for kv in line.split()) for line in open(sys.argv[1]) if line.strip()]
if not runs:
    sys.exit("no run finished")
first = [float(r["first_timeline_s"]) for r in runs]
rss = [float(r["peak_rss_mib"]) for r in runs]
print("runs=%d first_timeline_s median=%.3f min=%.3f max=%.3f | peak_rss_mib median=%.1f max=%.1f | posts=%s"
      % (len(runs), statistics.median(first), min(first), max(first), statistics.median(rss), max(rss),
         runs[-1]["posts"]))
PY
