#!/usr/bin/env bash
# make-archive.sh OUTPUT SCRIPT [PREPARE]: creates a new archive file OUTPUT from the schema SCRIPT
# with isql-fb, then, when given, runs the program PREPARE on it (the schema's upgrade steps).
set -euo pipefail
out="$1"; script="$2"; prepare="${3:-}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export FIREBIRD_LOCK="$tmp/lock"
mkdir -p "$FIREBIRD_LOCK" "$(dirname "$out")"
rm -f "$out" "$out.new"
{
  echo "SET SQL DIALECT 3;"
  echo "CREATE DATABASE '$out.new' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;"
  cat "$script"
} > "$tmp/all.sql"
isql-fb -q -bail -i "$tmp/all.sql"
if [ -n "$prepare" ]; then
  # In a sanitizer build the engine's own allocations left at exit are not the program's to report.
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" "$prepare" "$out.new"
fi
mv "$out.new" "$out"
