#!/usr/bin/env python3
"""Checks the layering of the libraries against what their CMake files declare.

Usage: check_layering.py <source root> <libraries file> [--rule NAME ...] [--list]

The libraries file is written by CMake at configure time (cmake/Kestrova.cmake):
one line per library, "name<TAB>folder<TAB>public deps<TAB>private deps", deps
separated by ";". Each library is the .cpp and .h files directly in its folder
(tests/ and sub-folders belong to others).

The checks are the rows of RULES below. A row that is switched off is skipped
unless named with --rule; --list prints the rows. Exit status 1 when any check
that ran found something.
"""

import os
import re
import shutil
import subprocess
import sys

# Folders whose libraries hold the data logic that desktop and browser share:
# no Qt there (the painting of documents lives apart in render/, and the
# desktop's windows in the windows/ tree).
ENGINE_FOLDERS = ["inventory", "purchasing", "documents"]
ENGINE_EXCEPTIONS = []

# Library cycles that are known and being removed: (a, b) lets a and b depend
# on each other. Empty this as soon as the cycle is gone.
KNOWN_CYCLES = []

# The tests' own helpers: test code like the tests/ folders, in no library.
TEST_CODE_FOLDERS = ["testsupport"]
# Folders that hold no sources of the program: the build trees (build*), the
# benchmarks, the web kit's modules and the repository's own.
NOT_SOURCE_FOLDERS = ["bench", "node_modules", ".git"]

# The mark on a declaration that changes a record (foundation/LWritesRecord.h).
WRITE_MARK = "LWRITES_RECORD"

# The libraries that may change records: the engine and the foundation under
# it, the settings and start-up code that keep the business's own records,
# and net (user accounts and logon sessions).
RECORD_WRITERS = ["foundation", "net", "inventory", "inventory_pictures", "purchasing", "documents",
                  "shell_settings", "startup"]

SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.M)
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)', re.M)
# A process-wide variable defined at namespace scope (house habit: g-prefixed,
# at the first column) and its extern declaration in a header.
GLOBAL_DEFINITION = re.compile(r"^(?!extern\b)[A-Za-z_][\w:<>, \*&]*?[\s\*&](g[a-z]*[A-Z]\w*)\s*(?:\{|=|;|\[)", re.M)
EXTERN_DECLARATION = re.compile(r"^extern\s+[^;(]*?[\s\*&](g[a-z]*[A-Z]\w*)\s*;", re.M)


class Library:
    def __init__(self, name, folder, public, private):
        self.name = name
        self.folder = folder
        self.public = public
        self.private = private

    def deps(self):
        return set(self.public) | set(self.private)


def read_libraries(path):
    libraries = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 4:
                continue
            name, folder, public, private = parts
            split = lambda text: [d for d in text.split(";") if d]
            libraries[name] = Library(name, folder, split(public), split(private))
    return libraries


def library_files(root, library, folders=None):
    """The library's .cpp and .h files: its folder and its internal sub-folders
    (not tests/, not another library's folder)."""
    others = {f for f in (folders or {}).values() if f != library.folder}
    for directory, subdirectories, entries in os.walk(os.path.join(root, library.folder)):
        relative_directory = os.path.relpath(directory, root)
        subdirectories[:] = sorted(d for d in subdirectories
                                   if d != "tests" and os.path.join(relative_directory, d) not in others)
        for entry in sorted(entries):
            if entry.endswith((".cpp", ".h")):
                yield os.path.normpath(os.path.join(relative_directory, entry))


def read(root, relative):
    with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as f:
        return f.read()


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def owner_of(include, folders):
    """The library whose folder (or internal sub-folder) holds the included file."""
    directory = os.path.dirname(include)
    if "tests" in directory.split("/"):
        return None
    best = None
    for name, folder in folders.items():
        inside = directory == folder or directory.startswith(folder + "/")
        if inside and (best is None or len(folder) > len(folders[best])):
            best = name
    return best


def project_includes(ctx, relative):
    """The tree's own files that the file includes, as paths from the root,
    however the include is spelt: "folder/A.h" from the root, "../folder/A.h"
    or "A.h" from the including file's folder, and <folder/A.h> when the tree
    holds such a file (a system header it does not)."""
    found = []
    here = os.path.dirname(relative)
    for quoted, angled in ANY_INCLUDE.findall(strip_comments(ctx.text(relative))):
        include = quoted or angled
        beside = os.path.normpath(os.path.join(here, include))
        from_root = os.path.normpath(include)
        if quoted and not beside.startswith("..") and ctx.exists(beside):
            found.append(beside)
        elif ctx.exists(from_root) or (quoted and not include.startswith(".")):
            found.append(from_root)
        elif quoted:
            found.append(beside)
    return found


