"""The type stubs name what the package offers, with the same parameters."""
import ast
import inspect
import pathlib

import dar4410

STUB = pathlib.Path(__file__).resolve().parents[1] / "dar4410/__init__.pyi"


def stub_definitions():
    tree = ast.parse(STUB.read_text())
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


def test_every_public_name_has_a_stub_with_its_parameters():
    names, functions = stub_definitions()
    assert set(dar4410.__all__) <= names
    for name, parameters in functions.items():
        signature = inspect.signature(getattr(dar4410, name))
        assert [p for p, v in signature.parameters.items() if v.kind != v.VAR_KEYWORD] == parameters, name
