#!/usr/bin/env python3
"""Every example of docs/faq.md prints what the page quotes: each ```console block's "$ "
lines are run by bash, with `dar4410` the analyzer under test, in a scratch folder that holds
the source tree's examples/ and limits/ (so that nothing is written into the tree), and their
standard output and error, merged, must be the lines under them; a line "..." stands for any
number of lines. A command ending in "# exit status N" must end with that status.

    faq_test.py DAR4410 ROOT
"""
import os
import re
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"^```console\n(.*?)^```", re.S | re.M)
STATUS = re.compile(r"#\s*exit status (\d+)\s*$")


def examples(page):
    """(command, expected lines, expected status or None) of every "$ " line of the page."""
    with open(page, encoding="utf-8") as f:
        text = f.read()
    for block in BLOCK.findall(text):
        current = None
        for line in block.splitlines():
            if line.startswith("$ "):
                if current:
                    yield current
                status = STATUS.search(line)
                current = (line[2:], [], int(status.group(1)) if status else None)
            elif current:
                current[1].append(line)
        if current:
            yield current


def matches(expected, got):
    """Whether `got` is `expected`, each "..." any run of lines (none included)."""
    if not expected:
        return not got
    if expected[0] == "...":
        return any(matches(expected[1:], got[i:]) for i in range(len(got) + 1))
    return bool(got) and got[0] == expected[0] and matches(expected[1:], got[1:])


def main():
    program, root = os.path.abspath(sys.argv[1]), sys.argv[2]
    page = os.path.join(root, "docs", "faq.md")
    failures, count = [], 0
    with tempfile.TemporaryDirectory() as work:
        for folder in ("examples", "limits"):
            os.symlink(os.path.join(os.path.abspath(root), folder), os.path.join(work, folder))
        # The analyzer's own variables (a browser named, a vector path forced) left out, so
        # that the page's messages are those of a plain environment.
        environment = {k: v for k, v in os.environ.items() if not k.startswith("DAR4410_")}
        environment.update(DAR4410=program, LC_ALL="C.UTF-8", TERM="dumb")
        for command, expected, status in examples(page):
            count += 1
            done = subprocess.run(["bash", "-c", 'dar4410() { "$DAR4410" "$@"; }\n' + command],
                                  cwd=work, env=environment, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
            got = done.stdout.decode("utf-8", "replace").splitlines()
            if not matches(expected, got):
                failures.append(f"$ {command}\nexpected:\n" + "\n".join(expected) +
                                "\ngot:\n" + "\n".join(got))
            if status is not None and done.returncode != status:
                failures.append(f"$ {command}\nexit status {done.returncode}, the page says {status}")
    for failure in failures:
        print(failure + "\n")
    if count == 0:
        print("FAIL: no examples found in docs/faq.md")
        return 1
    if failures:
        print(f"FAIL: {len(failures)} of {count} examples of docs/faq.md differ from the program")
        return 1
    print(f"docs/faq.md: {count} examples print what the page quotes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
