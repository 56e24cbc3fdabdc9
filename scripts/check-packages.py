#!/usr/bin/python3
"""Proves that scripts/setup.sh installs everything the build and the tests use on a machine with
nothing but the base system.

For every package configuration file and every file CMake found (build/CMakeCache.txt: each *_DIR
package folder, each library, compiler and tool, and the tools and run-time files the tests declare),
dpkg says which package owns it; that package must be in setup.sh's PACKAGES, pulled in by them
through Depends and Pre-Depends alone (Recommends are not installed), or part of the base system
(Essential or Priority required). A missing one fails with the package's name.

    check-packages.py build/CMakeCache.txt scripts/setup.sh
"""
import os
import re
import subprocess
import sys

# CTest's dashboard helpers that include(CTest) looks for; no test of ours runs them.
DASHBOARD = {"GITCOMMAND", "MEMORYCHECK_COMMAND", "MEMORYCHECK_SUPPRESSIONS_FILE", "COVERAGE_COMMAND",
             "CVSCOMMAND", "SVNCOMMAND", "HGCOMMAND", "P4COMMAND", "BZRCOMMAND", "SLURM_SBATCH_COMMAND",
             "SLURM_SRUN_COMMAND"}
# CMake's own programs, which the build and the tests run (INTERNAL entries).
CMAKE_PROGRAMS = {"CMAKE_COMMAND", "CMAKE_CTEST_COMMAND", "CMAKE_CPACK_COMMAND"}
# Entries that name what the tests need; not finding one is a failure, not an option left out.
REQUIRED_PREFIXES = ("TEST_TOOL_", "TEST_FILE_", "RUN_FILE_")
# Files no package lists because a package's script makes them at installation: the package that
# makes each one stands for its owner.
GENERATED = {"/etc/ssl/certs/ca-certificates.crt": "ca-certificates"}


def setup_packages(setup_sh):
    """The PACKAGES array of setup.sh, as bash itself reads it."""
    text = open(setup_sh, encoding="utf-8").read()
    m = re.search(r"^PACKAGES=\((.*?)^\)", text, re.S | re.M)
    if not m:
        sys.exit(f"{setup_sh}: no PACKAGES=( ... ) list")
    out = subprocess.run(["bash", "-c", 'PACKAGES=(' + m.group(1) + ')\nprintf "%s\\n" "${PACKAGES[@]}"'],
                         check=True, capture_output=True, text=True).stdout
    return [p for p in out.split() if p]


def read_cache(cache):
    entries = []
    for line in open(cache, encoding="utf-8", errors="replace"):
        m = re.match(r"^([A-Za-z0-9_.+-]+):([A-Z]+)=(.*)$", line.rstrip("\n"))
        if m:
            entries.append(m.groups())
    return entries


def config_file(name, folder):
    """The package configuration file of a *_DIR folder."""
    for f in (f"{name}Config.cmake", f"{name.lower()}-config.cmake"):
        if os.path.isfile(os.path.join(folder, f)):
            return os.path.join(folder, f)
    for f in sorted(os.listdir(folder)):
        if f.endswith("Config.cmake") or f.endswith("-config.cmake"):
            return os.path.join(folder, f)
    return None


def files_found(cache):
    """(cache entry, path) of every file CMake found outside the source and build folders,
    and the names of required entries that were not found."""
    entries = read_cache(cache)
    values = {k: v for k, _, v in entries}
    own = [os.path.realpath(d) for d in (values.get("CMAKE_HOME_DIRECTORY", ""), os.path.dirname(os.path.abspath(cache))) if d]
    found, missing = [], []
    for name, kind, value in entries:
        if name in DASHBOARD:
            continue
        if value.endswith("-NOTFOUND") or (not value and name.startswith(REQUIRED_PREFIXES)):
            if name.startswith(REQUIRED_PREFIXES):
                missing.append(name)
            continue
        if not value.startswith("/") or any(os.path.realpath(value).startswith(d + "/") for d in own):
            continue
        if kind == "PATH" and name.endswith("_DIR") and not name.endswith("INCLUDE_DIR"):
            if os.path.isdir(value):
                f = config_file(name[:-4], value)
                found.append((name, f if f else value))
        elif kind == "FILEPATH" or (kind == "INTERNAL" and name in CMAKE_PROGRAMS):
            if os.path.isfile(value):
                found.append((name, value))
    return found, missing


def path_variants(path):
    """The path as dpkg may have recorded it: as given, with links resolved, and on either side of
    the merged /usr (a file under /usr/lib may be listed under /lib)."""
    out = []
    for p in (path, os.path.realpath(path)):
        out.append(p)
        for a, b in (("/usr/lib/", "/lib/"), ("/usr/bin/", "/bin/"), ("/usr/sbin/", "/sbin/")):
            if p.startswith(a):
                out.append(b + p[len(a):])
            elif p.startswith(b):
                out.append(a + p[len(b):])
    return list(dict.fromkeys(out))


