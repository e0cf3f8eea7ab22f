"""The type stub __init__.pyi against the built module, so that it cannot
drift from it: the same public names, each function's parameters (names,
order, positional or keyword-only) as the module accepts them, each class's
members; and mypy --strict over typed use, where mypy is installed."""
import __future__
import ast
import inspect
import os
import pathlib
import shutil
import subprocess
import sys
import types

import pytest

import numerov

STUB = pathlib.Path(numerov.__file__).with_name("__init__.pyi")
TREE = ast.parse(STUB.read_text(), str(STUB))


def _public(name):
    return not name.startswith("_") or name == "__version__"


def _stub_names(body):
    """The names a stub body gives: definitions, annotated names and
    re-exports (`import x as x`, the stub's way of exporting an import)."""
    names = {}
    for node in body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names[node.name] = node
        elif isinstance(node, ast.AnnAssign) and isinstance(node.target, ast.Name):
            names[node.target.id] = node
        elif isinstance(node, (ast.Import, ast.ImportFrom)):
            names.update({a.asname: node for a in node.names if a.asname == a.name})
    return names


STUB_NAMES = _stub_names(TREE.body)
STUB_FUNCTIONS = {n: d for n, d in STUB_NAMES.items() if isinstance(d, ast.FunctionDef)}
STUB_CLASSES = {n: d for n, d in STUB_NAMES.items() if isinstance(d, ast.ClassDef) and _public(n)}


def _stub_parameters(function):
    """(name, kind) of each parameter, in order, as inspect names the kinds."""
    a = function.args
    kinds = ([(p.arg, "POSITIONAL_ONLY") for p in a.posonlyargs] + [(p.arg, "POSITIONAL_OR_KEYWORD") for p in a.args]
             + ([(a.vararg.arg, "VAR_POSITIONAL")] if a.vararg else [])
             + [(p.arg, "KEYWORD_ONLY") for p in a.kwonlyargs] + ([(a.kwarg.arg, "VAR_KEYWORD")] if a.kwarg else []))
    return [(n, k) for n, k in kinds if n != "self"]


def _runtime_parameters(function):
    return [(p.name, p.kind.name) for p in inspect.signature(function).parameters.values() if p.name != "self"]


def test_the_stub_and_the_module_name_the_same_public_names():
    runtime = {n for n in dir(numerov) if _public(n)
               and not isinstance(getattr(numerov, n), (types.ModuleType, __future__._Feature))}
    stub = {n for n in STUB_NAMES if _public(n)}
    assert stub - runtime == set(), "in the stub, not in the module"
    assert runtime - stub == set(), "in the module, not in the stub"
    assert set(numerov.__all__) <= stub


@pytest.mark.parametrize("name", sorted(STUB_FUNCTIONS))
def test_each_function_takes_the_parameters_the_module_takes(name):
    assert _stub_parameters(STUB_FUNCTIONS[name]) == _runtime_parameters(getattr(numerov, name))


@pytest.mark.parametrize("name", ["calculate", "levels", "scan"])
def test_every_parameter_of_the_kinds_table_is_a_keyword_in_the_stub(name):
    # Each kind's parameters, as the module reads them from the kinds table.
    table = {p for parameters in numerov.PARAMETERS.values() for p, _label, _unit in parameters}
    keywords = {p.arg for p in STUB_FUNCTIONS[name].args.kwonlyargs}
    assert table and table <= keywords
    # The text parameter is a text in the stub, as the module takes it.
    annotations = {p.arg: ast.unparse(p.annotation) for p in STUB_FUNCTIONS[name].args.kwonlyargs}
    assert annotations["potential"] == "str | None"


def _runtime_members(cls):
    """The public names the class itself adds (its own, not object's, list's
    or Exception's)."""
    bases = set().union(*(dir(b) for b in cls.__mro__[1:]))
    return {n for n in set(vars(cls)) | set(getattr(cls, "__slots__", ())) if _public(n) and n not in bases}


@pytest.mark.parametrize("name", sorted(STUB_CLASSES))
def test_each_class_has_the_members_the_module_gives_it(name):
    cls = getattr(numerov, name)
    stub = {n for n in _stub_names(STUB_CLASSES[name].body) if _public(n)}
    assert stub == _runtime_members(cls)
    for method, node in _stub_names(STUB_CLASSES[name].body).items():
        runtime = inspect.getattr_static(cls, method, None)
        if isinstance(node, ast.FunctionDef) and inspect.isfunction(runtime):
            assert _stub_parameters(node) == _runtime_parameters(runtime), method


def test_the_request_the_stub_names_has_the_modules_fields():
    request = numerov.calculate(kind=2, A=1, a1=1, a2=1).input
    stub = next(n for n in TREE.body if isinstance(n, ast.ClassDef) and n.name == "_Request")
    assert set(_stub_names(stub.body)) == {n for n in dir(request) if not n.startswith("_")}
    assert request.parameters == {"A": 1.0, "a1": 1.0, "a2": 1.0}


USE = '''\
import numerov

c: numerov.Calculation = numerov.calculate(kind=2, charge=3, energy=-1.2, A=0.5, a1=1.0, a2=2.0)
peak: float = c.peak + float(c.P[1]) + c.input.rmax
own = numerov.calculate(potential="harmonic", energy=-0.2, rmax=8)
found: list[bool] = [s.found and s.held and s.resolved for s in numerov.levels(n=[1, 2], rmax=60)]
rows = numerov.scan([-0.5, -0.4], kind=3, charge=2, H=1.0, D=0.5, electrons=1, threads=2)
first: float = float(rows.energies[0])
again: numerov.Calculation = numerov.read_results("psi.txt")
'''

MISUSE = '''\
import numerov

numerov.calculate(potential=0.5)
numerov.levels(n=1, Z=2)
lvl: numerov.Level = numerov.levels(n=1)[0]
text: str = lvl.resolved
'''


def _mypy(tmp_path, source):
    script = tmp_path / "use.py"
    script.write_text(source)
    # The package under test first on mypy's path, as on the interpreter's.
    package_root = str(pathlib.Path(numerov.__file__).resolve().parent.parent)
    environment = {**os.environ, "PYTHONPATH": os.pathsep.join([package_root, os.environ.get("PYTHONPATH", "")])}
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-error-summary", "--cache-dir",
                           str(tmp_path / "cache"), str(script)],
                          capture_output=True, text=True, cwd=tmp_path, env=environment, check=False)


mypy = pytest.mark.skipif(shutil.which("mypy") is None and subprocess.run(
    [sys.executable, "-c", "import mypy"], capture_output=True, check=False).returncode != 0,
    reason="mypy is not installed (Debian: python3-mypy)")


@mypy
def test_typed_use_passes_mypy_strict(tmp_path):
    run = _mypy(tmp_path, USE)
    assert run.returncode == 0, run.stdout + run.stderr


@mypy
def test_mypy_strict_refuses_what_the_module_refuses(tmp_path):
    run = _mypy(tmp_path, MISUSE)
    lines = {int(line.split(":")[1]) for line in run.stdout.splitlines() if ": error:" in line}
    assert run.returncode == 1 and lines == {3, 4, 6}, run.stdout + run.stderr
