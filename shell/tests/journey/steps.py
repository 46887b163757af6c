"""The steps of the shop owner's journey, in the order a person takes them.
Each step types into the program as a person does and then checks what that
person would check: the stored records, the lists the windows show and the
browser."""
from desktop import StepFailed, wait_for
from shop import MAIN_TITLE

BUSINESS = "Harbour Tools"
MAIN = MAIN_TITLE + " - " + BUSINESS + "$"


# --- 1. first start ---------------------------------------------------------

def first_start(shop):
    shop.start_program()
    shop.main_window(60)
    wizard = shop.act("quick start wizard", lambda: None,
                      lambda: shop.desktop.windows("^Kestrova Quick Start Wizard$"), 30)[-1]
    shop.desktop.type(wizard, BUSINESS)
    main = shop.act("business named", lambda: shop.desktop.keys(wizard, "Return"),
                    lambda: shop.desktop.windows(MAIN), 20)[-1]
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
        add_stock_row(shop, "Add New Item", "Main Warehouse", "0", ideal, warn)
        if index == 1:
            add_stock_row(shop, "Add New Item", "Back Shop", "0", ideal, warn)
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
    shop.expect_equal(codes, ["BIT10", "DRKIT", "DRL18", "HAM16", "SCR6", "SCR6", "TAPE5"], "the main list's item rows")


JOURNEY = [
    (1, "first start", first_start),
    (2, "set-up", set_up),
    (3, "items", items),
]
