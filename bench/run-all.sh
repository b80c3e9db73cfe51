#!/usr/bin/env bash
# Every speed benchmark in one go: idle, paint (at pixel ratios 1 and 2), lists, paging, parsers,
# compose, detail and start-up, each run RUNS times; prints the median of every figure beside the
# median of its floor from the same runs, and their ratio. Figures move with the machine's load: run it on a
# quiet machine, after `./dev.sh build`.
#   bench/run-all.sh [build dir, default ./build]
# Environment: RUNS (default 3), IDLE_SECONDS (default 60; the idle benchmark takes twice that a
# run, floor and application), ONLY (names of the benchmarks to run, e.g. ONLY="lists parsers"),
# KEEP (a folder to keep every run's raw output in).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
RUNS=${RUNS:-3}
IDLE_SECONDS=${IDLE_SECONDS:-60}
ONLY=${ONLY:-idle paint lists paging parsers compose detail startup}
export QT_QPA_PLATFORM=offscreen
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
OUT=${KEEP:-$(mktemp -d)}
mkdir -p "$OUT"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$OUT"' EXIT

wants() { [[ " $ONLY " == *" $1 "* ]]; }

for run in $(seq 1 "$RUNS"); do
  echo "run $run of $RUNS (load average: $(cut -d' ' -f1-3 /proc/loadavg))" >&2
  if wants idle; then "$BUILD/bin/bench_idle" "$IDLE_SECONDS" >"$OUT/idle.$run" 2>/dev/null || echo "idle failed" >&2; fi
  if wants paint; then
    "$BUILD/bin/bench_paint" >"$OUT/paint1.$run" 2>/dev/null || echo "paint failed" >&2
    QT_SCALE_FACTOR=2 "$BUILD/bin/bench_paint" >"$OUT/paint2.$run" 2>/dev/null || echo "paint at ratio 2 failed" >&2
  fi
  if wants lists; then "$BUILD/bin/bench_lists" >"$OUT/lists.$run" 2>/dev/null || echo "lists failed" >&2; fi
  if wants paging; then "$BUILD/bin/bench_paging" >"$OUT/paging.$run" 2>/dev/null || echo "paging failed" >&2; fi
  if wants parsers; then
    "$BUILD/bin/parsers_bench" --benchmark_filter='BM_SideBySide' >"$OUT/parsers.$run" 2>/dev/null ||
      echo "parsers failed" >&2
  fi
  if wants compose; then "$BUILD/bin/bench_compose" >"$OUT/compose.$run" 2>/dev/null || echo "compose failed" >&2; fi
  if wants detail; then "$BUILD/bin/detail_bench" >"$OUT/detail.$run" 2>/dev/null || echo "detail failed" >&2; fi
  if wants startup; then
    "$BUILD/bin/startup_bench" --bare-window >"$OUT/startfloor.$run" 2>/dev/null || echo "bare window failed" >&2
    "$BUILD/bin/startup_bench" >"$OUT/startup.$run" 2>/dev/null || echo "startup failed" >&2
  fi
done

ONLY="$ONLY" python3 - "$OUT" "$RUNS" <<'PY'
import glob, os, re, statistics, sys

out, runs = sys.argv[1], int(sys.argv[2])
only = os.environ.get("ONLY", "").split()
NUM = r"([0-9]+(?:\.[0-9]+)?)"

def lines(name):
    for path in sorted(glob.glob(os.path.join(out, name + ".*"))):
        yield open(path, errors="replace").read()

def med(values):
    return statistics.median(values) if values else None

def row(label, figure, floor, unit, note=""):
    f, fl = med(figure), med(floor) if floor is not None else None
    if f is None:
        print("  %-44s (no run finished)" % label)
        return
    text = "  %-44s %10.3f %-4s" % (label, f, unit)
    if fl is not None:
        text += " floor %10.3f %-4s ratio %6.2fx" % (fl, unit, f / fl if fl else float("inf"))
    print(text + (("  " + note) if note else "") + "  (runs %d)" % len(figure))

def collect(name, pattern, groups):
    found = [[] for _ in groups]
    for text in lines(name):
        for m in re.finditer(pattern, text, re.M):
            for i, g in enumerate(groups):
                found[i].append(float(m.group(g)))
    return found

print("medians of %d run(s); each figure beside its floor from the same runs" % runs)

if "idle" in only:
    print("idle (CPU share, wakeups and frames over the idle seconds; floor: a bare Qt window)")
    floor = collect("idle", r"floor \(bare Qt window\): cpu " + NUM + r" %  wakeups " + NUM + r"/s  frames " + NUM, [1, 2, 3])
    app = collect("idle", r"application: +cpu " + NUM + r" %  wakeups " + NUM + r"/s  frames " + NUM, [1, 2, 3])
    row("cpu", app[0], floor[0], "%", "goal < 0.5 %")
    row("wakeups", app[1], floor[1], "/s")
    row("frames drawn", app[2], floor[2], "", "goal: the 30-second poll's only")

