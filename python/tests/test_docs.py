"""The examples of python/README.md, each run from the repository's top folder. A block whose
first line is "# needs: a, b" is skipped, with the reason, when one of those is missing."""
import importlib
import re

import pytest

from conftest import ROOT

PAGE = ROOT / "python/README.md"
BLOCKS = re.findall(r"^```python\n(.*?)^```", PAGE.read_text(), re.S | re.M)


def test_the_page_has_examples():
    assert len(BLOCKS) >= 6


@pytest.mark.parametrize("code", BLOCKS, ids=[f"block{i + 1}" for i in range(len(BLOCKS))])
def test_example_runs(code, monkeypatch):
    needs = re.match(r"# needs: (.*)\n", code)
    for name in needs.group(1).split(", ") if needs else []:
        try:
            importlib.import_module(name)
        except ImportError:
            pytest.skip(f"the example needs {name}, which is not installed")
    monkeypatch.chdir(ROOT)
    exec(compile(code, f"{PAGE}:block", "exec"), {"__name__": "__docs__"})
