#!/usr/bin/env python3
"""The journey's hands act again when what they did was lost: a click that
the program, sitting idle, never handled is made again, as a person clicks
again; one that a busy program has yet to handle is not made twice. The
program is a stand-in process: one asleep, one spinning."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shop  # noqa: E402


class Pictures:
    """The desktop's pictures, noted by name instead of taken."""

    def __init__(self):
        self.names = []

    def picture(self, name):
        self.names.append(name)
        return name


class ActAgainTest(unittest.TestCase):
    def setUp(self):
        self.saved = (shop.LOOK_AGAIN, shop.PATIENCE)
        # A short look, so that the case runs in seconds; the deadline is
        # far beyond what either case needs.
        shop.LOOK_AGAIN = 0.3
        shop.PATIENCE = 40

    def tearDown(self):
        shop.LOOK_AGAIN, shop.PATIENCE = self.saved

    def test_a_lost_click_is_made_again_and_one_still_being_handled_is_not(self):
        # (program, the click takes effect: on the nth click or this many
        # seconds after the first, the clicks made)
        cases = [
            ("idle", ["sleep", "600"], 2, None, 2),
            ("busy", [sys.executable, "-c", "while True: pass"], None, 2.0, 1),
        ]
        for name, program, nth, seconds, clicks in cases:
            with self.subTest(name):
                owner = shop.Shop(None, None, Pictures())
                owner.current = 5
                owner.program = subprocess.Popen(program)
                made = []

                def done():
                    if nth is not None:
                        return len(made) >= nth
                    return time.monotonic() >= made[0] + seconds

                try:
                    owner.act("the list of the Supplier cell", lambda: made.append(time.monotonic()), done)
                finally:
                    owner.program.kill()
                    owner.program.wait()
                self.assertEqual(len(made), clicks)
                self.assertEqual(len(owner.desktop.names), 1)
                self.assertTrue(owner.desktop.names[0].startswith("05-"), owner.desktop.names[0])


if __name__ == "__main__":
    unittest.main()
