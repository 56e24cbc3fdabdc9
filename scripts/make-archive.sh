#!/usr/bin/env bash
# make-archive.sh OUTPUT SCRIPT: creates a new archive file OUTPUT from the schema SCRIPT with isql-fb.
set -euo pipefail
out="$1"; script="$2"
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
mv "$out.new" "$out"
