#!/usr/bin/env bash
# The demo: starts the stand-in service, then the application configured for it, and stops the
# stand-in when the application quits.
#   tools/demo.sh <build dir> [application options...]
# Environment: CORVANE_SERVICE_PORT (default 0: any free port on 127.0.0.1), CORVANE_SERVICE_DATA
# (default ~/.local/share/corvane-service; the sample accounts and the certificate live there).
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 <build dir> [options...]" >&2
  exit 2
fi
BUILD=$(cd "$1" && pwd)
shift
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# Until the build copies the images, take them from the source tree.
if [ -z "${CORVANE_RESOURCES:-}" ] && ! ls "$BUILD/resources/"*.png >/dev/null 2>&1; then
  export CORVANE_RESOURCES="$ROOT/resources"
fi

DATA=${CORVANE_SERVICE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/corvane-service}
PORT=${CORVANE_SERVICE_PORT:-0}
mkdir -p "$DATA"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/corvane-demo.XXXXXX")
SERVICE_PID=
cleanup() {
  if [ -n "$SERVICE_PID" ] && kill -0 "$SERVICE_PID" 2>/dev/null; then
    kill -TERM "$SERVICE_PID" 2>/dev/null || true
    wait "$SERVICE_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
# Qt wants a private runtime folder; a session without one gets one for the run.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
trap 'exit 130' INT TERM

"$BUILD/bin/corvane-service" --port "$PORT" --data "$DATA" >"$WORK/service.log" 2>&1 &
SERVICE_PID=$!

# The first start makes the sample data and the certificate; wait until it listens.
LISTENING=
for _ in $(seq 1 600); do
  LISTENING=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/service.log" | head -n 1)
  [ -n "$LISTENING" ] && break
  if ! kill -0 "$SERVICE_PID" 2>/dev/null; then
    echo "corvane-service did not start:" >&2
    cat "$WORK/service.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$LISTENING" ]; then
  echo "corvane-service did not start listening in time" >&2
  exit 1
fi
echo "stand-in service on 127.0.0.1:$LISTENING (data in $DATA); sign in as demo@corvane.test / demo123"

# The application reads its service settings from this file for the run; the user's own
# settings file is left alone.
SETTINGS="$WORK/settings.ini"
cat >"$SETTINGS" <<EOF
[service]
apiHost=127.0.0.1:$LISTENING
searchHost=127.0.0.1:$LISTENING
companionBaseUrl=https://127.0.0.1:$LISTENING/companion/
clientHomeUrl=http://127.0.0.1:$LISTENING/client
caFile=$DATA/tls/cert.pem
EOF
export CORVANE_SETTINGS="$SETTINGS"

set +e
"$BUILD/bin/corvane-hd" "$@"
STATUS=$?
set -e
exit $STATUS
