"""Reads what the program's windows show over the accessibility bus, as a
screen reader does: the windows by title, the texts of their lists (headings
and cells) and of their fields."""
import pyatspi


def _children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def _name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def _role(node):
    try:
        return node.getRoleName()
    except Exception:
        return ""


def _walk(node, depth=0, limit=40):
    if node is None or depth > limit:
        return
    yield node
    for child in _children(node):
        yield from _walk(child, depth + 1, limit)


def top_windows(app_name="kestrova"):
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for app in _children(desktop):
        if app is None or _name(app).lower() != app_name:
            continue
        found.extend(w for w in _children(app) if w is not None)
    return found


def find_window(title):
    for window in top_windows():
        if _name(window) == title:
            return window
    return None


def tables(window):
    return [n for n in _walk(window) if _role(n) in ("table", "tree table", "tree")]


def table_rows(table):
    """The list's headings and its rows of cell texts."""
    try:
        grid = table.queryTable()
    except NotImplementedError:
        return [], []
    headings = []
    for column in range(grid.nColumns):
        header = grid.getColumnHeader(column)
        headings.append(_name(header) if header else grid.getColumnDescription(column))
    rows = []
    for row in range(grid.nRows):
        cells = []
        for column in range(grid.nColumns):
            cell = grid.getAccessibleAt(row, column)
            cells.append(_cell_text(cell))
        rows.append(cells)
    return headings, rows


def _cell_text(cell):
    if cell is None:
        return ""
    text = _name(cell)
    if text:
        return text
    try:
        t = cell.queryText()
        return t.getText(0, t.characterCount)
    except Exception:
        return ""


def list_by_heading(title, heading):
    """The rows of the list in the window titled `title` that has a column
    headed `heading`, as dictionaries of heading to text; None when no such
    window or list shows."""
    window = find_window(title)
    if window is None:
        return None
    for table in tables(window):
        headings, rows = table_rows(table)
        if heading in headings:
            return [dict(zip(headings, row)) for row in rows]
    return None


def field_texts(title):
    """Role, name and text of every control in the window, for a failure's
    account of what the window showed."""
    window = find_window(title)
    if window is None:
        return []
    out = []
    for node in _walk(window):
        text = ""
        try:
            t = node.queryText()
            text = t.getText(0, t.characterCount)
        except Exception:
            pass
        out.append((_role(node), _name(node), text))
    return out
