"""Reads what the program's windows show over the accessibility bus, as a
screen reader does: the windows by title, the texts of their lists (headings
and cells) and of their fields."""
import time

import pyatspi
from gi.repository import GLib


def _desktop(fresh=False):
    """The accessibility registry's desktop. The bus's signals (a program
    that came or went) reach this process only when its main context runs,
    which nothing else here does: they are handled first, so a program
    started again is not looked for in the list of the one before. fresh
    drops what was kept of the desktop's children, so they are asked for
    anew."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)
    desktop = pyatspi.Registry.getDesktop(0)
    if fresh and desktop is not None:
        try:
            desktop.clear_cache()
        except Exception:
            pass
    return desktop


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


LIST_ROLES = ("table", "tree table", "tree", "list")


def _walk(node, depth=0, limit=40):
    """The node and its descendants; a list's rows and cells are read by
    their own means, not walked one by one."""
    if node is None or depth > limit:
        return
    yield node
    if depth > 0 and _role(node) in LIST_ROLES:
        return
    for child in _children(node):
        yield from _walk(child, depth + 1, limit)


def wait_until_listening(timeout):
    """Starts the accessibility bus and its registry (they start on first
    use) and waits until the registry answers, so the program finds them
    when it starts; on a loaded machine their start takes seconds."""
    end = time.monotonic() + timeout
    while True:
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            if desktop is not None and desktop.childCount >= 0 and _name(desktop) != "":
                return True
        except Exception:
            pass
        if time.monotonic() > end:
            return False
        time.sleep(0.5)


def describe():
    """What the screen reader finds of the program now, for a failure's
    account: each of its processes on the accessibility bus with its
    windows (title, showing or not, number of children)."""
    out = []
    try:
        desktop = _desktop(fresh=True)
    except Exception as e:
        return "no accessibility registry (%s)" % e
    for app in _children(desktop):
        if app is None or _name(app).lower() != "kestrova":
            continue
        try:
            pid = app.get_process_id()
        except Exception:
            pid = "?"
        windows = ["%r%s/%d" % (_name(w), "" if _showing(w) else " (not showing)", w.childCount if w else -1)
                   for w in _children(app) if w is not None]
        out.append("process %s: %s" % (pid, ", ".join(windows) or "no windows"))
    others = sorted({_name(app) for app in _children(desktop) if app is not None} - {"kestrova"})
    return "; ".join(out) or "no kestrova process on the accessibility bus (only %s)" % (others or "nothing")


def programs_on_bus(app_name="kestrova"):
    """How many of the program's processes the screen reader knows now."""
    try:
        desktop = _desktop(fresh=True)
    except Exception:
        return 0
    return sum(1 for app in _children(desktop) if app is not None and _name(app).lower() == app_name)


def top_windows(app_name="kestrova"):
    desktop = _desktop()
    found = []
    for app in _children(desktop):
        if app is None or _name(app).lower() != app_name:
            continue
        found.extend(w for w in _children(app) if w is not None)
    return found


def _showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def find_window(title):
    """The window on the screen with that title (the newest when a window
    of the same title was closed before)."""
    found = None
    for window in top_windows():
        if _name(window) == title and _showing(window):
            found = window
    return found


def tables(window):
    return [n for n in _walk(window) if _role(n) in ("table", "tree table", "tree")]



def _headings(grid):
    """The list's column titles. Some lists pad them ("Status "): a person
    reads the word."""
    out = []
    for column in range(grid.nColumns):
        header = grid.getColumnHeader(column)
        out.append((_name(header) if header else grid.getColumnDescription(column)).strip())
    return out


def table_rows(table):
    """The list's headings and its rows of cell texts."""
    try:
        grid = table.queryTable()
    except NotImplementedError:
        return [], []
    headings = _headings(grid)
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
        if not _showing(table):
            continue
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


EDITABLE_ROLES = ("text", "combo box", "spin button", "password text", "date editor", "editbar")


def controls(title):
    """Every control shown in the window with its role, name, text and
    place on the screen (x, y, width, height). Hidden parts (another tab's
    page) are passed over whole."""
    window = find_window(title)
    if window is None:
        return []
    out = []

    def visit(node, depth):
        if node is None or depth > 40:
            return
        role = _role(node)
        # Some containers answer as not showing while their children show:
        # each control is judged on its own.
        if not _showing(node):
            for child in _children(node) if role not in LIST_ROLES else []:
                visit(child, depth + 1)
            return
        try:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except Exception:
            box = None
        if box is not None and box.width > 0 and box.height > 0:
            text = ""
            if role in EDITABLE_ROLES:
                try:
                    t = node.queryText()
                    text = t.getText(0, t.characterCount)
                except Exception:
                    pass
            out.append({"role": role, "name": _name(node), "text": text,
                        "x": box.x, "y": box.y, "w": box.width, "h": box.height, "node": node})
        if role in LIST_ROLES or role == "menu bar":
            return  # rows and menus are read by their own means
        for child in _children(node):
            visit(child, depth + 1)

    visit(window, 0)
    return out


