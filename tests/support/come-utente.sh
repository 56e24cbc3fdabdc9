#!/usr/bin/env bash
# come-utente.sh PROGRAM_FOLDER TEST: runs a test program the way a desktop user starts Contabrio:
# as an ordinary user, with a home of its own, no FIREBIRD_LOCK, and a copy of the built program
# folder that the user cannot write (as an installed one), named by CONTABRIO_PROGRAMMA.
# Run by root, it becomes the user "nobody"; run by anyone else, it stays that user. The test
# program is copied beside the program folder, so that it runs wherever the clone lies (a clone
# in root's home is closed to others).
set -euo pipefail
programma="$1"; test="$2"
casa="$(mktemp -d)"
trap 'chmod -R u+w "$casa" 2>/dev/null; rm -rf "$casa"' EXIT
cp -r "$programma" "$casa/programma"
mkdir -m 0700 "$casa/run" "$casa/bin"
cp "$test" "$casa/bin/"
test="$casa/bin/$(basename "$test")"
diventa=()
if [ "$(id -u)" -eq 0 ]; then
  uid="$(id -u nobody)"; gid="$(id -g nobody)"
  chown -R "$uid:$gid" "$casa"
  diventa=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --)
  if ! "${diventa[@]}" test -x "$test"; then
    echo "the user nobody cannot reach $casa: the temporary folder $(dirname "$casa") is closed to others" >&2
    exit 1
  fi
fi
chmod -R a-w "$casa/programma"
env -u FIREBIRD_LOCK -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME \
  HOME="$casa" XDG_RUNTIME_DIR="$casa/run" USER="$(id -un "${uid:-$(id -u)}")" CONTABRIO_PROGRAMMA="$casa/programma" \
  "${diventa[@]}" "$test"
