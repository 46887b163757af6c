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
    ("the engine sets fields", {"inventory/S.cpp": 'void F(LRecord* r) { r->SetString(kItemName, "x"); }\n'},
     [("inventory", "inventory", "", "")], None),
    ("a number read by the locale", {"inventory/N.cpp": "double F(const char* t) { return std::strtod(t, nullptr); }\n"},
     [("inventory", "inventory", "", "")], "no-locale-dependent-numbers"),
    ("a fraction written by the locale", {"shell/N.cpp": 'void F(char* o, double v) {\n  std::snprintf(o, 9,\n'
                                                         '                "%.*f", 2, v);\n}\n'},
     [("shell", "shell", "", "")], "no-locale-dependent-numbers"),
    ("the process's locale changed", {"startup/N.cpp": 'void F() { setlocale(LC_ALL, ""); }\n'},
     [("startup", "startup", "", "")], "no-locale-dependent-numbers"),
    ("an include written <folder/...>", {"low/A.h": "", "high/B.cpp": "#include <low/A.h>\n"},
     [("low", "low", "", ""), ("high", "high", "", "")], "declared-dependencies"),
    ("an include written \"../folder/...\"", {"low/A.h": "", "high/B.cpp": '#include "../low/A.h"\n'},
     [("low", "low", "", ""), ("high", "high", "", "")], "declared-dependencies"),
    ("a header's include written <folder/...> the library keeps private",
     {"low/A.h": "", "high/B.h": "#include <low/A.h>\n"},
     [("low", "low", "", ""), ("high", "high", "", "low")], "public-only-where-headers-need-it"),
    ("system headers and a header beside the file",
     {"low/A.h": "", "high/B.h": "#include <vector>\n#include <low/A.h>\n", "high/C.cpp": '#include "B.h"\n'},
     [("low", "low", "", ""), ("high", "high", "low", "")], None),
    ("the executable's own source includes what it does not link",
     {"low/A.h": "", "app/Main.cpp": '#include "low/A.h"\nint main() { return 0; }\n'},
     [("low", "low", "", ""), ("kestrova", "app", "", "")], "declared-dependencies"),
    ("a source in no library nor the executable", {"low/A.h": "", "app/Main.cpp": "int main() { return 0; }\n"},
     [("low", "low", "", "")], "every-source-in-a-library"),
    ("tests, benchmarks and the tests' helpers are in no library",
     {"low/A.h": "", "low/tests/T.cpp": "", "bench/B.cpp": "", "testsupport/M.cpp": "", "build-x/G.cpp": ""},
     [("low", "low", "", "")], None),
    ("a floating value written by std::to_string",
     {"shell/N.cpp": "std::string F(double rate) {\n  return \"at \" + std::to_string(rate);\n}\n"},
     [("shell", "shell", "", "")], "no-locale-dependent-numbers"),
    ("a floating member written by std::to_string",
     {"shell/N.h": "#pragma once\nstruct Line {\n  float fQuantity = 0;\n};\n",
      "shell/N.cpp": '#include "shell/N.h"\nstd::string F(const Line& line) { return std::to_string(line.fQuantity); }\n'},
     [("shell", "shell", "", "")], "no-locale-dependent-numbers"),
    ("a fraction's format held in a name",
     {"shell/N.cpp": 'void F(char* o, double v) {\n  const char* format = "%.2f";\n  std::snprintf(o, 9, format, v);\n}\n'},
     [("shell", "shell", "", "")], "no-locale-dependent-numbers"),
    ("a fraction's format chosen into a name",
     {"shell/N.cpp": ('void F(char* o, double v, bool b) {\n  const char* format = nullptr;\n'
                      '  format = b ? "%d" : "%g";\n  std::snprintf(o, 9, format, v);\n}\n')},
     [("shell", "shell", "", "")], "no-locale-dependent-numbers"),
    ("a thread's locale changed", {"inventory/N.cpp": "void F(locale_t user) { (void)uselocale(user); }\n"},
     [("inventory", "inventory", "", "")], "no-locale-dependent-numbers"),
    ("whole numbers through std::to_string and a format of whole numbers in a name",
     {"shell/N.cpp": ('std::string F(char* o, int count, double rate) {\n  const char* format = "%d";\n'
                      '  std::snprintf(o, 9, format, count);\n'
                      '  return std::to_string(count) + std::to_string(static_cast<int>(rate * 100)) +\n'
                      '         std::to_string(std::lround(rate));\n}\n')},
     [("shell", "shell", "", "")], None),
    ("the foundation's number helpers and whole numbers",
     {"foundation/LInvariantNumbers.cpp": "double F(const char* t) { return strtod(t, nullptr); }\n",
      "net/N.cpp": '// strtod and atof would read a comma\nvoid F(char* o) { std::snprintf(o, 9, "%d%%f", 3); }\n'},
     [("foundation", "foundation", "", ""), ("net", "net", "", "")], None),
]

