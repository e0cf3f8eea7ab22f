"""pip install . (with --no-build-isolation, offline, Debian's setuptools):
the Python module numerov, its extension built by this repository's CMake
(python/CMakeLists.txt) for the Python that runs pip."""
import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def version():
    for line in (ROOT / "CMakeLists.txt").read_text().splitlines():
        if line.startswith("project(numerov VERSION "):
            return line.split()[2]
    raise RuntimeError("no version in CMakeLists.txt")


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        target = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                     f"-DPython_EXECUTABLE={sys.executable}", "-DNUMEROV_TESTS=OFF", "-DNUMEROV_BENCH=OFF",
                     "-DNUMEROV_WINDOW=OFF"]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        subprocess.check_call(configure)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.check_call(["cmake", "--build", str(build), "--target", "numerov_python", "-j", jobs])
        built = next((build / "python" / "numerov").glob("_numerov*.so"))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    name="numerov",
    version=version(),
    description="Radial wave functions by Numerov integration, bit for bit the numerov program's",
    long_description=(ROOT / "README.md").read_text(encoding="utf-8"),
    long_description_content_type="text/markdown",
    python_requires=">=3.9",
    install_requires=["numpy"],
    extras_require={"plot": ["matplotlib"]},
    package_dir={"": "python"},
    packages=["numerov"],
    package_data={"numerov": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("numerov._numerov", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
