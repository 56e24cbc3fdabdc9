#!/usr/bin/python3
"""Builds the .deb with cpack, unpacks it with dpkg -x into a temporary root and checks what it
installs and what it declares: every library the program links and every plugin, engine and text
file it loads belongs to a package its Depends bring.

    pacchetto.py CPACK BUILD_DIR CHECK_PACKAGES_PY
"""
import runpy
import types
import os
import re
import subprocess
import sys
import tempfile

PROGRAMMA = "usr/lib/contabrio"
ATTESI = {  # path in the package: (kind, mode or None)
    f"{PROGRAMMA}/contabrio": ("file", 0o755),
    f"{PROGRAMMA}/contabrio.ini": ("file", 0o644),
    f"{PROGRAMMA}/Database/CONTABRIO.FDB": ("file", 0o644),
    f"{PROGRAMMA}/reports": ("dir", None),
    "usr/bin/contabrio": ("link", None),
    "usr/share/applications/it.contabrio.Contabrio.desktop": ("file", 0o644),
    "usr/share/metainfo/it.contabrio.Contabrio.metainfo.xml": ("file", 0o644),
    "usr/share/icons/hicolor/scalable/apps/it.contabrio.Contabrio.svg": ("file", 0o644),
    "usr/share/doc/contabrio/copyright": ("file", 0o644),
    "usr/share/doc/contabrio/changelog.gz": ("file", 0o644),
    "usr/share/man/man1/contabrio.1.gz": ("file", 0o644),
}
# Named by what the program needs rather than found in a file: the report fonts, the libraries
# the reports and mail load, Qt's Italian texts; libsecret, which QtKeychain loads at run time, and
# xdg-utils, whose xdg-email hands a message to the desktop's mail program.
DICHIARATI = {"fonts-crosextra-carlito", "fonts-liberation2", "fonts-dejavu-core", "fonts-dejavu-extra", "libcurl4",
              "libqpdf29", "libssl3", "qt6-translations-l10n", "qt6-qpa-plugins", "libqt6sql6-ibase",
              "firebird3.0-server-core", "ca-certificates", "libqt6keychain1", "libsecret-1-0", "xdg-utils"}


def carica(percorso):
    # The package check's own functions, run from its file without its command line.
    return types.SimpleNamespace(**runpy.run_path(percorso, run_name="check_packages"))


def esegui(*cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed:\n{r.stdout}{r.stderr}")
    return r.stdout


def main(cpack, build, script):
    cp = carica(script)
    errori = []
    with tempfile.TemporaryDirectory() as tmp:
        esegui(cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", tmp)
        deb = [f for f in os.listdir(tmp) if f.endswith(".deb")]
        if len(deb) != 1:
            sys.exit(f"cpack made {deb}")
        deb = os.path.join(tmp, deb[0])
        campi = dict(re.findall(r"^(\w+): (.*)$", esegui("dpkg-deb", "-f", deb), re.M))
        radice = os.path.join(tmp, "radice")
        esegui("dpkg", "-x", deb, radice)

        for relativo, (tipo, modo) in ATTESI.items():
            p = os.path.join(radice, relativo)
            if tipo == "link":
                if not os.path.islink(p):
                    errori.append(f"{relativo} is not a link")
                elif os.path.realpath(p) != os.path.realpath(os.path.join(radice, PROGRAMMA, "contabrio")):
                    errori.append(f"{relativo} points to {os.readlink(p)}")
            elif tipo == "dir" and not os.path.isdir(p):
                errori.append(f"{relativo} missing")
            elif tipo == "file":
                if not os.path.isfile(p):
                    errori.append(f"{relativo} missing")
                elif (os.stat(p).st_mode & 0o7777) != modo:
                    errori.append(f"{relativo} has mode {oct(os.stat(p).st_mode & 0o7777)}, not {oct(modo)}")
        modello = open(os.path.join(build, "program/Database/CONTABRIO.FDB"), "rb").read()
        if open(os.path.join(radice, PROGRAMMA, "Database/CONTABRIO.FDB"), "rb").read() != modello:
            errori.append("the packaged template differs from the built one")
        for cmd in (["desktop-file-validate", "usr/share/applications/it.contabrio.Contabrio.desktop"],
                    ["appstreamcli", "validate", "--no-net", "usr/share/metainfo/it.contabrio.Contabrio.metainfo.xml"]):
            r = subprocess.run(cmd, cwd=radice, capture_output=True, text=True)
            if r.returncode != 0:
                errori.append(f"{' '.join(cmd)}:\n{r.stdout}{r.stderr}")

        # Debian's own checks: any error lintian reports fails (warnings are told, not failed).
        r = subprocess.run(["lintian", "--no-tag-display-limit", deb], capture_output=True, text=True)
        lintian = [riga for riga in r.stdout.splitlines() if riga.startswith(("E:", "W:"))]
        errori += [f"lintian: {riga}" for riga in lintian if riga.startswith("E:")]
        if r.returncode not in (0, 1, 2) or (r.returncode != 0 and not lintian):
            errori.append(f"lintian failed:\n{r.stdout}{r.stderr}")
        for riga in lintian:
            if riga.startswith("W:"):
                print("lintian:", riga)

        if campi.get("Package") != "contabrio" or not campi.get("Version"):
            errori.append(f"package fields: {campi}")
        dipendenze = [re.split(r"[\s(]", d.split("|")[0].strip())[0] for d in campi.get("Depends", "").split(",") if d.strip()]
        errori += [f"Depends lacks {n}" for n in sorted(DICHIARATI - set(dipendenze))]

        # What the program loads: the libraries it links, as the loader finds them, and the
        # plugins and files found by the build.
        trovati = []
        for riga in esegui("ldd", os.path.join(radice, PROGRAMMA, "contabrio")).splitlines():
            m = re.search(r"=> (/\S+)", riga)
            if m:
                trovati.append(("linked", m.group(1)))
        # Every file the program or its libraries open at run time, as the build found them.
        cache = cp.read_cache(os.path.join(build, "CMakeCache.txt"))
        trovati += [(nome, valore) for nome, _, valore in cache if nome.startswith("RUN_FILE_")]
        for nome, p in trovati:
            if not os.path.isfile(p):
                errori.append(f"{nome}: {p} not found on this machine")
        piu, _, _ = cp.check([t for t in trovati if os.path.isfile(t[1])], dipendenze, "the package's Depends")
        errori += piu

    for e in errori:
        print("FAIL:", e)
    if errori:
        return 1
    print(f"{os.path.basename(deb)}: files in place, {len(dipendenze)} dependencies cover {len(trovati)} loaded files")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