# A small record store whose headers mark what changes records, as the real
# ones do: members, statics, a free function and a class whose job is writing.
RECORD_HEADERS = {
    "foundation/LRecord.h": (
        "#pragma once\n#define LWRITES_RECORD\n"
        "class LRecord {\n public:\n  void GetString(const char* name, char* out) const;\n"
        "  [[nodiscard]] bool Open(const char* table, const char* key);\n"
        "  LWRITES_RECORD bool Save();\n  LWRITES_RECORD void SetString(const char* name, const char* value);\n"
        "  LWRITES_RECORD static void CopyFields(LRecord* to, const LRecord* from);\n};\n"
        "class LRecordTable {\n public:\n  static bool Exists(const char* table, const char* key);\n"
        "  LWRITES_RECORD static bool Delete(const char* table, const char* key);\n"
        "  template <class F>\n  LWRITES_RECORD [[nodiscard]] static bool Update(const char* t, const char* k, bool c, "
        "const F& f) {\n    return f(nullptr);\n  }\n};\n"),
    "foundation/LRecordBinding.h": (
        "#pragma once\nclass LWRITES_RECORD LRecordBinding {\n public:\n  bool Save(LRecord* r);\n"
        "  const char* Path() const { return p; }\n private:\n  const char* p;\n};\n"),
    "inventory/LItemRecord.h": (
        "#pragma once\ninline constexpr char kItemName[] = \"Name\";\n"
        "class LItemView {\n public:\n  void Code(char* out) const;\n};\n"
        "class LWRITES_RECORD LItemRecord : public LItemView {\n public:\n  void SetCode(const char* code);\n};\n"),
    "inventory/LNumbering.h": "#pragma once\nLWRITES_RECORD bool ClaimNextKey(const char* table, char* out);\n",
    "inventory/LStock.h": "#pragma once\nbool DeleteItem(const char* key);\n",
    "foundation/LRecord.cpp": (
        "void LRecord::GetString(const char* name, char* out) const {}\n"
        "bool LRecord::Open(const char* table, const char* key) { return true; }\nbool LRecord::Save() { return true; }\n"
        "void LRecord::SetString(const char* name, const char* value) {}\n"
        "void LRecord::CopyFields(LRecord* to, const LRecord* from) {}\n"
        "bool LRecordTable::Exists(const char* table, const char* key) { return true; }\n"
        "bool LRecordTable::Delete(const char* table, const char* key) { return true; }\n"
        "bool LRecordBinding::Save(LRecord* r) { return true; }\n"),
    "inventory/LStock.cpp": (
        "void LItemView::Code(char* out) const {}\nvoid LItemRecord::SetCode(const char* code) {}\n"
        "bool ClaimNextKey(const char* table, char* out) { return true; }\nbool DeleteItem(const char* key) { return true; }\n"),
}
# An engine writer and a window's own class with a member of the same name.
SAME_NAME_HEADERS = {
    "inventory/LStockRun.h": ("#pragma once\nclass LStockRun {\n public:\n  LWRITES_RECORD bool Finish();\n"
                              "  bool Done() const;\n};\n"),
    "inventory/LStockRun.cpp": "bool LStockRun::Finish() { return true; }\nbool LStockRun::Done() const { return true; }\n",
    "windows/inventory/LPainter.h": "#pragma once\nclass LPainter {\n public:\n  bool Finish();\n};\n",
}
RECORD_LIBRARIES = [("foundation", "foundation", "", ""), ("inventory", "inventory", "", "foundation")]
PAGE = [("webaccess", "webaccess", "", "inventory;foundation")]
WINDOW = [("inventory_windows", "windows/inventory", "", "inventory;foundation")]
VIEWS = [("guiviews", "views", "", "foundation")]
RENDER = [("documents_render", "render", "", "inventory;foundation")]
INTEGRATION = [("integration", "integration", "", "inventory;foundation")]
FRAME = [("guiframe", "gui/frame", "", "inventory;foundation")]
WRITE = "pages-and-windows-write-no-records"
INCLUDE = "record-writing-headers-in-engine"

