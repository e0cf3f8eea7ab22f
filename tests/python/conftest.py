"""Where the tests find the programs they compare the module with: the
build's numerov, numerov-levels and the C++ library's dump_calculation,
named by ctest in the environment."""
import os
import pathlib

import pytest


def _tool(name):
    path = os.environ.get(name)
    if not path or not pathlib.Path(path).is_file():
        pytest.fail(f"{name} must name the built program (ctest sets it)")
    return path


@pytest.fixture(scope="session")
def numerov_binary():
    return _tool("NUMEROV_BINARY")


@pytest.fixture(scope="session")
def levels_binary():
    return _tool("NUMEROV_LEVELS_BINARY")


@pytest.fixture(scope="session")
def dump_binary():
    return _tool("NUMEROV_DUMP_CALCULATION")
