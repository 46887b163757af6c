#!/usr/bin/env python3
"""The layering check's rules on small made-up trees: each case must trip
exactly the rule it names, and a clean tree none."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_layering as layering  # noqa: E402

# name, {file: text}, [(library, folder, public deps, private deps)], the rule that fails (None: all pass)
CASES = [
    ("clean", {"low/A.h": '#pragma once\n', "high/B.cpp": '#include "low/A.h"\n'},
     [("low", "low", "", ""), ("high", "high", "", "low")], None),
    ("undeclared include", {"low/A.h": "", "high/B.cpp": '#include "low/A.h"\n'},
     [("low", "low", "", ""), ("high", "high", "", "")], "declared-dependencies"),
    ("private dependency a header needs", {"low/A.h": "", "high/B.h": '#include "low/A.h"\n'},
     [("low", "low", "", ""), ("high", "high", "", "low")], "public-only-where-headers-need-it"),
    ("cycle", {"one/A.cpp": "", "two/B.cpp": ""},
     [("one", "one", "", "two"), ("two", "two", "", "one")], "no-cycles"),
    ("Qt in the engine", {"inventory/A.cpp": "#include <QString>\n"},
     [("inventory", "inventory", "", "")], "no-qt-in-engine"),
    ("Qt in document painting is fine", {"render/A.cpp": "#include <QString>\n"},
     [("documents_render", "render", "", "")], None),
    ("a shared global defined twice", {"one/A.h": "extern int gCount;\n", "one/A.cpp": "int gCount = 0;\n",
                                       "two/B.cpp": "namespace {\nint gCount = 1;\n}\n"},
     [("one", "one", "", ""), ("two", "two", "", "")], "one-definition-per-global"),
    ("declared, never defined", {"one/A.h": "void Lonely(int x);\nvoid Kept(int x);\n",
                                 "one/A.cpp": "void Kept(int x) {}\n"},
     [("one", "one", "", "")], "declared-functions-defined"),
    ("a window sets a record field", {"windows/inventory/W.cpp": 'void F(LRecord* r) { r->SetString("Name", "x"); }\n'},
     [("inventory_windows", "windows/inventory", "", "")], "pages-and-windows-write-no-records"),
    ("a page updates a record", {"webaccess/P.cpp": 'bool G() { return LRecordTable::Update("t", "k", false, f); }\n'},
     [("webaccess", "webaccess", "", "")], "pages-and-windows-write-no-records"),
    ("the engine sets fields", {"inventory/S.cpp": 'void F(LRecord* r) { r->SetString("Name", "x"); }\n'},
     [("inventory", "inventory", "", "")], None),
]


def failing_rules(files, libraries):
    with tempfile.TemporaryDirectory() as root:
        for relative, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, relative)), exist_ok=True)
            with open(os.path.join(root, relative), "w", encoding="utf-8") as f:
                f.write(text)
        table = os.path.join(root, "libraries.txt")
        with open(table, "w", encoding="utf-8") as f:
            for row in libraries:
                f.write("\t".join(row) + "\n")
        ctx = layering.Context(root, layering.read_libraries(table))
        return [name for name, on, check in layering.RULES if on and check(ctx)]


def main():
    failed = False
    for name, files, libraries, expected in CASES:
        got = failing_rules(files, libraries)
        want = [expected] if expected else []
        if got != want:
            failed = True
            print(f"FAIL {name}: rules that failed {got}, expected {want}")
        else:
            print(f"ok   {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
