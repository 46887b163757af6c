"""The steps of the shop owner's journey, in the order a person takes them.
Each step types into the program as a person does and then checks what that
person would check: the stored records, the lists the windows show and the
browser."""
import csv
import glob
import os
import re
import socket
import subprocess

import pyatspi

from desktop import PATIENCE, StepFailed, locale_environment, wait_for
import screenreader
from shop import MAIN_TITLE

BUSINESS = "Harbour Tools"
MAIN = MAIN_TITLE + " - " + BUSINESS + "$"


# --- 1. first start ---------------------------------------------------------

def first_start(shop):
    shop.start_program()
    shop.main_window()
    wizard = shop.act("quick start wizard", None,
                      lambda: shop.desktop.windows("^Kestrova Quick Start Wizard$"))[-1]
    shop.desktop.type(wizard, BUSINESS)
    main = shop.act("business named", lambda: shop.desktop.keys(wizard, "Return"),
                    lambda: shop.desktop.windows(MAIN))[-1]
    shop.values["main"] = main
    company = shop.record("Misc", "Company") or {}
    shop.expect(company != {}, "no company record was stored")
    shop.expect_equal(company.get("Name"), BUSINESS, "the stored business name")
    options = shop.record("Misc", "Options") or {}
    shop.expect(options != {}, "no options record was stored at the first run")
    # The default locale names no currency: the business still counts cents.
    shop.expect_equal(options.get("CurrencyDigits"), "2", "the stored currency digits (Misc/Options CurrencyDigits)")
    shop.expect_equal(options.get("DecimalSymbol"), ".", "the stored decimal symbol")
    shop.expect(options.get("CurrencySymbol", "") != "", "the stored currency symbol is empty")


# --- 2. set-up ---------------------------------------------------------------

def set_up(shop):
    main = shop.main_window()
    shop.menu(main, "Locations", "New Location...", "^New Location$")
    shop.fill("New Location", "Name:", "Back Shop")
    shop.fill("New Location", "Address:", "12 Quay Street")
    shop.close_with("New Location", ["shift+Tab", "Return"])
    for category in ("Hand Tools", "Power Tools"):
        shop.menu(main, "Categories", "New Category...", "^Add New Category$")
        shop.fill("Add New Category", "Category Name:", category)
        shop.close_with("Add New Category", ["Return"])
    shop.menu(main, "Suppliers", "New Supplier", "^Add Supplier$")
    shop.fill("Add Supplier", "Supplier Name:", "Anchor Supplies")
    shop.fill("Add Supplier", "Email:", "orders@anchor.example")
    shop.close_with("Add Supplier", ["Return"])
    shop.menu(main, "Customers", "New Customer", "^Customer$")
    shop.fill("Customer", "Customer Name:", "Dockside Marine")
    shop.close_with("Customer", ["Return"])

    locations = sorted(r.get("Name") for r in shop.records("Locations").values())
    shop.expect_equal(locations, ["Back Shop", "Main Warehouse"], "the stored locations")
    categories = sorted(r.get("Name") for r in shop.records("Categories").values())
    shop.expect_equal(categories, ["Hand Tools", "Power Tools"], "the stored categories")
    suppliers = [r.get("Name") for r in shop.records("Suppliers").values()]
    shop.expect_equal(suppliers, ["Anchor Supplies"], "the stored suppliers")
    shop.expect_equal(sorted(shop.records("Customers")), ["Dockside Marine"], "the stored customers")


# --- 3. items ----------------------------------------------------------------------

# code, description, category, cost, price, warn, ideal
ITEMS = [
    ("HAM16", "Claw hammer 16 oz", "Hand Tools", "7.25", "12.99", "5", "20"),
    ("SCR6", "Screwdriver set 6 pc", "Hand Tools", "4.10", "8.49", "4", "12"),
    ("TAPE5", "Measuring tape 5 m", "Hand Tools", "2.35", "5.75", "3", "10"),
    ("DRL18", "Cordless drill 18 V", "Power Tools", "39.90", "69.00", "2", "6"),
    ("BIT10", "Drill bit set 10 pc", "Power Tools", "3.15", "6.95", "5", "15"),
]
KIT = ("DRKIT", "Drill starter kit", "Power Tools", "43.05", "74.50")


def amount(fields, value, digits):
    """The stored amount as a decimal text, from its integer and its digits."""
    whole = int(fields.get(value, "0"))
    places = int(fields.get(digits, "0"))
    sign = "-" if whole < 0 else ""
    text = str(abs(whole)).rjust(places + 1, "0")
    return sign + (text[:-places] + "." + text[-places:] if places else text)


def add_item(shop, main, code, description, category, cost, price, picture=None):
    shop.act("new item " + code, lambda: shop.desktop.keys(main, "ctrl+n"),
             lambda: shop.desktop.windows("^Add New Item$"))
    shop.fill_form("Add New Item", [("Item Code(Input/scan bar code):", code), ("Item Description:", description),
                                    ("Category:", category), ("Unit Purchase Cost:", cost),
                                    ("Unit Sales Price:", price)])


def add_stock_row(shop, sheet, location, quantity, ideal, warn):
    shop.press(sheet, "Add")
    shop.window("Add New Location")
    shop.choose("Add New Location", "Location:", location)
    shop.fill_form("Add New Location", [("Quantity:", quantity), ("Ideal Quantity:", ideal), ("Warn Quantity:", warn)])
    shop.close_with("Add New Location", ["Return"])


