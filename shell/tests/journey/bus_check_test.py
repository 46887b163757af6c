#!/usr/bin/env python3
"""The journey's check of its accessibility bus: an address whose sockets do
not all lie in the journey's own folder stops the run at its start, naming the
address, before any screen-reader step could be answered by another session
of the user. The session bus is real; the answer to "where is the
accessibility bus" is planted with a stand-in gdbus."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Home, SessionBus, StepFailed  # noqa: E402


class AccessibilityBusCheckTest(unittest.TestCase):
    def setUp(self):
        self.home = Home()
        self.home.settle_in()
        self.elsewhere = tempfile.mkdtemp(prefix="kb", dir="/tmp")
        os.symlink(self.elsewhere, os.path.join(self.home.path, "run", "linked"))
        self.session = SessionBus(self.home)
        self.stand_in = os.path.join(self.home.path, "standin")
        os.mkdir(self.stand_in)
        self.path = os.environ["PATH"]
        os.environ["PATH"] = self.stand_in + os.pathsep + self.path

    def tearDown(self):
        os.environ["PATH"] = self.path
        self.session.stop()
        shutil.rmtree(self.home.path, ignore_errors=True)
        shutil.rmtree(self.elsewhere, ignore_errors=True)

    def answer(self, address):
        gdbus = os.path.join(self.stand_in, "gdbus")
        with open(gdbus, "w") as script:
            script.write("#!/bin/sh\necho \"('%s',)\"\n" % address)
        os.chmod(gdbus, 0o755)

    def test_an_address_outside_the_folder_stops_the_run_naming_it(self):
        home = self.home.path
        cases = [
            ("the user's shared cache", "unix:path=/root/.cache/at-spi/bus,guid=0f"),
            ("an abstract socket, which no folder holds", "unix:abstract=/tmp/dbus-Q2vX,guid=0f"),
            ("one of two sockets outside", "unix:path=%s/run/at-spi/bus;unix:path=/tmp/at-spi-bus" % home),
            ("a link in the folder that leads out of it", "unix:path=%s/run/linked/bus" % home),
            ("a folder whose name only begins like the home's", "unix:path=%sx/run/bus" % home),
        ]
        for what, address in cases:
            with self.subTest(what):
                self.answer(address)
                with self.assertRaises(StepFailed) as failed:
                    self.session.accessibility_bus()
                self.assertEqual(
                    "the accessibility bus listens at %s, outside the journey's own folder %s: another session of "
                    "the user could answer the screen reader in its place" % (address, home), str(failed.exception))

    def test_an_address_inside_the_folder_is_the_buss_address(self):
        address = "unix:path=%s/run/at-spi/bus,guid=4a1c" % self.home.path
        self.answer(address)
        self.assertEqual(address, self.session.accessibility_bus())


if __name__ == "__main__":
    unittest.main()
