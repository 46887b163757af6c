"""The steps of the shop owner's journey, in the order a person takes them.
Each step types into the program as a person does and then checks what that
person would check: the stored records, the lists the windows show and the
browser."""
from desktop import StepFailed, wait_for
from shop import MAIN_TITLE

BUSINESS = "Harbour Tools"
MAIN = MAIN_TITLE + " - " + BUSINESS + "$"


def expect(condition, message):
    if not condition:
        raise StepFailed(message)


def expect_equal(seen, wanted, what):
    if seen != wanted:
        raise StepFailed("%s: %r where %r was expected" % (what, seen, wanted))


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
    company = shop.record("Misc", "Company")
    expect(company is not None, "no company record was stored")
    expect_equal(company.get("Name"), BUSINESS, "the stored business name")
    options = shop.record("Misc", "Options")
    expect(options is not None, "no options record was stored at the first run")
    # The default locale names no currency: the business still counts cents.
    expect_equal(options.get("CurrencyDigits"), "2", "the stored currency digits (Misc/Options CurrencyDigits)")
    expect_equal(options.get("DecimalSymbol"), ".", "the stored decimal symbol")
    expect(options.get("CurrencySymbol", "") != "", "the stored currency symbol is empty")


JOURNEY = [
    (1, "first start", first_start),
]
