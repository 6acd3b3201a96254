#!/usr/bin/env bash
# Builds everything, starts qel-devserver with freshly seeded demo data in run-data/
# (QEL_RUN_KEEP=1 keeps the data of the last run instead), prints the demo accounts and runs the
# console against it. The server stops when the console ends.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target qel-console qel-devserver

DATA=${QEL_RUN_DATA:-run-data}
if [ "${QEL_RUN_KEEP:-0}" != 1 ]; then rm -rf "$DATA"; fi
GRPC_PORT=${QEL_GRPC_PORT:-50443}
WEB_PORT=${QEL_WEB_PORT:-50444}
mkdir -p "$DATA"
OUT="$DATA/run.out"

./build/qel-devserver --data "$DATA" --grpc "127.0.0.1:$GRPC_PORT" --web "127.0.0.1:$WEB_PORT" --seed demo \
  > "$OUT" 2> >(tee -a "$DATA/outbox.txt" >&2) &
SERVER=$!
trap 'kill $SERVER 2>/dev/null; wait $SERVER 2>/dev/null || true' EXIT

for _ in $(seq 1 600); do
  grep -q "qel-devserver ready" "$OUT" && break
  if ! kill -0 "$SERVER" 2>/dev/null; then
    echo "qel-devserver did not start:" >&2
    tail -n 20 "$OUT" >&2
    exit 1
  fi
  sleep 0.1
done
grep -q "qel-devserver ready" "$OUT" || { echo "qel-devserver is not ready after 60 s" >&2; exit 1; }

echo "Demo accounts (role, account, password):"
cat "$DATA/demo-accounts.txt" 2>/dev/null || echo "(none: $DATA was not made with the demo seed; run without QEL_RUN_KEEP to start over)"
echo "Password-reset codes appear here and in $DATA/outbox.txt; the server's log is $DATA/server.log."

./build/qel-console --config "$DATA/console.ini"