def control_beside(title, label, roles=EDITABLE_ROLES, nth=0, found=None):
    """The input a person finds to the right of the label `label` (the
    nearest one on the label's line); None when there is none."""
    if found is None:
        found = controls(title)
    labels = [c for c in found if c["role"] == "label" and c["name"].strip() == label]
    if len(labels) <= nth:
        return None
    mark = labels[nth]
    middle = mark["y"] + mark["h"] / 2
    beside = [c for c in found if c["role"] in roles and c["x"] >= mark["x"] + mark["w"] - 4
              and c["y"] - 6 <= middle <= c["y"] + c["h"] + 6]
    beside.sort(key=lambda c: (c["x"], -c["w"]))
    return beside[0] if beside else None


def has_focus(node):
    """Whether the control, or a part of it (the line of an editable
    pull-down), has the keyboard."""
    for part in _walk(node, limit=3):
        try:
            if part.getState().contains(pyatspi.STATE_FOCUSED):
                return True
        except Exception:
            pass
    return False


def expanded(node):
    """Whether a pull-down shows its list."""
    try:
        return node.getState().contains(pyatspi.STATE_EXPANDED)
    except Exception:
        return False


def tip_text():
    """What a balloon or tip of the program that shows now says, or None."""
    for window in top_windows():
        for node in _walk(window, limit=4):
            if _role(node) in ("tool tip", "tooltip") and _showing(node):
                return _name(node) or " ".join(_name(c) for c in _children(node) if _name(c))
    return None


def takes_typing(node):
    """Whether a pull-down clicked into takes what is typed next: its list
    shows, or, when it takes typing of its own (its line says it is
    editable), it has the keyboard."""
    editable = False
    for part in _walk(node, limit=1):
        try:
            editable = editable or part.getState().contains(pyatspi.STATE_EDITABLE)
        except Exception:
            pass
    return expanded(node) or (editable and has_focus(node))


def control_named(title, name, roles=None, skip=()):
    for c in controls(title):
        if c["name"] == name and (roles is None or c["role"] in roles) and c["role"] not in skip:
            return c
    return None


def menu_titles(window_title):
    """The titles of the window's menu bar, in order."""
    window = find_window(window_title)
    if window is None:
        return []
    bar = _find_menu_bar(window)
    return [_name(c) for c in _children(bar)] if bar is not None else []


def _find_menu_bar(window):
    """The window's menu bar: near the top of its tree."""
    level = [window]
    for _ in range(4):
        following = []
        for node in level:
            for child in _children(node):
                if _role(child) == "menu bar":
                    return child
                following.append(child)
        level = following
    return None


def _menu_bar(window_title):
    window = find_window(window_title)
    return _find_menu_bar(window) if window is not None else None


def menu_entries(window_title, menu):
    """The menu bar's titles, and the entries of one menu: their titles
    (without shortcuts) and whether each is enabled."""
    bar = _menu_bar(window_title)
    if bar is None:
        return [], []
    titles = [_name(c) for c in _children(bar)]
    entries = []
    for top in _children(bar):
        if _name(top) != menu:
            continue
        popups = [c for c in _children(top) if _role(c) in ("popup menu", "menu")] or [top]
        for node in _children(popups[0]):
            if _role(node) != "menu item":
                continue
            try:
                enabled = node.getState().contains(pyatspi.STATE_ENABLED)
            except Exception:
                enabled = False
            entries.append((_name(node).split("\t")[0], enabled))
    return titles, entries


def focused_menu_entry():
    """The menu entry the keyboard has highlighted (its title without the
    shortcut), or None while no menu is open."""
    for window in top_windows():
        bar = _find_menu_bar(window) if _showing(window) else None
        for node in _walk(bar, limit=6) if bar is not None else []:
            if _role(node) != "menu item":
                continue
            try:
                state = node.getState()
            except Exception:
                continue
            if state.contains(pyatspi.STATE_FOCUSED) and state.contains(pyatspi.STATE_SHOWING):
                parent = node.parent
                if parent is not None and _role(parent) == "menu bar":
                    continue
                return _name(node).split("\t")[0]
    return None


def control_below(title, label, roles=EDITABLE_ROLES):
    """The input a person finds under the label (a radio button's or a
    group's field on the next line)."""
    found = controls(title)
    marks = [c for c in found if c["name"].strip() == label]
    if not marks:
        return None
    mark = marks[0]
    below = [c for c in found if c["role"] in roles and c["y"] >= mark["y"] + mark["h"] - 2
             and c["x"] + c["w"] > mark["x"]]
    below.sort(key=lambda c: (c["y"], c["x"]))
    return below[0] if below else None


def cell_place(title, heading, text, in_column=None):
    """The place on the screen (x, y, w, h) of the cell under `heading`
    that shows `text` (or of that row's cell under `in_column`), in the
    window titled `title`; None when no row shows it. A person clicks there
    to pick the row or to change the cell."""
    window = find_window(title)
    if window is None:
        return None
    for table in tables(window):
        if not _showing(table):
            continue
        try:
            grid = table.queryTable()
        except NotImplementedError:
            continue
        headings = _headings(grid)
        if heading not in headings:
            continue
        column = headings.index(heading)
        if in_column is not None and in_column not in headings:
            return None
        for row in range(grid.nRows):
            cell = grid.getAccessibleAt(row, column)
            if _cell_text(cell) != text:
                continue
            if in_column is not None:
                cell = grid.getAccessibleAt(row, headings.index(in_column))
            try:
                box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            except Exception:
                return None
            if box.width > 0 and box.height > 0:
                return {"x": box.x, "y": box.y, "w": box.width, "h": box.height}
        return None
    return None
