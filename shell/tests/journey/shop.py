"""The shop owner at the desktop: starts and ends the program, runs the
journey's steps with their pictures and times, and reads the business's
stored records back."""
import glob
import os
import re
import signal
import subprocess
import time
import urllib.parse

from desktop import StepFailed, wait_for
import screenreader

MAIN_TITLE = "^Kestrova by Orrindale Software"
# A small action (a dialog opening, a record written, a list refilled) that
# takes longer than this is slow: its time goes into its picture's name.
SLOW_SECONDS = 1.0


def slug(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")


class Shop:
    def __init__(self, options, home, desktop):
        self.options = options
        self.home = home
        self.desktop = desktop
        self.program = None
        self.log = None
        self.current = None
        self.current_title = ""
        self.values = {}
        self.slow = []

    # --- the program -----------------------------------------------------

    def start_program(self):
        self.log = open(os.path.join(self.home.path, "kestrova-output.txt"), "a")
        self.program = subprocess.Popen([self.options.kestrova], env=self.desktop.env, stdout=self.log,
                                        stderr=subprocess.STDOUT, cwd=self.home.path)

    def output(self):
        path = os.path.join(self.home.path, "kestrova-output.txt")
        try:
            with open(path, errors="replace") as f:
                return f.read()[-4000:]
        except OSError:
            return ""

    def main_window(self, timeout=30):
        if self.program and self.program.poll() is not None:
            raise StepFailed("the program ended with %d:\n%s" % (self.program.returncode, self.output()))
        return self.desktop.window(MAIN_TITLE, timeout)

    def quit_program(self, timeout=30):
        """Ctrl+Q as a person types it; a key that arrives before the window
        has the keyboard is typed again."""
        if not self.program or self.program.poll() is not None:
            return self.program.returncode if self.program else 0
        end = time.monotonic() + timeout
        while self.program.poll() is None and time.monotonic() < end:
            windows = self.desktop.windows(MAIN_TITLE)
            if windows:
                self.desktop.xdotool("windowactivate", "--sync", windows[-1], check=False, timeout=10)
                self.desktop.xdotool("key", "--clearmodifiers", "ctrl+q", check=False)
            try:
                self.program.wait(3)
            except subprocess.TimeoutExpired:
                pass
        return self.program.poll()

    def agents(self):
        """Pids of the background service copies started for this home."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    environ = f.read()
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    command = f.read()
            except OSError:
                continue
            if b"-service" in command and (b"HOME=" + self.home.path.encode() + b"\0") in environ:
                found.append(int(entry))
        return found

    def shut_down(self):
        if self.program and self.program.poll() is None:
            if self.quit_program(20) is None:
                self.program.send_signal(signal.SIGTERM)
                try:
                    self.program.wait(20)
                except subprocess.TimeoutExpired:
                    self.program.kill()
                    self.program.wait()
        for pid in self.agents():
            try:
                os.kill(pid, signal.SIGTERM)
            except OSError:
                pass
        if self.log:
            self.log.close()
            self.log = None

    # --- steps, pictures and times ----------------------------------------

    def run_step(self, number, title, body):
        self.current = number
        self.current_title = title
        print("step %d: %s" % (number, title), flush=True)
        started = time.monotonic()
        try:
            body(self)
        except StepFailed as failure:
            picture = self.failure_picture("failed")
            raise StepFailed("step %d (%s): %s\n  picture: %s\n  program output:\n%s" %
                             (number, title, failure, picture, self.output()))
        except AssertionError as failure:
            picture = self.failure_picture("failed")
            raise StepFailed("step %d (%s): %s\n  picture: %s" % (number, title, failure, picture))
        self.picture("done")
        print("step %d done in %.1f s" % (number, time.monotonic() - started), flush=True)

    def picture(self, label, seconds=None):
        name = "%02d-%s-%s" % (self.current or 0, slug(self.current_title)[:28], slug(label))
        if seconds is not None and seconds > SLOW_SECONDS:
            name += "-%.1fs" % seconds
        return self.desktop.picture(name)

    def failure_picture(self, label):
        try:
            return self.picture(label)
        except Exception as e:  # the display itself may be gone
            return "(no picture: %s)" % e

    def act(self, label, action, done, timeout=30):
        """Does what a person does, waits for what they wait for, and takes a
        picture; a small action slower than a second shows its time in the
        picture's name and in the output."""
        started = time.monotonic()
        action()
        result = wait_for(done, timeout, label)
        seconds = time.monotonic() - started
        if seconds > SLOW_SECONDS:
            self.slow.append((self.current, label, seconds))
            print("  slow: step %d, %s took %.1f s" % (self.current, label, seconds), flush=True)
        self.picture(label, seconds)
        return result

    def open_window(self, label, owner, keys, title, timeout=30):
        """Keys typed into owner that open a window titled `title`."""
        return self.act(label, lambda: self.desktop.keys(owner, *keys),
                        lambda: self.desktop.windows(title) and self.desktop.windows(title)[-1], timeout)

    def menu(self, owner, mnemonic, downs, title):
        """Opens the menu by its Alt letter, walks down to the entry and
        chooses it; answers the window it opens."""
        keys = ["alt+" + mnemonic] + ["Down"] * downs + ["Return"]
        return self.open_window("menu " + title, owner, keys, title)

    # --- stored records --------------------------------------------------

    def records(self, table):
        """Every record of a table of the business: key -> fields."""
        out = {}
        for path in sorted(glob.glob(os.path.join(self.home.table(table), "*.dat"))):
            key = urllib.parse.unquote(os.path.basename(path)[:-4])
            out[key] = self.record_file(path)
        return out

    def record(self, table, key):
        return self.record_file(os.path.join(self.home.table(table), urllib.parse.quote(key, safe="") + ".dat"))

    @staticmethod
    def record_file(path):
        try:
            with open(path, "rb") as f:
                text = f.read().decode("utf-8", errors="replace")
        except OSError:
            return None
        return dict(urllib.parse.parse_qsl(text, keep_blank_values=True))

    def item(self, code):
        for key, fields in self.records("Items").items():
            if fields.get("Name") == code:
                return fields
        return None

    # --- what the windows show -------------------------------------------

    def list_rows(self, title, heading, timeout=10):
        """The rows of the list headed `heading` in the window titled
        `title`, read as a screen reader reads them."""
        return wait_for(lambda: screenreader.list_by_heading(title, heading), timeout,
                        "the list with a '%s' column in '%s'" % (heading, title))
