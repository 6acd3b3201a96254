#!/usr/bin/env bash
# Builds everything, starts qel-devserver with fresh demo data in run-data/, prints the demo
# accounts and runs the console against it. The server stops when the console ends.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target qel-console qel-devserver

DATA=${QEL_RUN_DATA:-run-data}
rm -rf "$DATA"
GRPC_PORT=${QEL_GRPC_PORT:-50443}
WEB_PORT=${QEL_WEB_PORT:-50444}

./build/qel-devserver --data "$DATA" --grpc "127.0.0.1:$GRPC_PORT" --web "127.0.0.1:$WEB_PORT" --seed demo &
SERVER=$!
trap 'kill $SERVER 2>/dev/null; wait $SERVER 2>/dev/null' EXIT

for _ in $(seq 1 100); do
  [ -f "$DATA/console.ini" ] && [ -f "$DATA/demo-accounts.txt" ] && break
  sleep 0.1
done
echo "Demo accounts (role, account, password):"
cat "$DATA/demo-accounts.txt"

./build/qel-console --config "$DATA/console.ini"