# name, page or window file, its library, the rule that fails (None: all pass)
RECORD_CASES = [
    ("a window sets a record field", {"windows/inventory/W.cpp": 'void F(LRecord* r) { r->SetString(kItemName, "x"); }\n'},
     WINDOW, WRITE),
    ("a page updates a record",
     {"webaccess/P.cpp": 'bool G() { return LRecordTable::Update("t", "k", false, f); }\n'}, PAGE, WRITE),
    ("a page deletes a record", {"webaccess/P.cpp": 'void G() { (void)LRecordTable::Delete("t", "1"); }\n'},
     PAGE, WRITE),
    ("a window saves a record", {"windows/inventory/W.cpp": "void F(LRecord& r) { (void)r.Save(); }\n"},
     WINDOW, WRITE),
    ("a page copies fields", {"webaccess/P.cpp": "void G(LRecord* a, LRecord* b) { LRecord::CopyFields(a, b); }\n"},
     PAGE, WRITE),
    ("a window uses a typed record's setters",
     {"windows/inventory/W.cpp": 'void F(LRecord& r) {\n  LItemRecord item(r);\n  item.SetCode("A");\n}\n'},
     WINDOW, WRITE),
    ("a page calls a function that writes", {"webaccess/P.cpp": "void G(char* k) { ClaimNextKey(\"t\", k); }\n"},
     PAGE, WRITE),
    ("a window binds a record to save it",
     {"windows/inventory/W.cpp": "void F(LRecord* r) { LRecordBinding b; (void)b.Save(r); }\n"}, WINDOW, WRITE),
    ("a page reads, asks the engine and only talks of saving",
     {"webaccess/P.cpp": '#include "inventory/LItemRecord.h"\n#include "inventory/LStock.h"\n'
                         '// Save() is the engine\'s: LRecordTable::Delete is not called here.\n'
                         'void G(LRecord& r, char* out) {\n  LItemView(r).Code(out);\n  (void)r.Open("t", "1");\n'
                         '  (void)LRecordTable::Exists("t", "1");\n  Show("Save(), SetString(x)");\n'
                         '  (void)DeleteItem("1");\n}\n'},
     PAGE, None),
    ("a view saves a record", {"views/V.cpp": "void F(LRecord& r) { (void)r.Save(); }\n"}, VIEWS, WRITE),
    ("document painting sets a field",
     {"render/R.cpp": 'void F(LRecord* r) { r->SetString(kItemName, "x"); }\n'}, RENDER, WRITE),
    ("the desktop integration deletes a record",
     {"integration/I.cpp": 'void F() { (void)LRecordTable::Delete("t", "1"); }\n'}, INTEGRATION, WRITE),
    ("a frame window claims a number", {"gui/frame/F.cpp": "void F(char* k) { ClaimNextKey(\"t\", k); }\n"},
     FRAME, WRITE),
    ("a window takes a delete's address", {"windows/inventory/W.cpp": "auto* pfnRemove = &LRecordTable::Delete;\n"},
     WINDOW, WRITE),
    ("a page hands a writing function on by its name",
     {"webaccess/P.cpp": "void G() { RunLater(ClaimNextKey); }\n"}, PAGE, WRITE),
    ("a page's own members of the writers' names",
     {"webaccess/P.cpp": "void G(Pages& pages) {\n  pages.ClaimNextKey();\n  Pages::ClaimNextKey();\n}\n"}, PAGE, None),
    ("a view, a painter and a frame that only read",
     {"views/V.cpp": 'void F(LRecord& r, char* out) { r.GetString(kItemName, out); }\n',
      "render/R.cpp": 'void F(LRecord& r) { (void)r.Open("t", "1"); }\n',
      "gui/frame/F.cpp": 'bool F() { return LRecordTable::Exists("t", "1"); }\n'},
     VIEWS + RENDER + FRAME, None),
    ("a page includes a header that only writes records",
     {"webaccess/P.cpp": '#include "inventory/LNumbering.h"\n'}, PAGE, INCLUDE),
    ("a window includes a record binding", {"windows/inventory/W.h": '#include "foundation/LRecordBinding.h"\n'},
     [("inventory_windows", "windows/inventory", "foundation", "inventory")], INCLUDE),
    ("a view includes a header that only writes records",
     {"views/V.cpp": '#include "foundation/LRecordBinding.h"\n'}, VIEWS, INCLUDE),
    ("a window finishes its own painters beside a writer of the same name",
     {**SAME_NAME_HEADERS, "windows/inventory/W.cpp": (
         '#include "windows/inventory/LPainter.h"\nbool LPainter::Finish() { return true; }\n'
         "bool F(LPainter& plain, std::unique_ptr<LPainter>& held) { return plain.Finish() && held->Finish(); }\n")},
     WINDOW, None),
    ("a window finishes a stock operation beside a painter's member of the same name",
     {**SAME_NAME_HEADERS, "windows/inventory/W.cpp": (
         '#include "windows/inventory/LPainter.h"\nbool LPainter::Finish() { return true; }\n'
         "bool F(LStockRun& run) { return run.Finish(); }\n")},
     WINDOW, WRITE),
    ("a window finishes what a call answers beside a painter's member of the same name",
     {**SAME_NAME_HEADERS, "windows/inventory/W.cpp": (
         '#include "windows/inventory/LPainter.h"\nbool LPainter::Finish() { return true; }\n'
         "bool F() { return CurrentRun().Finish(); }\n")},
     WINDOW, WRITE),
    ("the engine includes and calls them",
     {"inventory/S.cpp": '#include "foundation/LRecordBinding.h"\n#include "inventory/LNumbering.h"\n'
                         "void F(LRecord* r, char* k) { ClaimNextKey(\"t\", k); (void)r->Save(); }\n"},
     [], None),
]
CASES += [(name, {**RECORD_HEADERS, **files}, RECORD_LIBRARIES + libraries, expected)
          for name, files, libraries, expected in RECORD_CASES]