def items(shop):
    main = shop.main_window()
    picture = shop.make_picture("hammer.png")
    for index, (code, description, category, cost, price, warn, ideal) in enumerate(ITEMS):
        add_item(shop, main, code, description, category, cost, price)
        shop.press("Add New Item", "Inventory")
        # The screwdrivers are kept in the back shop only.
        add_stock_row(shop, "Add New Item", "Back Shop" if code == "SCR6" else "Main Warehouse", "0", ideal, warn)
        if index == 0:
            shop.press("Add New Item", "Add Image...")
            chooser = shop.window("Select Picture")
            shop.desktop.type(chooser, picture)
            shop.desktop.keys(chooser, "Return")
            shop.desktop.gone(chooser)
        shop.act("item %s saved" % code, lambda: shop.desktop.keys(shop.window("Add New Item"), "Return"),
                 lambda: shop.item(code) is not None and not shop.desktop.windows("^Add New Item$"))

    # The kit: a bill of materials of one drill and one bit set.
    code, description, category, cost, price = KIT
    add_item(shop, main, code, description, category, cost, price)
    shop.press("Add New Item", "Use Bill of Materials")
    shop.press("Add New Item", "Select Items")
    bill = shop.window("Bill of Materials")
    for part in ("DRL18", "BIT10"):
        shop.press("Bill of Materials", "Add...")
        row = shop.desktop.window(".*Bill of Materials Item$")
        row_title = shop.desktop.title(row)
        shop.choose(row_title, "Item:", part)
        shop.fill(row_title, "Quantity:", "1")
        shop.close_with(row_title, ["Return"])
    shop.close_with("Bill of Materials", ["Return"])
    # The parts' costs add up to the kit's cost: the sheet offers to take it.
    shop.close_with("Bill of Materials Has Changed", ["Return"])
    shop.act("item %s saved" % code, lambda: shop.desktop.keys(shop.window("Add New Item"), "Return"),
             lambda: shop.item(code) is not None and not shop.desktop.windows("^Add New Item$"))

    for code, description, category, cost, price, warn, ideal in ITEMS:
        stored = shop.item(code)
        if not shop.expect(stored is not None, "item %s was not stored" % code):
            continue
        shop.expect_equal(stored.get("Description"), description, "the description of %s" % code)
        shop.expect_equal(amount(stored, "Value", "CostDigits"), cost, "the stored cost of %s (Value, CostDigits)" % code)
        shop.expect_equal(amount(stored, "Price", "ValueDigits"), price,
                     "the stored price of %s (Price, ValueDigits)" % code)
        levels = {entry.split("/")[0]: entry.split("/")[2].split(".")[0]
                  for entry in stored.get("LocationsAndQuantities", "").strip(",").replace('"', "").split(",") if entry}
        shop.expect(levels and all(level == warn for level in levels.values()),
                    "the warning levels of %s at its locations: %r where %s was expected" % (code, levels, warn))
    hammer = shop.item("HAM16") or {}
    shop.expect(hammer.get("ImageFile", "") != "", "the hammer's picture was not kept")
    kit = shop.item("DRKIT")
    shop.expect(kit is not None, "the kit was not stored")
    rows = shop.list_rows(shop.desktop.title(main), "Item")
    codes = sorted(r["Item"] for r in rows)
    shop.expect_equal(codes, ["BIT10", "DRKIT", "DRL18", "HAM16", "SCR6", "TAPE5"], "the main list's item rows")


# --- 4. stock ---------------------------------------------------------------

def number(text):
    """A quantity as the windows show it ("1,234.50", "12") as a number."""
    try:
        return float(str(text).replace(",", "").strip() or "nan")
    except ValueError:
        return float("nan")


def stored_stock(shop):
    """(code, location name) -> stored quantity, from the item records."""
    names = {key: r.get("Name") for key, r in shop.records("Locations").items()}
    out = {}
    for record in shop.records("Items").values():
        for entry in record.get("LocationsAndQuantities", "").replace('"', "").split(","):
            parts = entry.split("/")
            if len(parts) >= 2 and parts[0]:
                out[(record.get("Name"), names.get(parts[0], "?"))] = float(parts[1])
    return out


def check_main_list(shop, wanted, what):
    """The main list's rows against the quantities written out for this
    point of the journey (kit rows: what the parts in stock can build) and
    against the stored stock of every item that is not a kit."""
    main = shop.main_window()
    title = shop.desktop.title(main)

    def shown():
        rows = shop.list_rows(title, "Item")
        return {(r["Item"], r["Location"]): number(r["Quantity"]) for r in rows}

    # The list follows stored changes a moment later (the folder watch and
    # the refill timer): a person waits for it before calling it wrong.
    try:
        seen = wait_for(lambda: (lambda s: s if s == wanted else None)(shown()), "the main list")
    except StepFailed:
        seen = shown()
    shop.expect_equal(seen, wanted, "the main list's quantities after " + what)
    stored = stored_stock(shop)
    for key, quantity in wanted.items():
        if key[0] == KIT[0]:
            continue
        if key[1] == "":
            # An item stocked nowhere has one row without a location.
            shop.expect(not any(code == key[0] for code, _ in stored),
                        "%s shows no location but has stock rows stored" % key[0])
            continue
        shop.expect_equal(stored.get(key), quantity, "the stored stock of %s at %s after %s" % (key[0], key[1], what))


def history(shop, folder, columns):
    """The stored history lines of a folder (ReceiveHistory, Sellhistory),
    with the item's code in place of its record key, cut to the columns
    named by index."""
    codes = {key: r.get("Name") for key, r in shop.records("Items").items()}
    lines = []
    for path in sorted(glob.glob(os.path.join(shop.home.table(folder), "*.csv"))):
        with open(path, newline="", encoding="utf-8", errors="replace") as f:
            for line in csv.reader(f):
                if len(line) > 1:
                    line[1] = codes.get(line[1], "?" + line[1])
                lines.append(tuple(line[i] if i < len(line) else None for i in columns))
    return lines


def add_movement_row(shop, dialog, row_title, code, location, quantity_label, quantity, amount_label=None, amount=None):
    shop.press(dialog, "Add")
    shop.window(row_title)
    shop.choose(row_title, "Item:", code)
    shop.choose(row_title, "Location:", location)
    pairs = [(quantity_label, quantity)]
    if amount_label:
        pairs.append((amount_label, amount))
    shop.fill_form(row_title, pairs)
    shop.close_with(row_title, ["Return"])


def receive(shop):
    main = shop.main_window()
    shop.menu(main, "Inventory", "Receive Stock...", "^Receive Stock$")
    shop.choose("Receive Stock", "Supplier:", "Anchor Supplies")
    lines = [("HAM16", "Main Warehouse", "10", "7.25"), ("DRL18", "Main Warehouse", "4", "39.90"),
             ("BIT10", "Main Warehouse", "8", "3.15"), ("SCR6", "Back Shop", "6", "4.10"),
             ("TAPE5", "Main Warehouse", "5", "2.35")]
    for code, location, quantity, cost in lines:
        add_movement_row(shop, "Receive Stock", "Add New Receive Stock Item", code, location, "Receive Quantity:",
                         quantity, "Cost:", cost)
    shop.picture("receive lines")
    # Each line shows its own item's stock, warning and ideal quantities.
    rows = shop.list_rows("Receive Stock", "Recv Qty")
    seen = {r["Item"]: (number(r["Stock Qty"]), number(r["Warn Qty"]), number(r["Ideal Qty"]), r["Unit Cost"].strip())
            for r in rows}
    shop.expect_equal(seen, {"HAM16": (0, 5, 20, "$7.25"), "DRL18": (0, 2, 6, "$39.90"), "BIT10": (0, 5, 15, "$3.15"),
                             "SCR6": (0, 4, 12, "$4.10"), "TAPE5": (0, 3, 10, "$2.35")},
                      "the Receive Stock lines' Stock, Warn, Ideal and Unit Cost")
    shop.act("received", lambda: shop.desktop.keys(shop.window("Receive Stock"), "Return"),
             lambda: not shop.desktop.windows("^Receive Stock$"))
    # quantity, item, unit cost, location, supplier, line total
    shop.expect_equal(history(shop, "ReceiveHistory", (0, 1, 2, 3, 4, 6)), [
        ("10", "HAM16", "$7.25", "Main Warehouse", "Anchor Supplies", "$72.50"),
        ("4", "DRL18", "$39.90", "Main Warehouse", "Anchor Supplies", "$159.60"),
        ("8", "BIT10", "$3.15", "Main Warehouse", "Anchor Supplies", "$25.20"),
        ("6", "SCR6", "$4.10", "Back Shop", "Anchor Supplies", "$24.60"),
        ("5", "TAPE5", "$2.35", "Main Warehouse", "Anchor Supplies", "$11.75")], "the receive history lines")
    check_main_list(shop, {("HAM16", "Main Warehouse"): 10, ("SCR6", "Back Shop"): 6,
                           ("TAPE5", "Main Warehouse"): 5, ("DRL18", "Main Warehouse"): 4,
                           ("BIT10", "Main Warehouse"): 8, ("DRKIT", "Main Warehouse"): 4}, "receiving")


