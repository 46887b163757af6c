#!/usr/bin/python3
"""The shop owner's journey: the real program on a desktop with a window
manager and the default C.UTF-8 locale, driven by keys and window titles from
the first start to a restore, checked by what a person sees: the stored
records, the windows' lists, pictures of the screen and the browser.

Usage: journey.py --kestrova <exe> --screens <folder> [--web <client files>]
                  [--browser-modules <node_modules>] [--node <node>]
Everything of a run lives in a fresh home: its display, its own D-Bus session
and accessibility bus (their sockets below the home's XDG_RUNTIME_DIR, which
the run checks before its first step), its files. Every step leaves a
picture in the screens folder; a failure names its step and its picture, and
a small action slower than a second puts its time into the picture's name.
"""
import argparse
import os
import signal
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import PATIENCE, Desktop, Display, Home, SessionBus, StepFailed  # noqa: E402


def main():
    # A test run's time-out ends the journey in order: the program, the
    # display and the home go with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(3))
    parser = argparse.ArgumentParser()
    parser.add_argument("--kestrova", required=True)
    parser.add_argument("--screens", required=True)
    parser.add_argument("--web", default="")
    parser.add_argument("--browser-modules", default="")
    parser.add_argument("--node", default="node")
    parser.add_argument("--locales", default="", help="a folder for the locales the system lacks (made with "
                        "localedef); the build tree's own by default")
    parser.add_argument("--only", default="", help="comma-separated step numbers to run (when working on a step; "
                        "later steps' checks assume the earlier steps ran)")
    parser.add_argument("--keep", action="store_true", help="leave the home folder for a look after the run")
    options = parser.parse_args()
    options.kestrova = os.path.abspath(options.kestrova)
    options.screens = os.path.abspath(options.screens)
    options.web = os.path.abspath(options.web) if options.web else ""
    options.browser_modules = os.path.abspath(options.browser_modules) if options.browser_modules else ""
    options.locales = os.path.abspath(options.locales or os.path.join(options.screens, "..", "..", "locales"))

    home = Home()
    display = None
    bus = None
    shop = None
    started = time.monotonic()
    try:
        home.settle_in()
        display = Display(home)
        os.environ["DISPLAY"] = display.name
        os.environ["XAUTHORITY"] = display.authority
        bus = SessionBus(home)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        # The screen reader's library goes to the bus whose place was
        # checked; the programs find the same one through the run's session.
        os.environ["AT_SPI_BUS_ADDRESS"] = bus.accessibility_bus()
        print("own buses: %s; accessibility %s" % (bus.address, os.environ["AT_SPI_BUS_ADDRESS"]), flush=True)
        # The screen reader's library reads the buses' addresses from this
        # process's environment: imported once that is the run's own.
        from shop import Shop
        import screenreader
        import steps
        env = home.environment(display.name)
        if options.web:
            env["KESTROVA_WEB_RESOURCES"] = options.web
        display.start_window_manager(env)
        if not screenreader.wait_until_listening(PATIENCE):
            print("the accessibility registry did not answer within %.0f s; going on" % PATIENCE, flush=True)
        desktop = Desktop(env, options.screens)
        shop = Shop(options, home, desktop)
        only = {int(n) for n in options.only.split(",") if n}
        for number, title, body in steps.JOURNEY:
            if only and number not in only:
                continue
            shop.run_step(number, title, body)
    except StepFailed as failure:
        print("JOURNEY FAILED: %s" % failure, flush=True)
        return 1
    except Exception:
        traceback.print_exc()
        if shop:
            print("JOURNEY FAILED in step %s; picture %s" % (shop.current, shop.failure_picture("error")), flush=True)
        return 1
    finally:
        if shop:
            shop.shut_down()
        if display:
            display.stop()
        if bus:
            bus.stop()
        home.stop_processes()
        if options.keep:
            print("home kept at %s" % home.path)
        else:
            home.remove()
    print("journey done in %.0f s" % (time.monotonic() - started), flush=True)
    for number, label, seconds in shop.slow:
        print("slow: step %d, %s: %.1f s" % (number, label, seconds))
    if shop.failures:
        print("JOURNEY FAILED: %d check(s):\n%s" % (len(shop.failures), "\n".join(shop.failures)), flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
