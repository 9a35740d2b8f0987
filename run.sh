#!/usr/bin/env bash
# Installs what is missing, builds the game (not the tests and tools), and starts it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The game's target brings what it needs at run time: its pictures beside it in build/bin.
"$ROOT/scripts/setup.sh" tarvos
exec "$ROOT/build/bin/tarvos"
