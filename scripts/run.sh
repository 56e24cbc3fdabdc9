#!/usr/bin/env bash
# Sets everything up and starts the program from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/program/contabrio "$@"