def sell(shop, damaged=False):
    main = shop.main_window()
    shop.menu(main, "Inventory", "Sell Stock...", "^Sell Stock$")
    if damaged:
        shop.press("Sell Stock", "Damaged/lost item")
        add_movement_row(shop, "Sell Stock", "Add New Sell Stock Item", "TAPE5", "Main Warehouse", "Sell Quantity:", "1")
    else:
        shop.fill_form("Sell Stock", [("Customer:", "Dockside Marine")])
        add_movement_row(shop, "Sell Stock", "Add New Sell Stock Item", "HAM16", "Main Warehouse", "Sell Quantity:", "2")
        add_movement_row(shop, "Sell Stock", "Add New Sell Stock Item", "DRKIT", "Main Warehouse", "Sell Quantity:", "1")
    shop.picture("sell lines")
    shop.act("sold", lambda: shop.desktop.keys(shop.window("Sell Stock"), "Return"),
             lambda: not shop.desktop.windows("^Sell Stock$"))


def transfer_record(shop, number, status=None):
    """The stored transfer; with a status, as soon as it shows that status
    (the record is written a moment after its dialog closes), or as it is
    once the wait for it ends."""
    if status:
        try:
            wait_for(lambda: (shop.record("Transfers", number) or {}).get("Status") == status,
                     "the transfer %s to be %s" % (number, status))
        except StepFailed:
            pass
    return shop.record("Transfers", number) or {}


def press_tool(shop, title, name, opens):
    """A list window's toolbar button (its picture above its title) that
    opens a window whose title matches `opens`."""
    tool = wait_for(lambda: screenreader.control_named(title, name, ("label",)),
                    "the toolbar's '%s' in '%s'" % (name, title))
    shop.until("the toolbar's '%s' to open '%s'" % (name, opens), lambda: shop.click(dict(tool, y=tool["y"] - 28)),
               lambda: shop.desktop.windows(opens))


def pick_row(shop, title, heading, text):
    """Clicks the list row that shows `text` under `heading`."""
    cell = wait_for(lambda: screenreader.cell_place(title, heading, text),
                    "a row with '%s' under '%s' in '%s'" % (text, heading, title))
    shop.click(cell)


# The stock once the transfer has arrived.
AFTER_TRANSFER = {("HAM16", "Main Warehouse"): 5, ("HAM16", "Back Shop"): 3, ("SCR6", "Back Shop"): 6,
                  ("TAPE5", "Main Warehouse"): 4, ("DRL18", "Main Warehouse"): 2, ("BIT10", "Main Warehouse"): 7,
                  ("DRKIT", "Main Warehouse"): 2}


def transfer(shop, before):
    """Three hammers from the warehouse to the back shop: requested, sent,
    received; the stock moves only when sent (out of the warehouse) and when
    received (into the back shop)."""
    main = shop.main_window()
    shop.menu(main, "Inventory", "Transfer Stock...", "^Transfer Stock$")
    shop.choose("Transfer Stock", "Transfer From Location:", "Main Warehouse")
    pick_row(shop, "Transfer Stock", "Item", "HAM16")
    shop.choose("Transfer Stock", "Transfer to Location:", "Back Shop")
    shop.fill_form("Transfer Stock", [("Quantity:", "3"), ("Requested By:", "Mara Quinn")])
    shop.picture("transfer request")
    shop.press("Transfer Stock", "Transfer")
    shop.answer("Transfer Complete", ["Return"])
    shop.close_with("Transfer Stock", ["Escape"])
    request = transfer_record(shop, "10000", "Requested")
    shop.expect_equal((request.get("Status"), request.get("RequestBy"), request.get("ItemCount"),
                       request.get("Item1ID"), request.get("Item1Qty")),
                      ("Requested", "Mara Quinn", "1", "HAM16", "3.000000"), "the stored transfer request")
    check_main_list(shop, before, "requesting a transfer")

    shop.act("transfer list", lambda: shop.press(shop.desktop.title(main), "View Transfers", roles=("label",)),
             lambda: shop.desktop.windows("Transfer List$"))
    title = shop.desktop.title(shop.desktop.window("Transfer List$"))
    pick_row(shop, title, "Status", "Requested")
    press_tool(shop, title, "Send", "^Transfer Sent By$")
    shop.fill("Transfer Sent By", "Sent By:", "Mara Quinn")
    shop.close_with("Transfer Sent By", ["Return"])
    sent = transfer_record(shop, "10000", "In Transit")
    shop.expect_equal((sent.get("Status"), sent.get("SentBy")), ("In Transit", "Mara Quinn"), "the transfer sent")
    # Stock in transit belongs to no location.
    check_main_list(shop, {("HAM16", "Main Warehouse"): 5, ("SCR6", "Back Shop"): 6,
                           ("TAPE5", "Main Warehouse"): 4, ("DRL18", "Main Warehouse"): 2,
                           ("BIT10", "Main Warehouse"): 7, ("DRKIT", "Main Warehouse"): 2}, "sending the transfer")

    pick_row(shop, title, "Status", "In Transit")
    press_tool(shop, title, "Receive", "^Transfer Received By$")
    shop.fill("Transfer Received By", "Received By:", "Tom Reyes")
    shop.close_with("Transfer Received By", ["Return"])
    received = transfer_record(shop, "10000", "Received")
    shop.expect_equal((received.get("Status"), received.get("ReceivedBy")), ("Received", "Tom Reyes"),
                      "the transfer received")
    shop.picture("transfer received")
    shop.close_with(title, ["Escape"])
    # The hammers arrive at the back shop, which had none: a row of its own.
    check_main_list(shop, AFTER_TRANSFER, "receiving the transfer")


