#!/usr/bin/env bash
# Sets up the office's Firebird 3 server (Debian's firebird3.0-server) so that several desks keep
# one set of books: the address and port it listens on, Srp logins, the wire always encrypted,
# one user per desk, and the archives copied onto it through the engine's backup and restore
# (never as a copy of the file), each under an alias. Safe to run again: settings are rewritten,
# users get the new password, an alias that exists is left as it is.
#
#   scripts/server.sh [--indirizzo 0.0.0.0] [--porta 3050] [--porta-eventi 3051] [--utente NOME]... \
#                     [--archivio FILE.CTBDB --alias NOME]... [--radice CARTELLA]
#
# The password of each desk's user is read from the terminal (typed twice), or one line per user,
# in the order given, from standard input when it is not a terminal. No password is ever put on a
# command line. The desks hear of each other's saves through the server's events, on a port of their
# own (--porta-eventi, the main port + 1 unless given; with --radice one the server picks): a firewall
# between desks and server must let both ports through. Each desk then names the archive as "host[/porta]:alias" in its "percorso.txt" or
# in its installation settings, and gives its user and password once (they are kept in its keyring).
#
# Without --radice the system's server is set up (as root): /etc/firebird/3.0, its data folder
# /var/lib/firebird/3.0/data, its service restarted. With --radice the server is a private one of
# that folder (its own settings, security database, data and locks), started by this script as the
# user who runs it and stopped with: kill "$(cat CARTELLA/firebird.pid)".
set -euo pipefail

indirizzo=0.0.0.0
porta=3050
porta_eventi=""
radice=""
utenti=()
archivi=()
alias_=()

errore() { echo "server.sh: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case "$1" in
    --indirizzo) indirizzo="${2:?}"; shift 2 ;;
    --porta) porta="${2:?}"; shift 2 ;;
    --porta-eventi) porta_eventi="${2:?}"; shift 2 ;;
    --utente) utenti+=("${2:?}"); shift 2 ;;
    --archivio) archivi+=("${2:?}"); shift 2 ;;
    --alias) alias_+=("${2:?}"); shift 2 ;;
    --radice) radice="${2:?}"; shift 2 ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    *) errore "opzione sconosciuta: $1" ;;
  esac
done

