"""Builds the extension dar4410._core through the project's CMake, for `pip install .` and
`python3 -m build` (pyproject.toml holds the package's description).

The extension is configured with DAR_PYTHON_WHEEL: its run path is its own folder, where the
build puts the library (libdar4410.so.1) and the stand-in data library (libvudu4410.so)
beside it, so that the installed module needs no system library and no LD_LIBRARY_PATH (one
set still comes first, and can put another data library in the stand-in's place). CMake is
run with the interpreter that runs this build, so the extension is made for it.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    """The version of the CMake project, the one definition of it."""
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(dar4410 VERSION (\d+\.\d+\.\d+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("DAR_WHEEL_JOBS", str(os.cpu_count() or 2))
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DDAR_PYTHON=ON", "-DDAR_PYTHON_WHEEL=ON", "-DDAR_BUILD_TESTS=OFF",
                        f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "dar4410_python", "-j", jobs],
                       check=True)
        target = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve().parent
        target.mkdir(parents=True, exist_ok=True)
        # The extension and the two libraries under their SONAMEs, each a file (a wheel
        # holds no symbolic links).
        for line in (build / "python" / "wheel-files.txt").read_text().splitlines():
            shutil.copyfile(line, target / os.path.basename(line))


setup(version=project_version(), ext_modules=[Extension("dar4410._core", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