def stock(shop):
    receive(shop)
    sell(shop)
    # The kit sold takes one drill and one bit set with it.
    check_main_list(shop, {("HAM16", "Main Warehouse"): 8, ("SCR6", "Back Shop"): 6,
                           ("TAPE5", "Main Warehouse"): 5, ("DRL18", "Main Warehouse"): 3,
                           ("BIT10", "Main Warehouse"): 7, ("DRKIT", "Main Warehouse"): 3}, "selling")
    # quantity, item, price, location, customer, line total
    shop.expect_equal(history(shop, "Sellhistory", (0, 1, 2, 3, 4, 5)), [
        ("2", "HAM16", "$12.99", "Main Warehouse", "Dockside Marine", "$25.98"),
        ("1", "DRKIT", "$74.50", "Main Warehouse", "Dockside Marine", "$74.50")], "the sales history lines")
    sell(shop, damaged=True)
    check_main_list(shop, {("HAM16", "Main Warehouse"): 8, ("SCR6", "Back Shop"): 6,
                           ("TAPE5", "Main Warehouse"): 4, ("DRL18", "Main Warehouse"): 3,
                           ("BIT10", "Main Warehouse"): 7, ("DRKIT", "Main Warehouse"): 3}, "writing off")
    main = shop.main_window()
    shop.menu(main, "Inventory", "Return Stock...", "^Return Stock to Supplier$")
    shop.choose("Return Stock to Supplier", "Supplier:", "Anchor Supplies")
    add_movement_row(shop, "Return Stock to Supplier", "Add New Return Stock Item", "DRL18", "Main Warehouse",
                     "Return Quantity", "1", "Cost:", "39.90")
    shop.act("returned", lambda: shop.desktop.keys(shop.window("Return Stock to Supplier"), "Return"),
             lambda: not shop.desktop.windows("^Return Stock to Supplier$"))
    # The kit row follows its part: two drills build two kits.
    check_main_list(shop, {("HAM16", "Main Warehouse"): 8, ("SCR6", "Back Shop"): 6,
                           ("TAPE5", "Main Warehouse"): 4, ("DRL18", "Main Warehouse"): 2,
                           ("BIT10", "Main Warehouse"): 7, ("DRKIT", "Main Warehouse"): 2}, "returning a drill")
    transfer(shop, {("HAM16", "Main Warehouse"): 8, ("SCR6", "Back Shop"): 6,
                    ("TAPE5", "Main Warehouse"): 4, ("DRL18", "Main Warehouse"): 2,
                    ("BIT10", "Main Warehouse"): 7, ("DRKIT", "Main Warehouse"): 2})


# --- 5. purchasing ----------------------------------------------------------

LOW_STOCK = "Order Low Stock Items"


def choose_in_cell(shop, title, key_heading, key, heading, value):
    """Picks a value in a list row's drop-down cell as a person does: a click
    on the cell, its list open, its first letters typed, Return; the cell
    then shows it."""
    cell = wait_for(lambda: screenreader.cell_place(title, key_heading, key, heading),
                    "the %s cell of the row %s in '%s'" % (heading, key, title))
    shop.until("the list of the %s cell of the row %s to open" % (heading, key), lambda: shop.click(cell),
               lambda: shop.desktop.popup(cell))
    shop.desktop.xdotool("type", "--delay", "30", value)
    shop.desktop.xdotool("key", "Return")

    def shown():
        rows = screenreader.list_by_heading(title, key_heading) or []
        return not shop.desktop.popup(cell) and any(r.get(key_heading) == key and r.get(heading) == value
                                                    for r in rows)

    wait_for(shown, "'%s' in the %s cell of the row %s in '%s'" % (value, heading, key, title))


def purchasing(shop):
    main = shop.main_window()
    shop.act("low stock", lambda: shop.press(shop.desktop.title(main), LOW_STOCK, roles=("label",)),
             lambda: shop.desktop.windows("^" + LOW_STOCK + "$"))
    # Every stock row below its ideal quantity, with what it lacks; each item
    # names the supplier it was last received from.
    rows = shop.list_rows(LOW_STOCK, "Order Qty")
    seen = sorted((r["Item"], r["Location"], number(r["Order Qty"]), r["Unit Cost"].strip(), number(r["Stock Qty"]),
                   number(r["Ideal Qty"]), r["Supplier"]) for r in rows)
    shop.expect_equal(seen, [("BIT10", "Main Warehouse", 8, "$3.15", 7, 15, "Anchor Supplies"),
                             ("DRL18", "Main Warehouse", 4, "$39.90", 2, 6, "Anchor Supplies"),
                             ("HAM16", "Main Warehouse", 15, "$7.25", 5, 20, "Anchor Supplies"),
                             ("SCR6", "Back Shop", 6, "$4.10", 6, 12, "Anchor Supplies"),
                             ("TAPE5", "Main Warehouse", 6, "$2.35", 4, 10, "Anchor Supplies")], "the low stock rows")
    for code, *_ in seen:
        choose_in_cell(shop, LOW_STOCK, "Item", code, "Supplier", "Anchor Supplies")
    rows = shop.list_rows(LOW_STOCK, "Order Qty")
    shop.expect_equal(sorted((r["Item"], r["Supplier"]) for r in rows),
                      [(code, "Anchor Supplies") for code in ("BIT10", "DRL18", "HAM16", "SCR6", "TAPE5")],
                      "the suppliers chosen in the low stock rows")
    shop.picture("low stock suppliers")
    shop.act("low stock ordered", lambda: shop.desktop.keys(shop.window(LOW_STOCK), "Return"),
             lambda: not shop.desktop.windows("^" + LOW_STOCK + "$") and len(shop.records("Orders")) >= 2)
    codes = {key: r.get("Name") for key, r in shop.records("Items").items()}
    locations = {key: r.get("Name") for key, r in shop.records("Locations").items()}
    suppliers = {key: r.get("Name") for key, r in shop.records("Suppliers").items()}
    orders = []
    for key, order in sorted(shop.records("Orders").items()):
        lines = tuple((codes.get(order.get("Item%dID" % n)), order.get("Item%dQty" % n))
                      for n in range(1, int(order.get("ItemCount", "0")) + 1))
        orders.append((key, suppliers.get(order.get("Supplier")), locations.get(order.get("Location")), lines))
    # One order for each location, with the shortfalls as quantities.
    shop.expect_equal(orders, [("10000", "Anchor Supplies", "Back Shop", (("SCR6", "6.000000"),)),
                               ("10001", "Anchor Supplies", "Main Warehouse",
                                (("BIT10", "8.000000"), ("TAPE5", "6.000000"), ("HAM16", "15.000000"),
                                 ("DRL18", "4.000000")))], "the stored low stock orders (supplier, location, lines)")
    purchase_order(shop)


def order_line(shop, number):
    """The stored order's first line and receipt marks: item code, quantity
    ordered, quantity received, unit value, received, partly received."""
    order = shop.record("Orders", number) or {}
    item = {key: r.get("Name") for key, r in shop.records("Items").items()}.get(order.get("Item1ID"))
    return (item, order.get("Item1Qty"), order.get("Item1QtyRecd"), amount(order, "Item1UnitValue",
                                                                           "Item1UnitValueDigits"),
            order.get("StockReceived"), order.get("StockPartial"))


def order_status(shop, title, number):
    rows = shop.list_rows(title, "Status")
    return [r["Status"] for r in rows if number in r.values()]


