"""The type stubs name what the package offers, with the same parameters."""
import ast
import inspect
import pathlib

import pytest

import dar4410
import dar4410.archive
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
                                         (dar4410.archive, "archive.pyi"),
                                         (dar4410.lowlevel, "lowlevel.pyi")])
def test_every_public_name_has_a_stub_with_its_parameters(module, stub):
    names, functions = stub_definitions(stub)
    assert set(module.__all__) <= names
    for name, parameters in functions.items():
        signature = inspect.signature(getattr(module, name))
        assert [p for p, v in signature.parameters.items() if v.kind != v.VAR_KEYWORD] == parameters, name


def stub_classes(stub):
    """Each class of the stub: (the methods and properties it declares, its attributes), its
    bases' included."""
    tree = ast.parse((PACKAGE / stub).read_text())
    classes = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            functions = {n.name for n in node.body if isinstance(n, ast.FunctionDef)}
            attributes = {n.target.id for n in node.body if isinstance(n, ast.AnnAssign)}
            for base in node.bases:
                if isinstance(base, ast.Name) and base.id in classes:
                    functions |= classes[base.id][0]
                    attributes |= classes[base.id][1]
            classes[node.name] = (functions, attributes)
    return classes


def test_every_class_method_and_property_has_a_stub():
    classes = stub_classes("__init__.pyi")
    for name in dar4410.__all__:
        cls = getattr(dar4410, name)
        if not isinstance(cls, type) or issubclass(cls, BaseException):
            continue
        functions, attributes = classes[name]
        public = {n for n in dir(cls) if not n.startswith("_")}
        assert public <= functions | attributes, (name, public - functions - attributes)
        assert all(hasattr(cls, n) for n in functions), (name, functions - set(dir(cls)))