def owners(paths):
    """{path: [packages]} from one run of dpkg -S over every variant of every path."""
    variants = {p: path_variants(p) for p in paths}
    every = sorted({v for vs in variants.values() for v in vs})
    out = subprocess.run(["dpkg", "-S"] + every, capture_output=True, text=True).stdout
    by_path = {}
    for line in out.splitlines():
        if line.startswith("diversion by"):
            continue
        for v in every:
            if line.endswith(": " + v):
                names = line[: -len(": " + v)]
                by_path.setdefault(v, []).extend(n.strip().split(":")[0] for n in names.split(","))
    # The first variant dpkg knows decides: the owner of a development link (libfoo.so) is the
    # -dev package, not the library package that owns the file it points to.
    result = {}
    for p, vs in variants.items():
        result[p] = next((sorted(set(by_path[v])) for v in vs if v in by_path), [])
        if not result[p]:
            result[p] = next(([GENERATED[v]] for v in vs if v in GENERATED), [])
    return result


def depends_graph(packages):
    """One apt-cache run over the whole list: {package: [groups]}, a group being the alternatives
    of one Depends or Pre-Depends, each alternative (name, providers of a virtual name)."""
    cmd = ["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests", "--no-conflicts",
           "--no-breaks", "--no-replaces", "--no-enhances"] + list(packages)
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("apt-cache depends failed: " + r.stderr.strip())
    graph, cur, group, last = {}, None, [], None
    for line in r.stdout.splitlines():
        if not line.startswith(" "):
            cur = strip_arch(line.strip().strip("<>"))
            graph.setdefault(cur, [])
            group, last = [], None
            continue
        m = re.match(r"^ ([| ])(PreDepends|Depends): (.*)$", line)
        if m:
            alt = m.group(3).strip()
            virtual = alt.startswith("<")
            entry = [strip_arch(alt.strip("<>")), [] if virtual else None]
            group.append(entry)
            last = entry
            if m.group(1) != "|":  # the last alternative of its group
                graph[cur].append(group)
                group = []
        elif line.startswith("    ") and last is not None and last[1] is not None:
            last[1].append(strip_arch(line.strip()))
        else:
            last = None
    return graph


def strip_arch(name):
    """libfoo:amd64 and python3:any are the package libfoo and python3."""
    return name.split(":")[0]


def closure(packages, graph):
    """What installing the packages without recommends brings: apt takes the first alternative of
    each group and, for a virtual name, the first package providing it."""
    seen, da_visitare = set(), [strip_arch(p) for p in packages]
    while da_visitare:
        p = da_visitare.pop()
        if p in seen:
            continue
        seen.add(p)
        for group in graph.get(p, []):
            if any(name in seen for name, _ in group):
                continue
            name, providers = group[0]
            da_visitare.append(providers[0] if providers else name)
    return seen


def base_system(candidates):
    """The packages among the candidates that every Debian system has (Essential or Priority required)."""
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Package}\t${Essential}\t${Priority}\n"] + sorted(candidates),
                         capture_output=True, text=True).stdout
    base = set()
    for line in out.splitlines():
        parts = line.split("\t")
        if len(parts) == 3 and (parts[1] == "yes" or parts[2] == "required"):
            base.add(parts[0])
    return base


def check(found, packages, what):
    """Failures for every found file whose owner the packages do not bring."""
    graph = depends_graph(packages)
    unknown = [p for p in packages if strip_arch(p) not in graph]
    have = closure(packages, graph)
    paths = sorted({p for _, p in found})
    owned = owners(paths)
    every_owner = {o for names in owned.values() for o in names}
    base = base_system(every_owner - have)
    failures = [f"package {p} of {what} is unknown to apt" for p in unknown]
    for name, path in found:
        names = owned.get(path, [])
        if not names:
            failures.append(f"{path} ({name}) belongs to no Debian package")
        elif not any(o in have or o in base for o in names):
            failures.append(f"package {' or '.join(names)} is missing from {what}: it owns {path} ({name})")
    return failures, len(paths), len(every_owner)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    cache, setup_sh = argv[1], argv[2]
    found, missing = files_found(cache)
    failures = [f"{n} was not found: run scripts/setup.sh, or add the package that has it to its PACKAGES"
                for n in missing]
    more, nfiles, nowners = check(found, setup_packages(setup_sh), "PACKAGES in " + setup_sh)
    failures += more
    for f in failures:
        print("MISSING:", f)
    if failures:
        return 1
    print(f"{nfiles} files found by CMake, owned by {nowners} packages: all installed by {setup_sh}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