# The wrenches' receipts: quantity, item, unit cost, location, supplier, line total.
WRENCHES_PART = ("4", "WRN10", "$8.40", "Back Shop", "Anchor Supplies", "$33.60")
WRENCHES_REST = ("6", "WRN10", "$8.40", "Back Shop", "Anchor Supplies", "$50.40")


def purchase_order(shop):
    main = shop.main_window()
    shop.act("order list", lambda: shop.press(shop.desktop.title(main), "View Orders", roles=("label",)),
             lambda: shop.desktop.windows("Order List$"))
    title = shop.desktop.title(shop.desktop.window("Order List$"))
    press_tool(shop, title, "New", "^New Purchase Order$")
    order = "New Purchase Order"
    shop.window(order)
    shop.picture("new order")
    shop.fill(order, "Order Supplier:", "Anchor Supplies")
    shop.choose(order, "Ship to(location):", "Back Shop")
    # A code no item has yet: recording the order makes the item.
    shop.press(order, "Add")
    shop.window("Add New Order Item")
    shop.fill_form("Add New Order Item", [("Quantity:", "10"), ("Item:", "WRN10"),
                                          ("Description:", "Adjustable wrench 10 in"), ("Unit Value:", "8.40")])
    shop.picture("order item")
    shop.close_with("Add New Order Item", ["Return"])
    # The order's first action records and prints it: the desktop has no
    # printer and says so.
    shop.act("order printed", lambda: shop.desktop.keys(shop.window(order), "Return"),
             lambda: shop.desktop.windows("^No Printer$"))
    shop.answer("No Printer", ["Return"])
    # Recorded all the same; the dialog stays open on the recorded order,
    # and closing it asks nothing.
    wait_for(lambda: shop.record("Orders", "10002"), "the order 10002 to be recorded")
    shop.close_with(order, ["Escape"])
    recorded = shop.record("Orders", "10002") or {}
    locations = {key: r.get("Name") for key, r in shop.records("Locations").items()}
    suppliers = {key: r.get("Name") for key, r in shop.records("Suppliers").items()}
    shop.expect_equal((suppliers.get(recorded.get("Supplier")), locations.get(recorded.get("Location")),
                       recorded.get("ShippingAddress"), recorded.get("ItemCount"), recorded.get("Item1Description"),
                       recorded.get("Total")),
                      ("Anchor Supplies", "Back Shop", "12 Quay Street", "1", "Adjustable wrench 10 in", "8400"),
                      "the recorded order 10002 (supplier, location, shipping address, lines, description, total)")
    shop.expect_equal(order_line(shop, "10002"), ("WRN10", "10.000000", None, "8.40", None, None),
                      "the order's line before any receipt")
    wrench = shop.item("WRN10") or {}
    shop.expect_equal((wrench.get("Description"), amount(wrench, "Value", "CostDigits") if wrench else None),
                      ("Adjustable wrench 10 in", "8.40"), "the item the order made (description, cost)")
    shop.expect_equal(order_status(shop, title, "10002"), ["Open"], "the order list's status of 10002")
    before = history(shop, "ReceiveHistory", (0, 1, 2, 3, 4, 6))
    # The list keeps the main window from the keyboard while it is open.
    shop.close_with(title, ["Escape"])

    # Part of it arrives: four of the ten wrenches, received against the order.
    shop.menu(main, "Inventory", "Receive Stock...", "^Receive Stock$")
    shop.press("Receive Stock", "Purchase Order", roles=("radio button",))
    shop.pick("Receive Stock", "Order:", "10002")
    pick_row(shop, "Receive Stock", "Item", "WRN10")
    shop.press("Receive Stock", "Edit")
    row = shop.desktop.window("Receive Stock Item$")
    row_title = shop.desktop.title(row)
    shop.fill_form(row_title, [("Receive Quantity:", "4")])
    shop.close_with(row_title, ["Return"])
    shop.picture("partly received")
    shop.act("partly received", lambda: shop.desktop.keys(shop.window("Receive Stock"), "Return"),
             lambda: not shop.desktop.windows("^Receive Stock$"))
    shop.expect_equal(order_line(shop, "10002"), ("WRN10", "10.000000", "4.000000", "8.40", "0", "1"),
                      "the order's line once 4 of 10 arrived (received, partly received)")
    shop.expect_equal(history(shop, "ReceiveHistory", (0, 1, 2, 3, 4, 6)), before + [WRENCHES_PART],
                      "the receive history after the first part")
    check_main_list(shop, {**AFTER_TRANSFER, ("WRN10", "Back Shop"): 4}, "receiving part of the order")
    shop.act("order list again", lambda: shop.press(shop.desktop.title(main), "View Orders", roles=("label",)),
             lambda: shop.desktop.windows("Order List$"))
    shop.expect_equal(order_status(shop, title, "10002"), ["Partial"], "the order list's status of 10002")

    # The rest arrives: the order list's Receive takes what is still due.
    pick_row(shop, title, "Order", "10002")
    press_tool(shop, title, "Receive", "^Receive Stock$")
    shop.answer("Receive Stock", ["Return"])
    wait_for(lambda: (shop.record("Orders", "10002") or {}).get("StockReceived") == "1",
             "the order to be marked received")
    # Received as a whole: every line counts as received in full, and the
    # list's Receive leaves the quantity received so far as it was.
    shop.expect_equal(order_line(shop, "10002"), ("WRN10", "10.000000", "4.000000", "8.40", "1", None),
                      "the order's line once all 10 arrived")
    shop.expect_equal(history(shop, "ReceiveHistory", (0, 1, 2, 3, 4, 6)), before + [WRENCHES_PART, WRENCHES_REST],
                      "the receive history after the rest")
    check_main_list(shop, AFTER_ORDERS, "receiving the rest of the order")
    shop.expect_equal(order_status(shop, title, "10002"), ["Received"], "the order list's status of 10002")

    folder = os.path.join(shop.home.path, "Orders")
    os.makedirs(folder, exist_ok=True)
    pdf = os.path.join(folder, "order-10002.pdf")
    pick_row(shop, title, "Order", "10002")
    press_tool(shop, title, "Save", "^Save")
    save_through_panel(shop, pdf)
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], stdout=subprocess.PIPE, text=True,
                          timeout=PATIENCE).stdout
    words = " ".join(text.split())
    for wanted in ("Purchase Order", "10002", "Anchor Supplies", "Back Shop", "12 Quay Street", "WRN10",
                   "Adjustable wrench 10 in", "$8.40",
                   "$84.00"):
        shop.expect(wanted in words, "the saved order has no '%s':\n%s" % (wanted, text[:1200]))
    shop.close_with(title, ["Escape"])


# The stock once the ordered wrenches are in.
AFTER_ORDERS = {**AFTER_TRANSFER, ("WRN10", "Back Shop"): 10}


# --- 6. a report as PDF and as CSV ---------------------------------------------