def in_folders(relative, folders, exceptions):
    inside = any(relative == f or relative.startswith(f + "/") for f in folders)
    excepted = any(relative == e or relative.startswith(e + "/") for e in exceptions)
    return inside and not excepted


# Each check takes the context and returns a list of findings (texts).

def check_declared(ctx):
    """Every #include "folder/..." of a library names itself or a library it declares."""
    findings = []
    for lib in ctx.libraries.values():
        for relative in library_files(ctx.root, lib, ctx.folders):
            for include in project_includes(ctx, relative):
                owner = owner_of(include, ctx.folders)
                if owner is None or owner == lib.name or owner in lib.deps():
                    continue
                findings.append(f"{relative}: includes {include} of {owner}, which {lib.name} does not declare")
    return findings


def check_public(ctx):
    """A dependency that a header of the library uses is PUBLIC; one only the sources use is PRIVATE."""
    findings = []
    for lib in ctx.libraries.values():
        in_headers = set()
        qt_in_headers = False
        for relative in library_files(ctx.root, lib, ctx.folders):
            if not relative.endswith(".h"):
                continue
            text = ctx.text(relative)
            for include in project_includes(ctx, relative):
                owner = owner_of(include, ctx.folders)
                if owner and owner != lib.name:
                    in_headers.add(owner)
            qt_in_headers = qt_in_headers or any(qt_target(i) for i in SYSTEM_INCLUDE.findall(text))

        def needed_in_headers(dep):
            # Qt's modules are told apart by the build, not here: a header
            # with any Qt include makes the library's Qt dependencies public.
            return qt_in_headers if dep.startswith("Qt") else dep in in_headers

        for dep in lib.private:
            if (dep in ctx.libraries or dep.startswith("Qt")) and needed_in_headers(dep):
                findings.append(f"{lib.name}: a header uses {dep}, so it must be a PUBLIC dependency")
        for dep in lib.public:
            if (dep in ctx.libraries or dep.startswith("Qt")) and not needed_in_headers(dep):
                findings.append(f"{lib.name}: no header uses {dep}, so it should be a PRIVATE dependency")
    return findings


QT_MODULES = {"QtWidgets": "Qt6::Widgets", "QtGui": "Qt6::Gui", "QtCore": "Qt6::Core", "QtTest": "Qt6::Test",
              "QtPrintSupport": "Qt6::PrintSupport"}
QT_CLASS_MODULE = {
    # Headers are included by class name; the module is that of the class.
    "QWidget": "Qt6::Widgets", "QApplication": "Qt6::Widgets", "QDialog": "Qt6::Widgets",
    "QImage": "Qt6::Gui", "QPainter": "Qt6::Gui", "QFont": "Qt6::Gui", "QColor": "Qt6::Gui",
    "QGuiApplication": "Qt6::Gui", "QPixmap": "Qt6::Gui", "QPdfWriter": "Qt6::Gui",
}


def qt_target(include):
    first = include.split("/")[0]
    if first in QT_MODULES:
        return QT_MODULES[first]
    if include in QT_CLASS_MODULE:
        return QT_CLASS_MODULE[include]
    if re.match(r"^Q[A-Z]\w*$", include):
        return "Qt6::Core"
    return None


def check_every_source_in_a_library(ctx):
    """Every .cpp and .h of the program belongs to a library or to the executable of the libraries file (tests, testsupport/ and bench/ aside), so that the other rules see it."""
    owned = set()
    for lib in ctx.libraries.values():
        owned.update(library_files(ctx.root, lib, ctx.folders))
    findings = []
    for directory, subdirectories, entries in os.walk(ctx.root):
        relative_directory = os.path.relpath(directory, ctx.root)
        subdirectories[:] = sorted(
            d for d in subdirectories
            if d != "tests" and d not in NOT_SOURCE_FOLDERS and not d.startswith("build")
            and os.path.normpath(os.path.join(relative_directory, d)) not in TEST_CODE_FOLDERS)
        for entry in sorted(entries):
            relative = os.path.normpath(os.path.join(relative_directory, entry))
            if entry.endswith((".cpp", ".h")) and relative not in owned:
                findings.append(f"{relative}: in no library nor the executable of {os.path.basename(ctx.table)}")
    return findings


def check_cycles(ctx):
    """The declared dependencies form no cycle (beyond the known ones)."""
    known = {frozenset(pair) for pair in KNOWN_CYCLES}
    graph = {name: [d for d in lib.deps() if d in ctx.libraries] for name, lib in ctx.libraries.items()}
    findings = []
    seen_cycles = set()

    def visit(node, path, on_path):
        for dep in graph[node]:
            if dep in on_path:
                cycle = path[path.index(dep):] + [dep]
                key = frozenset(cycle)
                if key in known or key in seen_cycles:
                    continue
                seen_cycles.add(key)
                findings.append("cycle: " + " -> ".join(cycle))
                continue
            if len(path) < len(graph):
                visit(dep, path + [dep], on_path | {dep})

    for name in sorted(graph):
        visit(name, [name], {name})
    for a, b in KNOWN_CYCLES:
        if a in graph and b in graph and not (b in graph[a] and a in graph[b]):
            findings.append(f"the known cycle {a} <-> {b} is gone: remove it from KNOWN_CYCLES")
    return findings


