#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The system tests run only when their
# servers are named in the environment (.ci/run starts them); otherwise they skip.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$ROOT/scripts/setup.sh"
ctest --test-dir "$ROOT/build" --output-on-failure --parallel "$(nproc)" --timeout 300
