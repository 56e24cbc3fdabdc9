#!/usr/bin/python3
"""The package check fails, naming the package, when the set-up list lacks one the build uses:
Qt's OpenGL development files (only recommended by qt6-base-dev), or a -dev package whose
library link the build found while the library itself comes in through other packages.

    pacchetti_mancanti.py CHECK_PACKAGES_PY CMakeCache.txt setup.sh
"""
import re
import subprocess
import sys
import tempfile

CASI = ["libqt6opengl6-dev", "libcurl4-openssl-dev"]


def main(script, cache, setup):
    testo = open(setup, encoding="utf-8").read()
    errori = []
    for pacchetto in CASI:
        ridotto = re.sub(r"(?<=[\s(])" + re.escape(pacchetto) + r"(?=\s)", "", testo)
        if ridotto == testo:
            errori.append(f"{pacchetto} is not in {setup}")
            continue
        with tempfile.NamedTemporaryFile("w", suffix=".sh") as f:
            f.write(ridotto)
            f.flush()
            r = subprocess.run([sys.executable, script, cache, f.name], capture_output=True, text=True)
        if r.returncode == 0 or f"package {pacchetto} is missing" not in r.stdout:
            errori.append(f"without {pacchetto} the check said (exit {r.returncode}):\n{r.stdout}{r.stderr}")
    for e in errori:
        print("FAIL:", e)
    return 1 if errori else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