def check_no_qt_in_engine(ctx):
    """No Qt in inventory/, purchasing/, documents/."""
    findings = []
    for lib in ctx.libraries.values():
        if not in_folders(lib.folder, ENGINE_FOLDERS, ENGINE_EXCEPTIONS):
            continue
        for dep in lib.deps():
            if dep.startswith("Qt"):
                findings.append(f"{lib.name}: links {dep}")
        for relative in library_files(ctx.root, lib, ctx.folders):
            for include in SYSTEM_INCLUDE.findall(ctx.text(relative)):
                if qt_target(include):
                    findings.append(f"{relative}: includes <{include}>")
    return findings


def writes_no_records(lib):
    """Every library but the record writers: the browser pages, the desktop's
    windows, views and frames, document painting and the desktop integration
    ask an engine operation and show its answer."""
    return lib.name not in RECORD_WRITERS


def strip_literals(text):
    """Comments, preprocessor lines, string and character literals removed (a
    message may say "Save(")."""
    text = re.sub(r"(?m)^\s*#.*$", "", strip_comments(text))
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    return re.sub(r"'(?:\\.|[^'\\\n])'", "''", text)


def without_bodies(text):
    """The text with every brace-enclosed body emptied, so that only the
    declarations at this level remain."""
    out = []
    depth = 0
    for ch in text:
        if ch == "{":
            if depth == 0:
                out.append("{")
            depth += 1
        elif ch == "}":
            depth = max(depth - 1, 0)
            if depth == 0:
                out.append("}")
        elif depth == 0:
            out.append(ch)
    return "".join(out)


