"""The type stubs name what the package offers, with the same parameters."""
import ast
import inspect
import pathlib

import pytest

import dar4410
import dar4410.lowlevel

PACKAGE = pathlib.Path(__file__).resolve().parents[1] / "dar4410"


def stub_definitions(stub):
    tree = ast.parse((PACKAGE / stub).read_text())
    names, functions = set(), {}
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        if isinstance(node, ast.FunctionDef):
            args = node.args
            functions[node.name] = [a.arg for a in args.posonlyargs + args.args + args.kwonlyargs]
        if isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
    return names, functions


@pytest.mark.parametrize("module,stub", [(dar4410, "__init__.pyi"),
                                         (dar4410.lowlevel, "lowlevel.pyi")])
def test_every_public_name_has_a_stub_with_its_parameters(module, stub):
    names, functions = stub_definitions(stub)
    assert set(module.__all__) <= names
    for name, parameters in functions.items():
        signature = inspect.signature(getattr(module, name))
        assert [p for p, v in signature.parameters.items() if v.kind != v.VAR_KEYWORD] == parameters, name