if "paint" in only:
    for name, title in (("paint1", "paint at ratio 1"), ("paint2", "paint at ratio 2")):
        print(title + " (ms a frame; floors: a bare QListView drawing the same rows, and a bare widget blitting the finished picture)")
        for scene in ("scroll", "redraw", "slide"):
            pat = (r"^" + scene + r"\s+frames \S+\s+median " + NUM + r" ms\s+p95 " + NUM + r" ms\s+max " + NUM +
                   r" ms \| floor \(list view\) median " + NUM + r" ms\s+p95 " + NUM + r" ms\s+max " + NUM +
                   r" ms \| floor \(bare blit\) median " + NUM + r" ms\s+p95 " + NUM + r" ms\s+max " + NUM)
            v = collect(name, pat, range(1, 10))
            for i, figure in enumerate(("median", "p95", "max")):
                row("%s %s" % (scene, figure), v[i], v[3 + i], "ms", "bare blit %.3f ms" % med(v[6 + i]) if v[6 + i] else "")

if "lists" in only:
    print("lists (1,000 rows; append: a page of 20 new posts; floor: a bare layout of the page's texts)")
    for size in ("20", "200", "2000", "5000"):
        v = collect("lists", r"at +" + size + r" rows: " + NUM + r" ms, floor " + NUM + r" ms \(\S+ the floor, " + NUM +
                    r"x the append at \d+ rows, ([-+]?[0-9.]+) us", [1, 2, 3, 4])
        row("append at %s rows" % size, v[0], v[1], "ms",
            "%.2fx the append at 20 rows, %+.3f us a row above it (medians of runs), goal <= 1.2x at 5000" % (med(v[2]), med(v[3])) if v[2] else "")
    v = collect("lists", r"^first reload: " + NUM + r" ms", [1])
    row("first reload of every row", v[0], None, "ms")
    v = collect("lists", r"^reload: " + NUM + r" ms", [1])
    row("reload of every row (after the first)", v[0], None, "ms")
    v = collect("lists", r"^scroll: .* median " + NUM + r" ms, p95 " + NUM + r" ms", [1, 2])
    row("scroll median", v[0], None, "ms", "budget 16.7 ms")
    row("scroll p95", v[1], None, "ms", "goal < 8.3 ms")

if "paging" in only:
    print("paging (main-thread ms a page of the home timeline; floor: libxml2 walk of its reply + bare layout)")
    for page in ("1", "10", "50", "100"):
        v = collect("paging", r"page +" + page + r": " + NUM + r" ms, floor " + NUM + r" ms .*, " + NUM + r"x page 1", [1, 2, 3])
        row("page %s" % page, v[0], v[1], "ms", "%.2fx page 1" % med(v[2]) if v[2] else "")

if "parsers" in only:
    print("parsers (a 200-status reply into records, the release included; floor: a bare libxml2 walk)")
    v = collect("parsers", r"floor_compact_ms=" + NUM + r"[kMm]? floor_ms=" + NUM + r"[kMm]? ratio=" + NUM +
                r"[kMm]? ratio_to_compact=" + NUM + r"[kMm]? records_ms=" + NUM, [1, 2, 3, 4, 5])
    row("records", v[4], v[1], "ms", "goal <= 1.3x; median of the runs' ratios %.2fx" % med(v[2]) if v[2] else "")
    row("records, floor read with COMPACT too", v[4], v[0], "ms")

if "compose" in only:
    print("compose (ms; no floor)")
    for label, what in (("mention filter per keystroke", "mention filter per keystroke"),
                        ("key event to repainted counter", "key event to repainted counter")):
        v = collect("compose", what + r": \d+ samples\s+median " + NUM + r" ms\s+p95 " + NUM + r" ms\s+max " + NUM, [1, 2, 3])
        row(label + " median", v[0], None, "ms")
        row(label + " p95", v[1], None, "ms")
        row(label + " max", v[2], None, "ms")

if "detail" in only:
    print("detail (the post detail in the browser engine; no floor)")
    v = collect("detail", r"cold_open_ms=" + NUM + r" warm_open_median_ms=" + NUM + r" warm_open_max_ms=" + NUM +
                r" .*pss_before_engine_mib=" + NUM + r" pss_three_details_mib=" + NUM, [1, 2, 3, 4, 5])
    row("cold open", v[0], None, "ms")
    row("warm open median", v[1], None, "ms")
    row("warm open max", v[2], None, "ms")
    row("memory before the engine", v[3], None, "MiB")
    row("memory with three details open", v[4], None, "MiB")

if "startup" in only:
    print("startup (from the process start; floor: a bare Qt window's first paint)")
    first = collect("startup", r"first_timeline_s=" + NUM, [1])[0]
    rss = collect("startup", r"peak_rss_mib=" + NUM, [1])[0]
    bare = collect("startfloor", r"bare_window_first_paint_s=" + NUM, [1])[0]
    row("first painted home timeline", first, bare, "s", "goal < 1.0 s")
    row("peak resident memory after 200 posts", rss, None, "MiB", "goal < 150 MB")
PY