# A store that is no record but has field-like methods of the same names.
MAP_HEADERS = {
    "foundation/LStringMap.h": ("#pragma once\nclass LStringMap {\n public:\n"
                                "  int GetInt(const char* key, int def) const;\n"
                                "  void GetString(const char* key, char* out) const;\n};\n"),
    "foundation/LStringMap.cpp": ("int LStringMap::GetInt(const char* key, int def) const { return def; }\n"
                                  "void LStringMap::GetString(const char* key, char* out) const {}\n"),
}
FIELD = "field-names-in-record-headers"

# name, files, their library, the rule that fails (None: all pass)
FIELD_CASES = [
    ("the engine spells a field name", {"inventory/S.cpp": 'void F(LRecord* r) { r->SetString("Name", "x"); }\n'},
     [], FIELD),
    ("a page reads a field by its spelt name",
     {"webaccess/P.cpp": 'void G(const LRecord& record, char* out) { record.GetString("Name", out); }\n'}, PAGE, FIELD),
    ("a member record declared in the class's header",
     {"inventory/S.h": "#pragma once\nclass S {\n  void F(char* out) const;\n  LRecord transfer_;\n};\n",
      "inventory/S.cpp": 'void S::F(char* out) const {\n  transfer_.GetString("RequestBy", out);\n}\n'}, [], FIELD),
    ("a record reached through a call",
     {"inventory/S.cpp": 'void F(Holder* h) {\n  h->Current()->SetString("Status", "1");\n}\n'}, [], FIELD),
    ("the table's header spells its names",
     {"inventory/LStockRecord.h": ('#pragma once\nclass LStockView {\n public:\n'
                                   '  void Code(char* out) const { record_.GetString("Code", out); }\n'
                                   ' private:\n  const LRecord& record_;\n};\n')}, [], None),
    ("names through the header's constants, and the texts and comments around them",
     {"inventory/S.cpp": ('// r.SetString("Name", "x") was the old way.\n'
                          '/* r->GetString("Name", out)\n   spelt it too */\n'
                          'void F(LRecord* r, char* out) {\n  r->GetString(kItemName, out);\n'
                          '  Show("r.GetString(\\"Name\\") is gone");\n}\n')}, [], None),
    ("a map of request parameters is no record",
     {"webaccess/P.cpp": ('int G(const LStringMap& params, char* out) {\n  params.GetString("iCol", out);\n'
                          '  return params.GetInt("iRow", 0);\n}\n')}, PAGE, None),
    ("a field name on the line after the call",
     {"inventory/S.cpp": 'void F(LRecord* r, char* out) {\n  r->GetString(\n      "Name", out);\n}\n'}, [], FIELD),
    ("a field name in the file's own constant",
     {"inventory/S.cpp": ('namespace {\nconstexpr char kStatus[] = "Status";\n}\n'
                          'void F(LRecord* r) { r->SetString(kStatus, "1"); }\n')}, [], FIELD),
    ("a field name in a local pointer constant",
     {"inventory/S.cpp": ('void F(LRecord& r, char* out) {\n  const char* const name = "Name";\n'
                          '  r.GetString(name, out);\n}\n')}, [], FIELD),
    ("a field name in the constant of the source's own header",
     {"inventory/S.h": '#pragma once\ninline constexpr char kNote[] = "Note";\n',
      "inventory/S.cpp": 'void F(LRecord* r) {\n  r->RemoveField(kNote);\n}\n'}, [], FIELD),
    ("a field name in a std::string constant",
     {"inventory/S.cpp": ('const std::string kStatus = "Status";\n'
                          'void F(LRecord* r) { r->SetString(kStatus.c_str(), "1"); }\n')}, [], FIELD),
    ("a field name in a std::string made from it",
     {"inventory/S.cpp": ('void F(LRecord* r) {\n  const std::string name("Status");\n'
                          '  r->SetString(name.c_str(), "1");\n}\n')}, [], FIELD),
    ("a field name in a #define",
     {"inventory/S.cpp": '#define FIELD_STATUS "Status"\nvoid F(LRecord* r) { r->SetString(FIELD_STATUS, "1"); }\n'},
     [], FIELD),
    ("a field name in the constant of a header named like a table's outside the engine",
     {"webaccess/LNoteRecord.h": '#pragma once\ninline constexpr char kNote[] = "Note";\n',
      "webaccess/P.cpp": ('#include "webaccess/LNoteRecord.h"\n'
                          'void G(const LRecord& record, char* out) { record.GetString(kNote, out); }\n')}, PAGE, FIELD),
    ("a header named like a table's outside the engine reads a field",
     {"webaccess/LNoteRecord.h": ('#pragma once\nclass LNoteView {\n public:\n'
                                  '  void Note(char* out) const { record_.GetString("Note", out); }\n'
                                  ' private:\n  const LRecord& record_;\n};\n')}, PAGE, FIELD),
    ("a record reached through another name of its type",
     {"webaccess/P.cpp": 'using Row = LRecord;\nvoid G(const Row& row, char* out) { row.GetString("Name", out); }\n'},
     PAGE, FIELD),
    ("a record reached through an auto reference",
     {"webaccess/P.cpp": ('void G(const LRecord& record, char* out) {\n  const auto& same = record;\n'
                          '  same.GetString("Name", out);\n}\n')}, PAGE, FIELD),
    ("a record reached through a function's return value",
     {"webaccess/P.cpp": ('const LRecord& CurrentItem() {\n  static LRecord item;\n  return item;\n}\n'
                          'void G(char* out) { CurrentItem().GetString("Name", out); }\n')}, PAGE, FIELD),
    ("a map answered by a function is no record",
     {"webaccess/P.cpp": ('const LStringMap& Params() {\n  static LStringMap params;\n  return params;\n}\n'
                          'int G(char* out, const char* field = "") {\n  Params().GetString("iCol", out);\n'
                          '  return Params().GetInt("iRow", 0);\n}\n')}, PAGE, None),
    ("a map's method on an unknown receiver is let be",
     {"webaccess/P.cpp": 'int G(Request* p) { return p->Params().GetInt("iCol", 0); }\n'}, PAGE, None),
]
CASES += [(name, {**RECORD_HEADERS, **MAP_HEADERS, **files}, RECORD_LIBRARIES + libraries, expected)
          for name, files, libraries, expected in FIELD_CASES]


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



ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def real(relative):
    with open(os.path.join(ROOT, relative), encoding="utf-8") as f:
        return f.read()