MARKED_CLASS = re.compile(r"\b(?:class|struct)\s+" + WRITE_MARK + r"\s+(\w+)[^;{]*\{")
CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+(?:" + WRITE_MARK + r"\s+)?(\w+)[^;{()]*\{")
NOT_FUNCTIONS = {"if", "for", "while", "switch", "return", "sizeof", "decltype", "static_assert", "alignas",
                 "alignof", "noexcept", "operator", "defined", "__attribute__", "Q_OBJECT"}
# A function declaration at the level of the text: the name before "(", at a
# statement start (after ";", "{", "}", ":" of an access label, or the start).
DECLARATION = re.compile(r"(?:^|[;{}]|\b(?:public|private|protected)\s*:)\s*((?:\[\[[^\]]*\]\]\s*|[\w:<>,\*&~]+\s+)*)"
                         r"[\*&]?(~?\w+)\s*\(", re.S)


def closing_brace(text, opening):
    depth = 0
    for index in range(opening, len(text)):
        if text[index] == "{":
            depth += 1
        elif text[index] == "}":
            depth -= 1
            if depth == 0:
                return index
    return len(text)


def declared_functions(text):
    """(name, marked, static) of each function the text declares at its level."""
    found = []
    for match in DECLARATION.finditer(without_bodies(text)):
        specifiers, name = match.group(1), match.group(2)
        if name in NOT_FUNCTIONS or name.startswith("~") or name == WRITE_MARK:
            continue
        words = specifiers.split()
        found.append((name, WRITE_MARK in words, "static" in words))
    return found


class RecordWrites:
    """What the headers mark as changing records: classes, members (by class)
    and free functions, and the headers that do nothing else."""

    def __init__(self):
        self.classes = set()
        self.members = {}  # name -> set of (class, static)
        self.functions = set()
        self.headers = set()
        self.unmarked_members = {}  # name -> the classes that declare a member of that name unmarked

    def add_header(self, relative, text):
        text = strip_literals(text)
        for match in CLASS_HEAD.finditer(text):
            if MARKED_CLASS.match(text, match.start()):
                continue
            body = text[match.end():closing_brace(text, match.end() - 1)]
            for function, marked, _ in declared_functions(body):
                if not marked and function != match.group(1):
                    self.unmarked_members.setdefault(function, set()).add(match.group(1))
        if WRITE_MARK not in text:
            return
        bodies = []  # (start, end) of the bodies of the classes in the header
        for match in CLASS_HEAD.finditer(text):
            end = closing_brace(text, match.end() - 1)
            bodies.append((match.end(), end, match.group(1)))
            if MARKED_CLASS.match(text, match.start()):
                self.classes.add(match.group(1))
        only_writes = True
        for start, end, name in bodies:
            if name in self.classes:
                continue
            for function, marked, static in declared_functions(text[start:end]):
                if function == name:
                    continue  # a constructor
                if marked:
                    self.members.setdefault(function, set()).add((name, static))
                else:
                    only_writes = False
        outside = text
        for start, end, _ in reversed(bodies):
            outside = outside[:start] + outside[end:]
        for function, marked, _ in declared_functions(outside):
            if marked:
                self.functions.add(function)
            else:
                only_writes = False
        if only_writes:
            self.headers.add(relative)

    def calls(self, line, known=lambda: ""):
        """The names of the writes that line makes, or takes to make later: a
        call, and a function's or a member's address (&LRecordTable::Delete, a
        free function handed on by its name). known answers the text the
        line's names are declared in (see known_text), asked only when needed."""
        found = []
        for name in sorted(self.classes):
            if re.search(r"\b" + name + r"\b", line):
                found.append(name)
        for name, owners in sorted(self.members.items()):
            for owner, static in sorted(owners):
                scoped = re.search(r"\b" + owner + r"::" + name + r"\b", line)
                through_object = not static and self.through_object(line, known, name, owner)
                if scoped or through_object:
                    found.append(f"{owner}::{name}")
        for name in sorted(self.functions):
            if any(free_function_named(line, match.start()) for match in re.finditer(r"\b" + name + r"\b", line)):
                found.append(name)
        return found

    def through_object(self, line, known, name, owner):
        """Whether the line calls the owner's member through an object. When
        another class has an unmarked member of the same name (a painter's
        Finish beside a stock operation's), a receiver declared with a type
        that is not the owner calls that other member; a receiver whose type
        is not found still counts as the owner's."""
        if name not in line:
            return False
        others = self.unmarked_members.get(name, set()) - {owner}
        for match in re.finditer(r"(?:(\w+)\s*(?:\[[^\]]*\]\s*)?|[)\]]\s*)(?:\.|->)\s*" + name + r"\s*\(", line):
            receiver = match.group(1)
            types = receiver_types(known(), receiver) if others and receiver else set()
            if not types or owner in types:
                return True
        return False


def receiver_types(text, variable):
    """The class names the text declares the variable with, directly or as the
    argument of a template (std::unique_ptr<LPainter> painter_)."""
    held = re.findall(r"\b([A-Z]\w*)\s*>(?:\s*(?:const|[*&]))*\s*\b" + re.escape(variable) +
                      r"\b\s*(?:[;,)=({\[]|:(?!:))", text)
    return declared_types(text, variable) | set(held)


def free_function_named(line, start):
    """Whether the name at start stands for a free function: not a member
    reached through an object (".", "->") or a class or namespace ("X::"),
    though "::" alone (the global one) is it."""
    before = line[:start].rstrip()
    if before.endswith((".", "->")):
        return False
    if before.endswith("::"):
        return not re.search(r"\w\s*::$", before)
    return True


def record_writes(ctx):
    if ctx.record_writes is None:
        writes = RecordWrites()
        for lib in sorted(ctx.libraries.values(), key=lambda l: l.name):
            for relative in library_files(ctx.root, lib, ctx.folders):
                if relative.endswith(".h"):
                    writes.add_header(relative, ctx.text(relative))
        ctx.record_writes = writes
    return ctx.record_writes


def check_pages_and_windows_write_no_records(ctx):
    """Only the record writers (RECORD_WRITERS) call what the headers mark as changing a record."""
    writes = record_writes(ctx)
    findings = []
    for lib in sorted(ctx.libraries.values(), key=lambda l: l.name):
        if not writes_no_records(lib):
            continue
        for relative in library_files(ctx.root, lib, ctx.folders):
            texts = {}

            def known(relative=relative, texts=texts):
                if relative not in texts:
                    texts[relative] = known_text(ctx, relative)
                return texts[relative]

            for number, line in enumerate(strip_literals(ctx.text(relative)).split("\n"), 1):
                called = writes.calls(line, known)
                if called:
                    findings.append(f"{relative}:{number}: {', '.join(called)}: {line.strip()}")
    return findings


def check_record_writing_headers_in_engine(ctx):
    """A header that only changes records is included only by the libraries that may change records."""
    writes = record_writes(ctx)
    findings = []
    for lib in sorted(ctx.libraries.values(), key=lambda l: l.name):
        if lib.name in RECORD_WRITERS:
            continue
        for relative in library_files(ctx.root, lib, ctx.folders):
            for include in project_includes(ctx, relative):
                if include in writes.headers:
                    findings.append(f"{relative}: includes {include}, which only changes records")
    return findings


def check_one_global_definition(ctx):
    """A variable that a header shares (extern) is the only variable of its name: defined in one file."""
    shared = {}
    where = {}
    for lib in ctx.libraries.values():
        for relative in library_files(ctx.root, lib, ctx.folders):
            text = strip_comments(ctx.text(relative))
            if relative.endswith(".h"):
                for name in EXTERN_DECLARATION.findall(text):
                    shared.setdefault(name, relative)
                continue
            for name in GLOBAL_DEFINITION.findall(text):
                where.setdefault(name, set()).add(relative)
    return [f"{name} (declared in {shared[name]}) is defined in {', '.join(sorted(where[name]))}"
            for name in sorted(shared) if len(where.get(name, ())) > 1]


def check_declared_functions_defined(ctx):
    """Every function a library header declares is defined somewhere (or is pure, deleted or defaulted)."""
    ctags = shutil.which("ctags")
    if ctags is None:
        return ["universal-ctags is not installed (scripts/packages.txt)"]
    files = [f for lib in ctx.libraries.values() for f in library_files(ctx.root, lib, ctx.folders)]
    output = subprocess.run([ctags, "--languages=C++", "--kinds-C++=+p", "--fields=+KZ", "--fields-C++=+{properties}",
                             "-f", "-", *files], cwd=ctx.root, capture_output=True, text=True, check=False).stdout
    declared = []
    defined = set()
    for line in output.splitlines():
        parts = line.split("\t")
        if len(parts) < 4:
            continue
        name, path, pattern, kind = parts[0], parts[1], parts[2], parts[3]
        scope = ""
        properties = ""
        for field in parts[4:]:
            key, _, value = field.partition(":")
            if key == "scope":
                scope = value.split(":", 1)[-1]
            elif key == "properties":
                properties = value
        if kind == "function":
            defined.add((scope, name))
        elif kind == "prototype" and path.endswith(".h") and not name.startswith(("operator", "~")):
            if "pure" in properties or re.search(r"=\s*(0|delete|default)\s*;", pattern):
                continue
            declared.append((scope, name, path))
    # Out-of-line "= default" definitions are no function to ctags: look for them by text.
    sources = "\n".join(ctx.text(f) for f in files if f.endswith(".cpp"))
    return [f"{path}: {scope + '::' if scope else ''}{name} is declared but never defined"
            for scope, name, path in declared
            if (scope, name) not in defined and not (scope and f"{scope.split('::')[-1]}::{name}(" in sources)]


# The methods by which a record's fields are read and written by name.
FIELD_METHODS = ["GetString", "GetStringLong", "GetInt", "GetBool", "GetInt64", "GetDouble", "GetDoubleOr",
                 "SetString", "SetInt", "SetInt64", "SetDouble", "SetStringOrRemove", "SetIntOrRemove",
                 "SetBoolOrRemove", "RemoveField"]
# The class whose field methods take a stored field name.
RECORD_CLASS = "LRecord"
# A record's field names are spelt only in its table's header, L<Table>Record.h,
# which lives in the engine (or the foundation under it): a header of that
# name elsewhere is no table's.
RECORD_HEADER = re.compile(r"(^|/)L\w*Record\.h$")
RECORD_HEADER_FOLDERS = ["foundation"] + ENGINE_FOLDERS


def is_table_header(relative):
    return RECORD_HEADER.search(relative) is not None and in_folders(relative, RECORD_HEADER_FOLDERS, [])


# The receiver is a name, or a call's or an index's result. The name is a
# literal (on the call's line or the next) or a constant (group 3), perhaps a
# std::string's characters (kName.c_str()).
FIELD_CALL = re.compile(r"(?:(\w+)|[)\]])\s*(?:\.|->)\s*(" + "|".join(FIELD_METHODS) +
                        r")\s*\(\s*(?:\"|(\w+)(?:\s*\.\s*(?:c_str|data)\s*\(\s*\))?\s*[,)])")
CLASS_BODY_HEAD = re.compile(r"\b(?:class|struct)\s+(?:" + WRITE_MARK + r"\s+)?(\w+)[^;{()]*\{")
# Another name for a type: "using Row = LRecord;", "typedef LRecord Row;".
TYPE_ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*(?:const\s+)?((?:\w+::)*\w+)\s*;|"
                        r"\btypedef\s+(?:const\s+)?((?:\w+::)*\w+)\s+(\w+)\s*;")
# A function and the class it answers (by value, reference or pointer).
RETURNING = re.compile(r"\b([A-Z]\w*)(?:\s+const\b)?(?:\s+|\s*[*&]+\s*)(?:\w+::)*(\w+)\s*\(")


def field_method_owners(ctx):
    """method -> the classes whose headers declare a field method of that name."""
    owners = {}
    for lib in ctx.libraries.values():
        for relative in library_files(ctx.root, lib, ctx.folders):
            if not relative.endswith(".h"):
                continue
            text = strip_literals(ctx.text(relative))
            for match in CLASS_BODY_HEAD.finditer(text):
                body = text[match.end():closing_brace(text, match.end() - 1)]
                for name, _, _ in declared_functions(body):
                    if name in FIELD_METHODS:
                        owners.setdefault(name, set()).add(match.group(1))
    return owners


class RecordTypes:
    """The record class and its other names (type aliases anywhere in the
    tree), and the functions that answer a record."""

    def __init__(self, ctx):
        texts = [strip_literals(ctx.text(relative)) for lib in ctx.libraries.values()
                 for relative in library_files(ctx.root, lib, ctx.folders)]
        aliases = []
        for text in texts:
            for alias, target, old, name in TYPE_ALIAS.findall(text):
                aliases.append((alias, target.split("::")[-1]) if alias else (name, old.split("::")[-1]))
        self.names = {RECORD_CLASS}
        grown = True
        while grown:
            grown = False
            for alias, target in aliases:
                if target in self.names and alias not in self.names:
                    self.names.add(alias)
                    grown = True
        self.functions = {name for text in texts for kind, name in RETURNING.findall(text)
                          if kind in self.names and name not in NOT_FUNCTIONS}

    def declared(self, known, variable):
        return bool(declared_types(known, variable) & self.names)

    def expression(self, known, expression, depth=0):
        """Whether the expression (an initializer) answers a record: a name
        declared a record, or a call of a function that answers one."""
        if any(name in self.functions for name in re.findall(r"(\w+)\s*\(", expression)):
            return True
        name = re.fullmatch(r"[\s*&(]*(\w+)[\s)]*", expression)
        return bool(name) and self.variable(known, name.group(1), depth + 1)

    def variable(self, known, variable, depth=0):
        """Whether the variable is a record: declared one, or declared auto
        from what answers one."""
        if self.declared(known, variable):
            return True
        if depth > 3:
            return False
        initializer = re.search(r"\bauto\b\s*[*&]*\s*\b" + re.escape(variable) + r"\b\s*[=({]\s*([^;]*)", known)
        return bool(initializer) and self.expression(known, initializer.group(1), depth)


def record_types(ctx):
    if ctx.record_types is None:
        ctx.record_types = RecordTypes(ctx)
    return ctx.record_types


def called_before(text, closing):
    """The name of the function whose call ends at the parenthesis at closing."""
    depth = 0
    for index in range(closing, -1, -1):
        depth += {")": 1, "(": -1}.get(text[index], 0)
        if depth == 0:
            name = re.search(r"(\w+)\s*$", text[:index])
            return name.group(1) if name else None
    return None


def comments_blanked(text):
    """The text without its comments, each line where it was."""
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def declared_types(text, variable):
    """The class names the text declares the variable (or parameter, member) with."""
    pattern = (r"\b([A-Z]\w*)\b(?:\s*(?:const|[*&]))*\s*[*&]?\s*\b" + re.escape(variable) +
               r"\b\s*(?:[;,)=({\[]|:(?!:))")
    return set(re.findall(pattern, text))


def spells_constant(text, name):
    """Whether the text gives the constant its value as a literal ("name =
    \"...\"", "name[] = ...", "name{...}", "name(...)" of a std::string, a
    #define)."""
    name = re.escape(name)
    # An empty text names no field (a parameter's default, say).
    return re.search(r"\b" + name + r"\b\s*(?:\[[^\]]*\]\s*)?[={(]\s*(?:u8|L|u|U)?\"(?!\")|"
                     r"#\s*define\s+" + name + r"\s+(?:u8|L|u|U)?\"(?!\")", text) is not None


def known_text(ctx, relative):
    """What a file's names are declared and given their values in: the file,
    the header beside a source (a member's declaration sits in its class's
    header) and the tree's headers both include, but the tables' own
    headers, which hold the field names."""
    files = [relative]
    sibling = os.path.splitext(relative)[0] + ".h"
    if sibling != relative and ctx.exists(sibling):
        files.append(sibling)
    for included in [i for f in list(files) for i in project_includes(ctx, f)]:
        if included not in files and ctx.exists(included) and not is_table_header(included):
            files.append(included)
    return "\n".join(comments_blanked(ctx.text(f)) for f in files)


def check_field_names_in_record_headers(ctx):
    """A record's field name is a literal only in its table's header L<Table>Record.h in the engine (tests and bench aside)."""
    owners = field_method_owners(ctx)
    findings = []
    for lib in sorted(ctx.libraries.values(), key=lambda l: l.name):
        for relative in library_files(ctx.root, lib, ctx.folders):
            if is_table_header(relative):
                continue
            text = comments_blanked(ctx.text(relative))
            if not FIELD_CALL.search(text):
                continue
            known = known_text(ctx, relative)
            lines = text.split("\n")
            # The whole text at once: the name may stand on the line after the call.
            for match in FIELD_CALL.finditer(text):
                receiver, method, constant = match.group(1), match.group(2), match.group(3)
                # A constant spells a field name when this file, its header or
                # a header they include gives it its literal; the tables'
                # headers' names are theirs.
                if constant and not spells_constant(known, constant):
                    continue
                # Where another class (a map of request parameters) has a
                # method of that name, only a receiver known as a record
                # counts: declared one (under any of its names), declared auto
                # from one, or a call of a function that answers one.
                shared = owners.get(method, set()) - {RECORD_CLASS}
                if shared:
                    types = record_types(ctx)
                    if receiver:
                        if not types.variable(known, receiver):
                            continue
                    elif called_before(text, match.start()) not in types.functions:
                        continue
                number = text.count("\n", 0, match.start(2)) + 1
                findings.append(f"{relative}:{number}: a field name spelt here: {lines[number - 1].strip()}")
    return findings


# The locale-dependent conversions of numbers: the C library's readers, its
# printf and scanf family with a floating conversion in the format (written
# in the call or held in a name), std::to_string of a floating value (it
# writes as "%f" does), and the calls that change the process's or a
# thread's locale. Only the foundation's own number helpers and its process
# set-up (which pins the numeric locale) use them.
LOCALE_NUMBER_CALL = re.compile(r"\b(?:std::)?(strtod|strtof|strtold|atof|stod|stof|stold|setlocale|uselocale)\s*\(|"
                                r"\bstd::locale::global\s*\(")
PRINTF_CALL = re.compile(r"\b(?:std::)?(v?s?n?printf|v?f?printf|v?s?scanf|v?f?scanf)\s*\(")
TO_STRING_CALL = re.compile(r"\b(?:std::)?to_w?string\s*\(")
FLOAT_CONVERSION = re.compile(r"%[0-9.*lLhjzt#+\- ]*[eEfFgGaA]")
LITERAL = re.compile(r'"((?:\\.|[^"\\\n])*)"')
FLOATING_LITERAL = re.compile(r"(?<![\w.])(?:\d+\.\d*|\.\d+|\d+[eE][+-]?\d+)(?:[eE][+-]?\d+)?[fFlL]?(?![\w.])")
FLOATING_TYPES = r"(?:long\s+)?(?:double|float)"
# The standard library's floating functions (std::sqrt); lround and the like answer whole numbers.
FLOATING_FUNCTIONS = {"sqrt", "pow", "floor", "ceil", "round", "trunc", "fabs", "fmod", "exp", "log", "log10",
                      "modf", "ldexp", "frexp", "nearbyint", "rint", "hypot", "fmin", "fmax", "abs"}
WHOLE_TYPES = re.compile(r"^(?:(?:un)?signed\b|bool|char|short|int|long|size_t|ssize_t|u?int\d+_t|[iu]\d+|"
                         r"std::size_t|time_t|off_t|pid_t)")
LOCALE_NUMBER_HELPERS = ["foundation/LInvariantNumbers.cpp", "foundation/LProcessSetup.cpp"]


def call_arguments(text, opening):
    """The text between the parenthesis at opening and its match."""
    depth = 0
    for end in range(opening, len(text)):
        depth += {"(": 1, ")": -1}.get(text[end], 0)
        if depth == 0:
            return text[opening + 1:end]
    return text[opening + 1:]


def floating_format_names(known):
    """The names the text gives a format with a floating conversion:
    initialized or assigned ("const char* format = cond ? \"%.2f\" : ..."),
    or #defined."""
    names = set()
    for name, value in re.findall(r"\b(\w+)\s*(?:\[[^\]]*\]\s*)?(?:=(?!=)|\{|\()\s*([^;{}]*)", known):
        if any(FLOAT_CONVERSION.search(literal.replace("%%", "")) for literal in LITERAL.findall(value)):
            names.add(name)
    for name, value in re.findall(r"#\s*define\s+(\w+)\s+([^\n]*)", known):
        if any(FLOAT_CONVERSION.search(literal.replace("%%", "")) for literal in LITERAL.findall(value)):
            names.add(name)
    return names


def declared_floating(known, name):
    """Whether the text declares the name (a variable, member or function) of a floating type."""
    return re.search(r"\b" + FLOATING_TYPES + r"\b(?:\s*(?:const|[*&]))*\s*(?:\w+::)*\b" + re.escape(name) +
                     r"\b\s*(?:[;,)=({\[]|:(?!:))", known) is not None


def floating_expression(known, expression):
    """Whether the expression has a floating value: a cast or a call answers
    its own type; otherwise any floating literal, cast or name in it."""
    expression = LITERAL.sub('""', expression).strip()
    cast = re.match(r"^(?:static_cast\s*<\s*([^>]+)>|\(\s*((?:\w+::)?\w+(?:\s+\w+)*)\s*\))\s*(.*)$", expression, re.S)
    if cast:
        kind = (cast.group(1) or cast.group(2)).strip()
        if re.search(r"\b(?:double|float)\b", kind):
            return True
        if WHOLE_TYPES.match(kind):
            return False
    call = re.fullmatch(r"((?:\w+::)*)(\w+)\s*(\(.*\))", expression, re.S)
    if call and call_arguments(call.group(3), 0) == call.group(3)[1:-1]:
        name = call.group(2)
        return (name in FLOATING_FUNCTIONS and call.group(1) in ("", "std::")) or declared_floating(known, name)
    if FLOATING_LITERAL.search(expression) or re.search(r"\b(?:double|float)\b", expression):
        return True
    return any(declared_floating(known, name) for name in set(re.findall(r"[A-Za-z_]\w*", expression)))


def check_no_locale_dependent_numbers(ctx):
    """No locale-dependent number conversion (strtod, atof, std::stod, %f/%g/%e in the printf and scanf family, std::to_string of a floating value, setlocale, uselocale) outside the foundation's number helpers."""
    findings = []
    for lib in sorted(ctx.libraries.values(), key=lambda l: l.name):
        for relative in library_files(ctx.root, lib, ctx.folders):
            if relative in LOCALE_NUMBER_HELPERS:
                continue
            text = comments_blanked(ctx.text(relative))
            for number, line in enumerate(text.split("\n"), 1):
                if LOCALE_NUMBER_CALL.search(line):
                    findings.append(f"{relative}:{number}: {line.strip()}")
            if not (PRINTF_CALL.search(text) or TO_STRING_CALL.search(text)):
                continue
            known = known_text(ctx, relative)
            formats = floating_format_names(known)
            for match in PRINTF_CALL.finditer(text):
                arguments = call_arguments(text, match.end() - 1)
                literals = LITERAL.findall(arguments)
                held = set(re.findall(r"\b\w+\b", LITERAL.sub('""', arguments))) & formats
                if held or any(FLOAT_CONVERSION.search(literal.replace("%%", "")) for literal in literals):
                    number = text.count("\n", 0, match.start()) + 1
                    findings.append(f"{relative}:{number}: {match.group(1)} with a floating conversion"
                                    + (f" (held in {', '.join(sorted(held))})" if held else ""))
            for match in TO_STRING_CALL.finditer(text):
                if floating_expression(known, call_arguments(text, match.end() - 1)):
                    number = text.count("\n", 0, match.start()) + 1
                    findings.append(f"{relative}:{number}: std::to_string of a floating value")
    return findings


# name, switched on, check. Add a row to add a rule.
RULES = [
    ("declared-dependencies", True, check_declared),
    ("public-only-where-headers-need-it", True, check_public),
    ("every-source-in-a-library", True, check_every_source_in_a_library),
    ("no-cycles", True, check_cycles),
    ("no-qt-in-engine", True, check_no_qt_in_engine),
    ("one-definition-per-global", True, check_one_global_definition),
    ("declared-functions-defined", True, check_declared_functions_defined),
    ("pages-and-windows-write-no-records", True, check_pages_and_windows_write_no_records),
    ("record-writing-headers-in-engine", True, check_record_writing_headers_in_engine),
    ("field-names-in-record-headers", True, check_field_names_in_record_headers),
    ("no-locale-dependent-numbers", True, check_no_locale_dependent_numbers),
]


class Context:
    def __init__(self, root, libraries, table="libraries.txt"):
        self.root = root
        self.table = table
        self.libraries = libraries
        self.folders = {name: lib.folder for name, lib in libraries.items()}
        self._texts = {}
        self.record_writes = None
        self.record_types = None

    def exists(self, relative):
        return os.path.isfile(os.path.join(self.root, relative))

    def text(self, relative):
        if relative not in self._texts:
            self._texts[relative] = read(self.root, relative)
        return self._texts[relative]


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    wanted = [argv[i + 1] for i, a in enumerate(argv) if a == "--rule" and i + 1 < len(argv)]
    args = [a for a in args if a not in wanted]
    if "--list" in argv:
        for name, on, check in RULES:
            print(f"{name:40} {'on ' if on else 'off'}  {check.__doc__}")
        return 0
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root, libraries_file = args
    ctx = Context(root, read_libraries(libraries_file), libraries_file)
    failed = False
    for name, on, check in RULES:
        if not (on or name in wanted) or (wanted and name not in wanted):
            continue
        findings = check(ctx)
        if findings:
            failed = True
            print(f"layering rule {name} ({check.__doc__}):")
            for finding in findings:
                print("  " + finding)
    if not failed:
        print("layering: all checks pass")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
