#!/usr/bin/env python3
"""Reads a CSV file with Python's csv module and prints its rows as one JSON array of
arrays of strings, so that the tests read the analyzer's CSV as a spreadsheet would.

Usage: read_csv.py FILE
"""
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, strict=True))
json.dump(rows, sys.stdout)
