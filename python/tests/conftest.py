"""The analyzer program and the bundled examples the module is compared with.

DAR4410_ANALYZER: the program (default: the build tree's build/default/tools/dar4410);
DAR4410_EXAMPLES: the measurement files (default: the repository's examples/).
"""
import json
import os
import pathlib
import struct
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
ANALYZER = os.environ.get("DAR4410_ANALYZER", str(ROOT / "build/default/tools/dar4410"))
EXAMPLES = pathlib.Path(os.environ.get("DAR4410_EXAMPLES", str(ROOT / "examples")))
LIMITS = ROOT / "limits/examples/customer-limits.json"


def example_files(section):
    """The bundled examples with a `section` (dispersion or attenuation)."""
    return sorted(str(p) for p in EXAMPLES.glob("*.json")
                  if section in json.loads(p.read_text()))


def run_analyzer(*args):
    """(exit status, stdout, stderr) of the analyzer run with `args`."""
    done = subprocess.run([ANALYZER, *map(str, args)], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def analyzer_json(*args):
    status, out, err = run_analyzer(*args, "--json")
    assert out, f"no JSON from {args}: {err}"
    return json.loads(out)


def analyzer_message(*args):
    """The analyzer's first message without its "dar4410: " prefix."""
    _, _, err = run_analyzer(*args)
    line = err.splitlines()[0]
    assert line.startswith("dar4410: ")
    return line[len("dar4410: "):]


def bits(value):
    """`value` with every float as its bit pattern, so that == compares bits (0.0 and -0.0,
    and a last-digit difference, are told apart)."""
    if isinstance(value, float):
        return ("float", struct.pack("<d", value))
    if isinstance(value, dict):
        return {k: bits(v) for k, v in value.items()}
    if isinstance(value, list):
        return [bits(v) for v in value]
    return value


@pytest.fixture(scope="session")
def smf():
    import dar4410
    return dar4410.read(str(EXAMPLES / "smf-25km.json"))