def save_through_panel(shop, path):
    """The save panel that the program shows: the file's path typed into it."""
    panel = shop.desktop.window("^Save")
    shop.picture("save panel")
    shop.desktop.type(panel, path)
    shop.act("saved " + os.path.basename(path), lambda: shop.desktop.keys(panel, "Return"),
             lambda: os.path.exists(path) and os.path.getsize(path) > 0)


def report(shop):
    main = shop.main_window()
    shop.menu(main, "Reports", "Inventory", "^Report: ")
    view = shop.desktop.window("^Report: ")
    title = shop.desktop.title(view)
    rows = shop.list_rows(title, "Item") if screenreader.list_by_heading(title, "Item") is not None else []
    folder = os.path.join(shop.home.path, "Reports")
    os.makedirs(folder, exist_ok=True)
    pdf = os.path.join(folder, "inventory.pdf")
    shop.desktop.keys(view, "ctrl+s")
    save_through_panel(shop, pdf)
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], stdout=subprocess.PIPE, text=True,
                          timeout=PATIENCE).stdout
    for code in ("HAM16", "SCR6", "TAPE5", "DRL18", "BIT10"):
        shop.expect(code in text, "the saved inventory report has no %s:\n%s" % (code, text[:800]))
    shop.expect("7.25" in text and "39.90" in text,
                "the saved inventory report does not show the costs with cents (7.25, 39.90):\n%s" % text[:800])

    csv_path = os.path.join(folder, "inventory.csv")
    # The toolbar's Save button drops down its menu: PDF or CSV.
    save = wait_for(lambda: screenreader.control_named(title, "Save", ("label",)), "the toolbar's Save")
    button = dict(save, y=save["y"] - 28)  # the button's picture, above its title
    # Its menu: "Save as PDF", "Save as CSV".
    shop.until("the menu of the toolbar's Save to open", lambda: shop.click(button), lambda: shop.desktop.popup(button))
    shop.picture("save menu")
    shop.desktop.xdotool("key", "--delay", "120", "Down", "Down", "Return")
    save_through_panel(shop, csv_path)
    with open(csv_path, newline="", encoding="utf-8", errors="replace") as f:
        lines = list(csv.reader(f))
    flat = [cell for line in lines for cell in line]
    for code in ("HAM16", "SCR6", "TAPE5", "DRL18", "BIT10"):
        shop.expect(code in flat, "the saved CSV report has no cell %s: %r" % (code, lines[:4]))
    hammer = [line for line in lines if "HAM16" in line]
    shop.expect(hammer and any("7.25" in cell for cell in hammer[0]),
                "the CSV report's HAM16 line does not show its cost 7.25: %r" % (hammer[:1],))
    shop.desktop.keys(view, "ctrl+w")
    shop.desktop.gone(view)


# --- 7. a CSV import ---------------------------------------------------------

# A file from another program: a header row with its own column names, a
# quoted name holding a comma, and a name beyond ASCII.
IMPORT_CSV = (
    "Code,Name,Group,Store,Qty,Cost,Price\r\n"
    "PLR8,\"Pliers, long nose 8 in\",Hand Tools,Main Warehouse,12,3.80,7.45\r\n"
    "SAW22,Scie égoïne 22 in – Säge,Hand Tools,Back Shop,4,11.20,19.90\r\n")
# The program's field, the file's column.
IMPORT_MATCH = [("ItemCode", "Code"), ("Description", "Name"), ("Category", "Group"), ("Location", "Store"),
                ("Quantity", "Qty"), ("Cost Price", "Cost"), ("Sales Price", "Price")]
MATCH = "Match CSV Fields"
AFTER_IMPORT = {("HAM16", "Main Warehouse"): 5, ("HAM16", "Back Shop"): 3, ("SCR6", "Back Shop"): 6,
                ("WRN10", "Back Shop"): 10,
                ("TAPE5", "Main Warehouse"): 4, ("DRL18", "Main Warehouse"): 2, ("BIT10", "Main Warehouse"): 7,
                ("DRKIT", "Main Warehouse"): 2, ("PLR8", "Main Warehouse"): 12, ("SAW22", "Back Shop"): 4}


def match_field(shop, field, column):
    """Picks the file's column for one of the program's fields in the
    matcher's drop-down cell, as a person does: a click, the name typed."""
    choose_in_cell(shop, MATCH, "Kestrova Items Fields", field, "Matching Import Fields", column)


def csv_import(shop):
    main = shop.main_window()
    path = os.path.join(shop.home.path, "new-items.csv")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(IMPORT_CSV)
    shop.menu(main, "Inventory", "Import Items from CSV...", "^Locate a file$")
    chooser = shop.window("Locate a file")
    shop.desktop.type(chooser, path)
    shop.act("file chosen", lambda: shop.desktop.keys(chooser, "Return"),
             lambda: shop.desktop.windows("^" + MATCH + "$"))
    # The header row is not an item: the import starts at the second row.
    shop.fill(MATCH, "Start from row:", "2")
    for field, column in IMPORT_MATCH:
        match_field(shop, field, column)
    rows = shop.list_rows(MATCH, "Kestrova Items Fields")
    shop.expect_equal([(r["Kestrova Items Fields"], r["Matching Import Fields"]) for r in rows],
                      IMPORT_MATCH + [("Tax", "")], "the matched fields")
    shop.picture("fields matched")
    shop.act("imported", lambda: shop.desktop.keys(shop.window(MATCH), "Return"),
             lambda: shop.item("SAW22") is not None and not shop.desktop.windows("^" + MATCH + "$")
             and not shop.desktop.windows("^Opening CSV$"))
    # description, cost, price
    wanted = {"PLR8": ("Pliers, long nose 8 in", "3.80", "7.45"),
              "SAW22": ("Scie égoïne 22 in – Säge", "11.20", "19.90")}
    categories = {key: r.get("Name") for key, r in shop.records("Categories").items()}
    for code, (description, cost, price) in wanted.items():
        stored = shop.item(code)
        if not shop.expect(stored is not None, "the imported item %s was not stored" % code):
            continue
        shop.expect_equal((stored.get("Description"), categories.get(stored.get("Category")),
                           amount(stored, "Value", "CostDigits"), amount(stored, "Price", "ValueDigits")),
                          (description, "Hand Tools", cost, price),
                          "the imported item %s's description, category, cost and price" % code)
    check_main_list(shop, AFTER_IMPORT, "the import")


# --- 8. web access -----------------------------------------------------------

PREFERENCES = "Kestrova Stock Manager Preferences"
# The main list once the browser has sold a drill (so one kit fewer) and
# added the gloves, stocked nowhere yet.
AFTER_BROWSER = {("HAM16", "Main Warehouse"): 5, ("HAM16", "Back Shop"): 3, ("SCR6", "Back Shop"): 6,
                 ("WRN10", "Back Shop"): 10,
                 ("PLR8", "Main Warehouse"): 12, ("SAW22", "Back Shop"): 4,
                 ("TAPE5", "Main Warehouse"): 4, ("DRL18", "Main Warehouse"): 1, ("BIT10", "Main Warehouse"): 7,
                 ("DRKIT", "Main Warehouse"): 1, ("GLV2", ""): 0}
