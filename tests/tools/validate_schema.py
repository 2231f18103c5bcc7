#!/usr/bin/env python3
"""Validates JSON documents against a JSON Schema 2020-12 (schemas/measurement.schema.json,
schemas/report.schema.json).

Usage: validate_schema.py SCHEMA FILE...
Exit 0 when every file is valid, 1 when one is not, 3 when python3-jsonschema is missing.
"""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed", file=sys.stderr)
    sys.exit(3)

with open(sys.argv[1]) as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
status = 0
for path in sys.argv[2:]:
    with open(path) as f:
        document = json.load(f)
    for error in validator.iter_errors(document):
        print(f"{path}: {error.json_path}: {error.message}", file=sys.stderr)
        status = 1
sys.exit(status)
