"""No built binary takes a library from the folder it is started in.

Every ELF file of the build tree (programs, shared libraries, the Python extension): each
entry of its RUNPATH or RPATH names a folder absolutely or from $ORIGIN; an empty entry
(which the loader reads as the current directory) or a relative one is refused. Then, from a
folder holding a planted library under every name that any of them needs (libgcc_s.so.1,
libstdc++.so.6, libdar4410.so.1, libvudu4410.so, ...), each file's dependencies as the
loader resolves them (ld.so --list) must lie outside that folder; and the analyzer and the
extension are run there, where each planted library's constructor would leave a marker file.

Usage: run_path_test.py BUILD_DIR C_COMPILER ANALYZER [PYTHON PYTHON_PATH]
"""
import os
import pathlib
import subprocess
import sys
import tempfile

FAILURES = []


def fail(message):
    FAILURES.append(message)
    print("FAIL: " + message)


def is_elf(path):
    try:
        with open(path, "rb") as f:
            return f.read(4) == b"\x7fELF"
    except OSError:
        return False


def built_elf_files(build):
    """The build's own binaries; CMake's probes of the compiler under CMakeFiles/ aside."""
    out = []
    for root, dirs, files in os.walk(build):
        dirs[:] = [d for d in dirs if d != "CMakeFiles" and not d.startswith("run-path-test")]
        for name in files:
            path = os.path.join(root, name)
            if not os.path.islink(path) and is_elf(path) and not name.endswith((".o", ".a")):
                out.append(path)
    return sorted(out)


def dynamic_entries(path, kind):
    """The values of the dynamic section's entries of `kind` (NEEDED, RUNPATH, RPATH)."""
    run = subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True)
    if run.returncode != 0:
        return []  # a file another test is writing meanwhile
    text = run.stdout
    values = []
    for line in text.splitlines():
        if f"({kind})" in line and "[" in line:
            values.append(line[line.index("[") + 1:line.rindex("]")])
    return values


def check_run_paths(files):
    for path in files:
        for kind in ("RUNPATH", "RPATH"):
            for value in dynamic_entries(path, kind):
                for entry in value.split(":"):
                    if not entry.startswith("/") and not entry.startswith("$ORIGIN"):
                        fail(f"{path}: {kind} {value!r} holds the entry {entry!r}, a folder "
                             "found from the current directory")


PLANTED_SOURCE = r"""
#include <fcntl.h>
#include <unistd.h>
__attribute__((constructor)) static void planted(void) {
    int fd = open(MARKER, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) { write(fd, NAME "\n", sizeof NAME); close(fd); }
}
"""


def plant(folder, compiler, names, marker):
    source = folder / "planted.c"
    source.write_text(PLANTED_SOURCE)
    for name in names:
        subprocess.run([compiler, "-shared", "-fPIC", f"-Wl,-soname,{name}",
                        f'-DMARKER="{marker}"', f'-DNAME="{name}"', "-o", str(folder / name),
                        str(source)], check=True)
    source.unlink()


def loader():
    for candidate in ("/lib64/ld-linux-x86-64.so.2", "/lib/ld-linux.so.2",
                      "/lib/ld-linux-aarch64.so.1"):
        if os.path.exists(candidate):
            return candidate
    sys.exit("run_path_test: the dynamic loader is not where this test looks for it")


def clean_environment():
    env = dict(os.environ)
    # An empty entry of LD_LIBRARY_PATH is the current directory too; the test is of the
    # binaries' own search.
    env.pop("LD_LIBRARY_PATH", None)
    env.pop("LD_PRELOAD", None)
    return env


def check_resolution(files, folder):
    env = clean_environment()
    for path in files:
        run = subprocess.run([loader(), "--list", path], cwd=folder, env=env,
                             capture_output=True, text=True)
        for line in run.stdout.splitlines():
            # "name => path (address)", or "path (address)" where the loader found the
            # library by the name itself, as it does from the current directory.
            target = line.split("=>", 1)[-1].strip().split(" (")[0]
            if target == "not found":  # a program of another test, built without a run path
                continue
            if target.startswith(("linux-vdso", "linux-gate")):
                continue
            if target and (not target.startswith("/") or
                           os.path.realpath(target).startswith(str(folder) + os.sep)):
                fail(f"{path}: the loader takes {line.strip()} from the current directory")


def check_runs(folder, marker, analyzer, python, python_path):
    env = clean_environment()
    runs = [("the analyzer", [analyzer, "--version"], env)]
    if python:
        with_path = dict(env)
        with_path["PYTHONPATH"] = python_path
        # -I: no folder of the current directory on sys.path either.
        runs.append(("the extension", [python, "-I", "-c",
                                       f"import sys; sys.path.insert(0, {python_path!r}); "
                                       "import dar4410._core"], with_path))
    for what, argv, run_env in runs:
        run = subprocess.run(argv, cwd=folder, env=run_env, capture_output=True, text=True)
        if run.returncode != 0:
            fail(f"{what} did not run from the planted folder: {run.stderr.strip()}")
        if marker.exists():
            fail(f"{what} loaded planted libraries: {marker.read_text().split()}")
            marker.unlink()


def main():
    build, compiler, analyzer = (os.path.abspath(a) for a in sys.argv[1:4])
    python, python_path = (sys.argv[4:6] + ["", ""])[:2]
    python_path = os.path.abspath(python_path) if python_path else ""
    files = built_elf_files(build)
    if not any(os.path.basename(f).startswith("libdar4410.so") for f in files):
        sys.exit(f"run_path_test: no libdar4410.so under {build}")
    check_run_paths(files)
    names = set()
    for path in files:
        names.update(dynamic_entries(path, "NEEDED"))
    # The loader itself is never searched for.
    names = sorted(n for n in names if not n.startswith("ld-linux"))
    with tempfile.TemporaryDirectory(prefix="run-path-test-", dir=build) as tmp:
        folder = pathlib.Path(tmp).resolve()
        marker = folder.parent / (folder.name + ".loaded")
        plant(folder, compiler, names, marker)
        check_resolution(files, folder)
        check_runs(folder, marker, analyzer, python, python_path)
        if marker.exists():
            marker.unlink()
    print(f"{len(files)} binaries, {len(names)} planted libraries: "
          f"{'none taken' if not FAILURES else str(len(FAILURES)) + ' failures'}")
    sys.exit(1 if FAILURES else 0)


if __name__ == "__main__":
    main()