WEB_USER = ("Harbour Admin", "admin@harbour.example", "Quay-Side-42")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def web_access(shop):
    main = shop.main_window()
    # Open Web Access with browser access off shows its page in the
    # preferences; with no web account yet, then the accounts page.
    shop.menu(main, "Tools", "Open Web Access", "^" + PREFERENCES + "$")
    shop.press(PREFERENCES, "Allow access to Kestrova on the local network")
    shop.press(PREFERENCES, "Advanced Routing...")
    port = free_port()
    shop.window("Advanced Routing Options")
    shop.fill_form("Advanced Routing Options", [("Local Port:", str(port))])
    shop.picture("advanced routing")
    shop.close_with("Advanced Routing Options", ["Return"])
    # The program says it starts its web server, once for each port it has
    # not said so for (the access turned on, the port changed; the two may
    # come as one when the change comes first): every such word is answered
    # until it has said so for the port chosen. The program keeps the port as
    # told just before it shows the word, so the port kept while a word shows
    # is the one that word is for; the kept port alone does not mean the word
    # has been shown yet.
    said = []

    def told():
        if shop.desktop.windows("^WebServer Starting$"):
            said.append(shop.preference("WebServer/PreviousServerPort"))
            shop.answer("WebServer Starting", ["Return"])
            return False
        return str(port) in said

    wait_for(told, "the word that the web server starts on port %d" % port)
    shop.close_with(PREFERENCES, ["Return"])
    shop.act("web accounts", None, lambda: shop.desktop.windows("^" + PREFERENCES + "$"))
    shop.press(PREFERENCES, "Add New User")
    shop.window("User Account")
    name, email, password = WEB_USER
    shop.fill_form("User Account", [("User Name:", name), ("Email address:", email), ("Password:", password)])
    shop.press("User Account", "Administrator")
    controls = {c["name"]: c for c in screenreader.controls("User Account") if c["role"] == "check box"}
    if "Account Enabled" in controls and not controls["Account Enabled"]["node"].getState().contains(
            pyatspi.STATE_CHECKED):
        shop.press("User Account", "Account Enabled")
    shop.picture("web user")
    shop.close_with("User Account", ["Return"])
    shop.close_with(PREFERENCES, ["Return"])
    account = shop.shared_record("Accounts", email)
    shop.expect(account is not None, "no web account %s was stored" % email)
    shop.expect(password not in open(shop.shared_path("Accounts", email), errors="replace").read()
                if account is not None else True, "the web account's file holds the password as typed")

    # The program opens the browser address it serves at.
    address = wait_for(lambda: shop.opened_address(), "the program to open the web access address")
    shop.expect(address.endswith(":%d" % port) or (":%d/" % port) in address,
                "the web access address %r does not use the port %d" % (address, port))
    base = "http://127.0.0.1:%d/" % port
    wait_for(lambda: shop.answers(base + "logon"), "the background service to answer on port %d" % port)

    seen = shop.browser(base, email, password, ("GLV2", "Work gloves pair", "3.40", "6.20", "Hand Tools"), "DRL18")
    for part, failure in seen.get("failed", {}).items():
        shop.expect(False, "the browser failed at %s: %s (%s)\n%s" % (
            part, failure.get("error"), failure.get("url"), failure.get("page", "")[:600]))
    shop.expect("HAM16" in seen.get("listed", ""), "the browser's item list does not show HAM16")
    shop.expect(not re.search(r"function\s*\(|getElementById", seen.get("addPage", "")),
                "Add New Item shows script text instead of its form: %r" % seen.get("addPage", "")[:300])
    gloves = shop.item("GLV2") or {}
    shop.expect_equal(gloves.get("Description"), "Work gloves pair", "the description of the item added in the browser")
    shop.expect_equal(amount(gloves, "Value", "CostDigits") if gloves else None, "3.40",
                      "the stored cost of the item added in the browser")
    # The desktop's list follows the browser: a drill fewer, and so one kit
    # fewer; the new item shows too.
    check_main_list(shop, AFTER_BROWSER, "the browser's sale")


# --- 9. close and start again ------------------------------------------------

TABLES = ("Items", "Locations", "Categories", "Suppliers", "Customers", "Misc")


def snapshot(shop):
    return {table: shop.records(table) for table in TABLES}


def restart(shop):
    main = shop.main_window()
    title = shop.desktop.title(main)
    rows_before = sorted(tuple(sorted(r.items())) for r in shop.list_rows(title, "Item"))
    main_place = shop.desktop.geometry(main)
    shop.menu(main, "Locations", "Open Locations List", "Locations$")
    locations = shop.desktop.window("Locations$")
    list_place = shop.desktop.geometry(locations)
    shop.desktop.keys(locations, "ctrl+w")
    shop.desktop.gone(locations)
    stored = snapshot(shop)

    # Quitting with browser access on asks whether the program goes on in
    # the background.
    shop.desktop.keys(shop.main_window(), "ctrl+q")
    shop.window("Confirm Exit")
    shop.picture("confirm exit")
    shop.press("Confirm Exit", "Close Program")
    wait_for(lambda: shop.program.poll() is not None, "the program to end")
    shop.expect_equal(shop.program.returncode, 0, "the program's exit status")
    shop.close_log()

    shop.act("started again", shop.start_program, lambda: shop.desktop.windows(MAIN), again=False)
    main = shop.main_window()
    shop.expect_equal(snapshot(shop), stored, "the stored records after closing and starting again")
    title = shop.desktop.title(main)
    def rows_now():
        return sorted(tuple(sorted(r.items())) for r in shop.list_rows(title, "Item"))
    try:
        rows_after = wait_for(lambda: (lambda rows: rows if rows == rows_before else None)(rows_now()),
                              "the main list")
    except StepFailed:
        rows_after = rows_now()
    shop.expect_equal(rows_after, rows_before, "the main list's rows after starting again")
    # The program places its window again once the window manager has framed
    # it, so the place is waited for as any state is.
    try:
        place_after = wait_for(lambda: (lambda place: place if place == main_place else None)(
            shop.desktop.geometry(main)), "the main window's place")
    except StepFailed:
        place_after = shop.desktop.geometry(main)
    shop.expect_equal(place_after, main_place, "the main window's place after starting again")
    shop.menu(main, "Locations", "Open Locations List", "Locations$")
    locations = shop.desktop.window("Locations$")
    shop.expect_equal(shop.desktop.geometry(locations), list_place, "the Locations list's place after starting again")
    shop.desktop.keys(locations, "ctrl+w")
    shop.desktop.gone(locations)


# --- 10. backup, a change, restore ----------------------------------------------