[ ${#archivi[@]} -eq ${#alias_[@]} ] || errore "ogni --archivio vuole il suo --alias"
[[ "$porta" =~ ^[0-9]+$ ]] && [ "$porta" -ge 1 ] && [ "$porta" -le 65535 ] || errore "porta non valida: $porta"
if [ -z "$porta_eventi" ]; then
  if [ -n "$radice" ]; then porta_eventi=0; else porta_eventi=$((porta + 1)); fi
fi
[[ "$porta_eventi" =~ ^[0-9]+$ ]] && [ "$porta_eventi" -le 65535 ] && [ "$porta_eventi" != "$porta" ] \
  || errore "porta degli eventi non valida: $porta_eventi"
[[ "$indirizzo" =~ ^[A-Za-z0-9.:-]+$ ]] || errore "indirizzo non valido: $indirizzo"
# Names go into the server's settings and statements: letters, digits and "_" only.
for n in "${utenti[@]}" "${alias_[@]}"; do
  [[ "$n" =~ ^[A-Za-z][A-Za-z0-9_]{0,30}$ ]] || errore "nome non valido (lettere, cifre e _): $n"
done
for f in "${archivi[@]}"; do
  [ -f "$f" ] || errore "archivio mancante: $f"
done
for p in isql-fb gbak; do
  command -v "$p" >/dev/null || errore "manca $p (pacchetto firebird3.0-utils)"
done
[ -x /usr/sbin/firebird ] || errore "manca il server (pacchetto firebird3.0-server)"

# The passwords, read before anything changes.
password=()
for u in "${utenti[@]}"; do
  if [ -t 0 ]; then
    read -r -s -p "Password dell'utente $u: " p1; echo >&2
    read -r -s -p "Ripetere la password: " p2; echo >&2
    [ "$p1" = "$p2" ] || errore "le due password di $u sono diverse"
  else
    IFS= read -r p1 || errore "manca la password di $u sullo standard input"
  fi
  [ -n "$p1" ] || errore "password vuota per $u"
  password+=("$p1")
done

# The address this machine reaches the server at.
locale="$indirizzo"
if [ "$locale" = 0.0.0.0 ] || [ "$locale" = "::" ]; then locale=127.0.0.1; fi
server="$locale/$porta"

# Sets "chiave = valore" in a settings file: earlier settings of the key are commented out.
imposta() {
  local file="$1" chiave="$2" valore="$3"
  sed -i -E "s|^[[:space:]]*(${chiave}[[:space:]]*=.*)$|#\\1|" "$file"
  printf '%s = %s\n' "$chiave" "$valore" >> "$file"
}

if [ -n "$radice" ]; then
  mkdir -p "$radice"
  radice="$(cd "$radice" && pwd)"
  conf="$radice"; dati="$radice/data"; sicurezza="$radice/security3.fdb"
  mkdir -p "$dati" "$radice/lock" "$radice/intl"
  chmod 700 "$radice"
  # The engine's character sets, as real files: the server finds them below its folder.
  cp -f /usr/lib/*/firebird/3.0/intl/libfbintl.so /usr/lib/*/firebird/3.0/intl/fbintl.conf "$radice/intl/"
  if [ ! -f "$radice/SYSDBA.password" ]; then
    ( umask 077; printf 'ISC_USER=SYSDBA\nISC_PASSWORD="%s"\n' "$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')" \
      > "$radice/SYSDBA.password" )
  fi
  [ -f "$conf/firebird.conf" ] || : > "$conf/firebird.conf"
  [ -f "$conf/databases.conf" ] || printf 'security.db = %s\n{\n  RemoteAccess = false\n}\n' "$sicurezza" > "$conf/databases.conf"
  imposta "$conf/firebird.conf" SecurityDatabase "$sicurezza"
  # A private server opens files of its own folder only.
  imposta "$conf/firebird.conf" DatabaseAccess "Restrict $dati"
else
  [ "$(id -u)" -eq 0 ] || errore "va eseguito come root (oppure con --radice per un server privato)"
  conf=/etc/firebird/3.0; dati=/var/lib/firebird/3.0/data
  [ -d "$dati" ] || install -d -o firebird -g firebird -m 0770 "$dati"
  [ -f "$conf/firebird.conf" ] || errore "manca $conf/firebird.conf"
fi
# shellcheck disable=SC1091
ISC_PASSWORD="$(. "$conf/SYSDBA.password" && printf '%s' "$ISC_PASSWORD")"
export ISC_USER=SYSDBA ISC_PASSWORD

imposta "$conf/firebird.conf" RemoteBindAddress "$indirizzo"
imposta "$conf/firebird.conf" RemoteServicePort "$porta"
# The events' port: fixed, so that a firewall can let it through (0: one the server picks).
imposta "$conf/firebird.conf" RemoteAuxPort "$porta_eventi"
imposta "$conf/firebird.conf" ServerMode Super
imposta "$conf/firebird.conf" AuthServer Srp
imposta "$conf/firebird.conf" AuthClient Srp
imposta "$conf/firebird.conf" UserManager Srp
imposta "$conf/firebird.conf" WireCrypt Required
imposta "$conf/firebird.conf" TcpRemoteBufferSize 32767

# The aliases of the new archives, written before the server starts, so that it reads them.
nuovi=()
for i in "${!archivi[@]}"; do
  a="${alias_[$i]}"
  if grep -qE "^[[:space:]]*$a[[:space:]]*=" "$conf/databases.conf"; then
    echo "L'alias $a esiste già sul server: l'archivio non viene ricopiato." >&2
    continue
  fi
  [ -e "$dati/$a.fdb" ] && errore "esiste già $dati/$a.fdb"
  printf '%s = %s/%s.fdb\n' "$a" "$dati" "$a" >> "$conf/databases.conf"
  nuovi+=("$i")
done

in_ascolto() { (exec 3<>"/dev/tcp/$locale/$porta") 2>/dev/null; }
attendi() {
  for _ in $(seq 1 100); do in_ascolto && return 0; sleep 0.1; done
  errore "il server non risponde su $server"
}

if [ -n "$radice" ]; then
  if [ ! -f "$sicurezza" ]; then
    # The security database, made by the embedded engine with this folder's settings.
    printf "create database '%s' user SYSDBA;\ncreate or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
      "$sicurezza" "${ISC_PASSWORD//\'/\'\'}" | FIREBIRD="$radice" FIREBIRD_LOCK="$radice/lock" isql-fb -q -b >/dev/null
  fi
  if [ -s "$radice/firebird.pid" ] && kill -0 "$(cat "$radice/firebird.pid")" 2>/dev/null; then
    kill "$(cat "$radice/firebird.pid")"
    for _ in $(seq 1 50); do kill -0 "$(cat "$radice/firebird.pid")" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -f "$radice/firebird.pid"
  # In a session of its own, so that it outlives this terminal; the pid written is the server's.
  FIREBIRD="$radice" FIREBIRD_LOCK="$radice/lock" setsid bash -c 'echo $$ > "$1/firebird.pid"; exec /usr/sbin/firebird' \
    _ "$radice" </dev/null >"$radice/server.log" 2>&1 &
  for _ in $(seq 1 50); do [ -s "$radice/firebird.pid" ] && break; sleep 0.05; done
else
  if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
    systemctl enable firebird3.0 >/dev/null 2>&1 || true
    systemctl restart firebird3.0
  else
    service firebird3.0 restart
  fi
fi
attendi

sql() { isql-fb -q -b "$@"; }
quotato() { printf '%s' "${1//\'/\'\'}"; }

# Each new archive: backed up by the embedded engine from its file here, restored by the server
# into the file its alias names, in the server's data folder (the server writes it as its own user).
for i in "${nuovi[@]}"; do
  a="${alias_[$i]}"; f="${archivi[$i]}"
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/lock"
  # The archive's own lock folder when the environment names it (a program that has it open is
  # then seen, and the backup refused), else one of its own.
  FIREBIRD_LOCK="${FIREBIRD_LOCK:-$tmp/lock}" gbak -b -g "$f" "$tmp/copia.fbk"
  gbak -c -se "$server:service_mgr" stdin "$dati/$a.fdb" < "$tmp/copia.fbk"
  rm -rf "$tmp"
  trap - EXIT
  echo "Archivio $(basename "$f") copiato sul server come $locale/$porta:$a" >&2
done

# The archives this script put on the server: the aliases of files in its data folder, and the
# files themselves (statements name the file: the server reads a new alias a moment later).
mapfile -t tutti < <(sed -nE "s|^[[:space:]]*([A-Za-z][A-Za-z0-9_]*)[[:space:]]*=[[:space:]]*($dati/[^[:space:]]+).*|\\1|p" \
                     "$conf/databases.conf")
mapfile -t file_ < <(sed -nE "s|^[[:space:]]*([A-Za-z][A-Za-z0-9_]*)[[:space:]]*=[[:space:]]*($dati/[^[:space:]]+).*|\\2|p" \
                     "$conf/databases.conf")

if [ ${#utenti[@]} -gt 0 ]; then
  [ ${#tutti[@]} -gt 0 ] || errore "nessun archivio sul server: copiarne uno con --archivio e --alias"
  {
    printf "connect '%s:%s';\n" "$server" "${file_[0]}"
    for i in "${!utenti[@]}"; do
      printf "create or alter user %s password '%s' using plugin Srp;\n" "${utenti[$i]}" "$(quotato "${password[$i]}")"
    done
    printf 'commit;\n'
  } | sql >/dev/null
fi
# Every desk keeps the books of every archive: on each, its users take the administrator's role
# (the schema is brought up to date by whichever desk opens the archive first after an update).
for f in "${file_[@]}"; do
  [ ${#utenti[@]} -gt 0 ] || break
  {
    printf "connect '%s:%s';\n" "$server" "$f"
    for u in "${utenti[@]}"; do printf 'grant rdb$admin to %s;\n' "$u"; done
    printf 'commit;\n'
  } | sql >/dev/null
done

if [ "$porta_eventi" -gt 0 ]; then eventi="porta degli eventi $porta_eventi"; else eventi="porta degli eventi scelta dal server"; fi
echo "Server pronto su $indirizzo, porta $porta, $eventi (Srp, cifratura del collegamento obbligatoria)." >&2
for a in "${tutti[@]}"; do echo "  archivio: <host>/$porta:$a" >&2; done