# Calls of the tree's own record store from a page: each that changes a record
# must be refused by the write rule alone (name, page source, refused).
REAL_STORE_CASES = [
    ("a page updates a record in stages",
     'bool G(F a, F b) { return LRecordTable::UpdateRecordStaged("t", "k", "s", a, b, nullptr); }\n', True),
    ("a page updates a record", 'bool G(F f) { return LRecordTable::UpdateRecord("t", "k", false, f, nullptr); }\n',
     True),
    ("a page saves a record", "bool G(LRecord* r) { return LRecordTable::SaveRecord(\"t\", r); }\n", True),
    ("a page deletes a record", 'bool G() { return LRecordTable::Delete("t", "k"); }\n', True),
    ("a page asks whether a record exists", 'bool G() { return LRecordTable::Exists("t", "k"); }\n', False),
    ("a page takes a delete's address", "auto* pfnRemove = &LRecordTable::Delete;\n", True),
]

# The engine's own writers of stock and orders, which its operations call
# under the record's lock: a window that calls one changes a record without
# the operation's rules (name, the header that declares it, its library, the
# window's call).
REAL_WRITER_CASES = [
    ("ChangeItemStock", "inventory/LStockChange.h", "inventory",
     '(void)ChangeItemStock(pProfile, &item, "Main", false, 1);'),
    ("ChangeStockRows", "inventory/LStockChange.h", "inventory",
     '(void)ChangeStockRows(pProfile, &item, "Main", false, 1);'),
    ("ChangeItemStockWithLine", "inventory/LStockJournal.h", "inventory",
     '(void)ChangeItemStockWithLine(pProfile, &item, "Main", false, 1, line);'),
    ("WriteOrderForm", "purchasing/LOrderForm.h", "purchasing", "WriteOrderForm(pProfile, form, &order, tax);"),
    ("RecalcOrderTotals", "purchasing/LOrderTax.h", "purchasing", "RecalcOrderTotals(pProfile, &order, true);"),
    ("SetOrderLineTaxRate", "purchasing/LOrderTax.h", "purchasing", "SetOrderLineTaxRate(&order, 0, 8.25);"),
    ("ApplyOrderReceipt", "purchasing/LOrderReceipts.h", "purchasing",
     'ApplyOrderReceipt(&order, pProfile, "A-1", 2);'),
    ("InitLowStockOrderHeader", "purchasing/LLowStockOrders.h", "purchasing",
     'InitLowStockOrderHeader(pProfile, &order, "S1", "L1", tax);'),
    ("ApplyRecurringLineOptions", "purchasing/LRecurringOrders.h", "purchasing",
     "ApplyRecurringLineOptions(pProfile, &order, due);"),
    ("SetOrderLineDouble", "purchasing/POrderRecord.h", "purchasing", "SetOrderLineDouble(&order, 0, kLineQty, 2);"),
    ("WriteOrderFormLineValues", "purchasing/LOrderForm.h", "purchasing",
     "WriteOrderFormLineValues(pProfile, form, &order);"),
    ("the stock operation's Begin", "inventory/LStockJournal.h", "inventory",
     "LStockOperation operation(pProfile);\n  (void)operation.Begin(line);"),
    ("the stock operation's ChangeStock", "inventory/LStockJournal.h", "inventory",
     'LStockOperation* operation = Current();\n  (void)operation->ChangeStock(&item, "Main", false, 1);'),
    ("the stock operation's Finish", "inventory/LStockJournal.h", "inventory",
     "LStockOperation operation(pProfile);\n  (void)operation.Finish();"),
]