def backup_and_restore(shop):
    main = shop.main_window()
    target = os.path.join(shop.home.path, "Backups")
    os.makedirs(target, exist_ok=True)
    kept = snapshot(shop)
    shop.menu(main, "Tools", "Backup Data...", "^Back Up Data$")
    shop.press("Back Up Data", "Backup to a Network Folder", roles=("radio button",))
    shop.fill_below("Back Up Data", "Backup to a Network Folder", target)
    shop.picture("backup to")
    shop.close_with("Back Up Data", ["Return"])
    shop.act("backed up", None, lambda: shop.desktop.windows("^Backup$"))
    shop.close_with("Backup", ["Return"])
    copies = [root for root, dirs, _ in os.walk(target) if "Locations" in dirs and "Items" in dirs]
    if not copies:
        raise StepFailed("the backup left no copy of the data in %s" % target)

    # A change after the backup: a new location.
    shop.menu(main, "Locations", "New Location...", "^New Location$")
    shop.fill("New Location", "Name:", "Loading Bay")
    shop.close_with("New Location", ["Return"])
    shop.expect("Loading Bay" in [r.get("Name") for r in shop.records("Locations").values()],
                "the new location was not stored")

    shop.menu(main, "Tools", "Restore Data...", "^Confirm Restore$")
    shop.press("Confirm Restore", "Restore from backup")
    chooser = shop.window("Restore Folder Name")
    shop.desktop.type(chooser, copies[0])
    shop.desktop.keys(chooser, "Return")
    shop.act("restored", None, lambda: shop.desktop.windows("^Data Restore Success$"))
    shop.close_with("Data Restore Success", ["Return"])
    shop.expect_equal(snapshot(shop), kept, "the stored records after the restore (the change gone, nothing else)")
    check_main_list(shop, AFTER_BROWSER, "the restore")


# --- 11. a second business under a German desktop ------------------------------

GERMAN_BUSINESS = "Elbe Werkzeuge"
GERMAN_MAIN = MAIN_TITLE + " - " + GERMAN_BUSINESS + "$"


def quit_program(shop):
    """Ctrl+Q; with browser access on the program asks whether it goes on
    in the background, and the person closes it."""
    shop.desktop.keys(shop.main_window(), "ctrl+q")
    asked = wait_for(lambda: shop.program.poll() is not None or shop.desktop.windows("^Confirm Exit$"),
                     "the program to end or to ask about it")
    if asked is not True:
        shop.picture("confirm exit")
        shop.press("Confirm Exit", "Close Program")
    wait_for(lambda: shop.program.poll() is not None, "the program to end")
    shop.expect_equal(shop.program.returncode, 0, "the program's exit status")
    shop.close_log()


def preferences_ok(shop, what):
    """OK in the preferences as they stand: the sheet closes. A balloon the
    sheet answers with instead (at the field it refuses) is a failed check
    that names what it says; the sheet is then cancelled, as a person gives
    up."""
    sheet = shop.window(PREFERENCES)
    before = set(shop.desktop.overlays())
    shop.desktop.keys(sheet, "Return")
    outcome = wait_for(lambda: ["closed"] if sheet not in shop.desktop.windows(".")
                       else sorted(set(shop.desktop.overlays()) - before),
                       "the preferences to close or to say why not (%s)" % what)
    if outcome == ["closed"]:
        shop.picture("preferences ok " + what)
        return
    said = screenreader.tip_text()
    shop.expect(False, "Preferences -> OK %s was refused with a balloon at a field%s" % (
        what, ": %r" % said if said else " (in the picture)"))
    shop.press(PREFERENCES, "Cancel")
    shop.desktop.gone(sheet)


def preference_field(shop, tab, label):
    """The text of the field beside the label on a tab of the preferences."""
    shop.press(PREFERENCES, tab, roles=("page tab",))
    return wait_for(lambda: screenreader.control_beside(PREFERENCES, label),
                    "the field beside '%s' on the tab %s" % (label, tab))["text"]


def german_business(shop):
    """A second business made while the desktop's locale writes numbers with
    a decimal comma: it takes that locale's number format (","), not the open
    business's ("."), and its preferences show and keep their fractions in
    that format."""
    if shop.program and shop.program.poll() is None:
        quit_program(shop)
    german = locale_environment("de_DE.UTF-8", shop.options.locales)
    shop.act("started in German", lambda: shop.start_program(**german), lambda: shop.desktop.windows(MAIN),
             again=False)
    main = shop.main_window()
    shop.menu(main, "Inventory", "Multiple Businesses...", "^Multiple Businesses$")
    shop.press("Multiple Businesses", "Add New Business...")
    wizard = shop.window("Kestrova Quick Start Wizard")
    shop.desktop.type(wizard, GERMAN_BUSINESS)
    shop.desktop.keys(wizard, "Return")
    shop.desktop.gone(wizard)
    pick_row(shop, "Multiple Businesses", "Business", GERMAN_BUSINESS)
    shop.act("business chosen", lambda: shop.press("Multiple Businesses", "Select"),
             lambda: shop.desktop.windows(GERMAN_MAIN))
    folder = shop.business_folder(GERMAN_BUSINESS)
    if folder is None:
        raise StepFailed("no business folder holds the company record of %s" % GERMAN_BUSINESS)
    options = shop.record("Misc", "Options", folder) or {}
    shop.expect_equal(options.get("DecimalSymbol"), ",", "the new business's stored decimal symbol")

    # The tax rate with a fraction, typed as the business writes numbers.
    main = shop.main_window()
    shop.menu(main, "Tools", "Preferences...", "^" + PREFERENCES + "$")
    shop.press(PREFERENCES, "Tax", roles=("page tab",))
    shop.choose(PREFERENCES, "Sales Tax System:", "Single 1 Rate")
    shop.fill(PREFERENCES, "Tax Rate (percent):", "8,25")
    shop.picture("tax rate typed")
    preferences_ok(shop, "with the tax rate typed")

    # Opened again and closed with OK, nothing changed: what it showed is
    # what it keeps.
    shop.menu(main, "Tools", "Preferences...", "^" + PREFERENCES + "$")
    shop.expect_equal(preference_field(shop, "Company", "Logo Height:"), "19,05", "the logo height shown (mm)")
    shop.expect_equal(preference_field(shop, "Tax", "Tax Rate (percent):"), "8,25", "the tax rate shown")
    preferences_ok(shop, "unchanged")
    shop.expect_equal((shop.record("Misc", "Tax", folder) or {}).get("TaxRate1"), "8.250000",
                      "the stored tax rate (Misc/Tax TaxRate1)")
    shop.expect_equal((shop.record("Misc", "Company", folder) or {}).get("LogoHeight"), "0.750000",
                      "the stored logo height in inches, 19.05 mm (Misc/Company LogoHeight)")


JOURNEY = [
    (1, "first start", first_start),
    (2, "set-up", set_up),
    (3, "items", items),
    (4, "stock", stock),
    (5, "purchasing", purchasing),
    (6, "a report as PDF and CSV", report),
    (7, "a CSV import", csv_import),
    (8, "web access", web_access),
    (9, "close and start again", restart),
    (10, "backup, a change, restore", backup_and_restore),
    (11, "a second business under a German desktop", german_business),
]