def real_refuses(header, library, caller, source):
    """Whether the write rule refuses the caller's source beside the tree's own header of the library."""
    with tempfile.TemporaryDirectory() as root:
        files = {header: real(header), caller: source}
        for relative, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, relative)), exist_ok=True)
            with open(os.path.join(root, relative), "w", encoding="utf-8") as f:
                f.write(text)
        table = os.path.join(root, "libraries.txt")
        folder = os.path.dirname(caller)
        with open(table, "w", encoding="utf-8") as f:
            f.write(f"{library}\t{library}\t\t\n{folder.replace('/', '_')}\t{folder}\t\t{library}\n")
        ctx = layering.Context(root, layering.read_libraries(table))
        return bool(layering.check_pages_and_windows_write_no_records(ctx))


def real_store_refuses(page):
    return real_refuses("foundation/LRecordTable.h", "foundation", "webaccess/P.cpp", page)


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
    for name, page, refused in REAL_STORE_CASES:
        got = real_store_refuses(page)
        if got != refused:
            failed = True
            print(f"FAIL {name}: refused {got}, expected {refused}")
        else:
            print(f"ok   {name}")
    for name, header, library, call in REAL_WRITER_CASES:
        window = "void F(LProfile* pProfile, LRecord& item, LRecord& order) {\n  " + call + "\n}\n"
        if not real_refuses(header, library, "windows/stock/W.cpp", window):
            failed = True
            print(f"FAIL a window calls {name}: not refused")
        else:
            print(f"ok   a window calls {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
