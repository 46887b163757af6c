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
import urllib.request
import json
import plistlib

from desktop import PATIENCE, StepFailed, process_idle, time_factor, wait_for, within
import screenreader

MAIN_TITLE = "^Kestrova by Orrindale Software"
# A small action (a dialog opening, a record written, a list refilled) that
# takes longer than this is slow: its time goes into its picture's name.
SLOW_SECONDS = 1.0
# Keys that a message has not answered within this time went elsewhere (to
# the one another message keeps from the keyboard): a person then clicks. Not
# a deadline: the wait for the message to close goes on after the click.
LOOK_AGAIN = 5 * time_factor()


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
        self.failures = []

    # --- the program -----------------------------------------------------

    def start_program(self, **environment):
        """Starts the program from the build; environment replaces variables
        of the desktop's (another LANG)."""
        self.log = open(os.path.join(self.home.path, "kestrova-output.txt"), "a")
        self.program = subprocess.Popen([self.options.kestrova], env=dict(self.desktop.env, **environment),
                                        stdout=self.log, stderr=subprocess.STDOUT, cwd=self.home.path)

    def output(self):
        path = os.path.join(self.home.path, "kestrova-output.txt")
        try:
            with open(path, errors="replace") as f:
                # Without the accessibility bridge's complaints about cells
                # a screen reader asked for.
                lines = [line for line in f if "QAccessibleTree" not in line and "invalid tree cell" not in line]
                return "".join(lines)[-4000:]
        except OSError:
            return ""

    def main_window(self):
        if self.program and self.program.poll() is not None:
            raise StepFailed("the program ended with %d:\n%s" % (self.program.returncode, self.output()))
        window = self.desktop.window(MAIN_TITLE)
        # A window on the screen that the screen reader never hears of is a
        # fault of its own, named as such rather than as a list not found.
        try:
            wait_for(lambda: screenreader.programs_on_bus() > 0, "the program to show itself to the screen reader")
        except StepFailed as failure:
            raise StepFailed("%s; it finds %s" % (failure, screenreader.describe()))
        return window

    def quit_program(self, timeout=PATIENCE):
        """Ctrl+Q as a person types it; a key that arrives before the window
        has the keyboard is typed again."""
        if not self.program or self.program.poll() is not None:
            return self.program.returncode if self.program else 0
        end = time.monotonic() + timeout
        while self.program.poll() is None and time.monotonic() < end:
            windows = self.desktop.windows(MAIN_TITLE)
            if windows:
                self.desktop.xdotool("windowactivate", windows[-1], check=False)
                self.desktop.xdotool("key", "--clearmodifiers", "ctrl+q", check=False)
            try:
                self.program.wait(3)
            except subprocess.TimeoutExpired:
                pass
        return self.program.poll()

    def close_log(self):
        if self.log:
            self.log.close()
            self.log = None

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
        """Ends the program (Ctrl+Q, then the terminate signal, then a kill)
        and the background service copies it started for this home."""
        try:
            if self.program and self.program.poll() is None and self.quit_program(20) is None:
                self.program.send_signal(signal.SIGTERM)
                self.program.wait(20)
        except Exception:
            pass
        if self.program and self.program.poll() is None:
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

    # --- checks -------------------------------------------------------------

    def expect(self, condition, message):
        """A check of what a person sees. A failed check names its step and
        its picture; the journey goes on, so one run shows every fault, and
        fails at its end."""
        if condition:
            return True
        picture = self.failure_picture("check-failed-%d" % (len(self.failures) + 1))
        text = "step %d (%s): %s\n  picture: %s" % (self.current, self.current_title, message, picture)
        print("CHECK FAILED " + text, flush=True)
        self.failures.append(text)
        return False

    def expect_equal(self, seen, wanted, what):
        return self.expect(seen == wanted, "%s: %r where %r was expected" % (what, seen, wanted))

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

    def running(self):
        return self.program is not None and self.program.poll() is None

    def until(self, label, action, done, again=True):
        """Does what a person does and waits for what they wait for: done()'s
        first true answer, and the seconds since the action. What has not
        taken effect is done again, as a person clicks again on a button that
        did not answer: each time a look (LOOK_AGAIN, twice as long each
        time) has passed without it while the program sits idle, so that the
        click or key was lost rather than still waiting to be handled (a busy
        program is left to it). The wait as a whole keeps the one deadline.
        again=False for what must happen once (starting the program); no
        action (None) for a wait alone."""
        if action is None:
            action, again = (lambda: None), False
        action()
        started = time.monotonic()
        end = started + PATIENCE
        look = LOOK_AGAIN
        times = 1
        while True:
            result = within(done, max(0.0, min(look, end - time.monotonic())))
            if result:
                return result, time.monotonic() - started
            if time.monotonic() >= end:
                raise StepFailed("waited %.0f s for %s (done %d times)" % (PATIENCE, label, times))
            if again and self.running() and process_idle(self.program.pid) and not done():
                print("  again: step %s, %s had not taken effect after %.1f s" %
                      (self.current, label, time.monotonic() - started), flush=True)
                times += 1
                try:
                    action()
                except StepFailed as failure:
                    # Its window may have gone meanwhile: the wait tells.
                    print("  again: %s" % failure, flush=True)
            look *= 2

    def act(self, label, action, done, again=True):
        """Does what a person does (again when it was lost, see until), waits
        for what they wait for, and takes a picture; when the program took
        longer than a second to answer (from the last key of the action), the
        time shows in the picture's name and in the output."""
        result, seconds = self.until(label, action, done, again)
        if seconds > SLOW_SECONDS:
            self.slow.append((self.current, label, seconds))
            print("  slow: step %d, %s took %.1f s" % (self.current, label, seconds), flush=True)
        self.picture(label, seconds)
        return result

    def open_window(self, label, owner, keys, title):
        """Keys typed into owner that open a window titled `title`."""
        return self.act(label, lambda: self.desktop.keys(owner, *keys),
                        lambda: self.desktop.windows(title) and self.desktop.windows(title)[-1])

    def choose_menu(self, owner, menu, entry):
        """The menu bar by the keyboard: Alt, the arrow keys to the menu, Down
        to the entry, Return. The menus' titles carry no underlined letters,
        so the entry is counted among the menu's enabled entries as a screen
        reader lists them."""
        self.desktop.focus(owner)
        title = self.desktop.title(owner)
        titles, entries = wait_for(lambda: (lambda found: found if found[1] else None)(
            screenreader.menu_entries(title, menu)), "the menu bar of '%s'" % title)
        if menu not in titles:
            raise StepFailed("no menu '%s' in the menu bar (%s)" % (menu, ", ".join(titles)))
        enabled = [name for name, on in entries if on]
        if entry not in enabled:
            raise StepFailed("the menu '%s' has no enabled entry '%s' (%s)" % (menu, entry, ", ".join(enabled)))
        keys = ["alt"] + ["Right"] * titles.index(menu) + ["Down"] * (1 + enabled.index(entry))
        self.desktop.xdotool("key", "--delay", "80", *keys)
        highlighted = wait_for(lambda: screenreader.focused_menu_entry(), "the menu '%s' to open" % menu)
        if highlighted != entry:
            self.desktop.xdotool("key", "Escape", "Escape")
            raise StepFailed("the menu '%s' highlights '%s' where '%s' was wanted" % (menu, highlighted, entry))
        self.desktop.xdotool("key", "Return")

    def menu(self, owner, menu, entry, title):
        """Chooses the menu entry and waits for the window it opens."""
        return self.act("%s %s" % (menu, entry), lambda: self.choose_menu(owner, menu, entry),
                        lambda: self.desktop.windows(title) and self.desktop.windows(title)[-1])

    def make_picture(self, name):
        """A picture for an item, drawn with ImageMagick in the home folder."""
        path = os.path.join(self.home.path, name)
        subprocess.run(["convert", "-size", "160x120", "gradient:orange-steelblue", "-fill", "white", "-draw",
                        "roundrectangle 30,40 130,80 8,8", path], check=True, timeout=PATIENCE)
        return path

    # --- stored records --------------------------------------------------

    def records(self, table):
        """Every record of a table of the business: key -> fields."""
        out = {}
        for path in sorted(glob.glob(os.path.join(self.home.table(table), "*.dat"))):
            key = urllib.parse.unquote(os.path.basename(path)[:-4])
            out[key] = self.record_file(path)
        return out

    def record(self, table, key, business=None):
        """A record of the first business, or of the business whose folder is
        given."""
        folder = os.path.join(business, table) if business else self.home.table(table)
        return self.record_file(os.path.join(folder, urllib.parse.quote(key, safe="") + ".dat"))

    def business_folder(self, name):
        """The folder of the business of that name (the installation keeps
        each business after the first in a numbered folder of its own)."""
        for company in glob.glob(os.path.join(self.home.shared, "MultiBus", "*", "Misc", "Company.dat")):
            if (self.record_file(company) or {}).get("Name") == name:
                return os.path.dirname(os.path.dirname(company))
        return None

    @staticmethod
    def record_file(path):
        try:
            with open(path, "rb") as f:
                text = f.read().decode("utf-8", errors="replace")
        except OSError:
            return None
        return dict(urllib.parse.parse_qsl(text, keep_blank_values=True))

    def shared_path(self, table, key):
        """A record of the installation (web accounts) rather than of the business."""
        return os.path.join(self.home.shared, table, urllib.parse.quote(key.lower(), safe="") + ".dat")

    def shared_record(self, table, key):
        return self.record_file(self.shared_path(table, key))

    def preference(self, name):
        """A setting of the person's (the program's settings file, not the
        business's records): its text, or None."""
        try:
            with open(os.path.join(self.home.config, "com.orrindalesoftware.kestrova.vm.plist"), "rb") as f:
                value = plistlib.load(f).get(name)
        except (OSError, plistlib.InvalidFileException, ValueError):
            return None
        return None if value is None else str(value)

    def opened_address(self):
        try:
            with open(os.path.join(self.home.path, "opened.txt")) as f:
                lines = [line.strip() for line in f if line.startswith("http")]
        except OSError:
            return None
        return lines[-1] if lines else None

    @staticmethod
    def answers(url):
        try:
            with urllib.request.urlopen(url, timeout=2) as reply:
                return reply.status == 200
        except Exception:
            return False

    def browser(self, base, email, password, new_item, sold):
        """Runs the browser part and answers what it saw."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "browser.mjs")
        prefix = os.path.join(self.desktop.screens, "%02d-browser" % self.current)
        env = dict(os.environ, KESTROVA_BROWSER_MODULES=self.options.browser_modules)
        started = time.monotonic()
        # The script waits for each page with the journey's one deadline; its
        # own end, a handful of pages later, is only a guard against a hang.
        done = subprocess.run([self.options.node, script, base, email, password, prefix, ",".join(new_item), sold,
                               str(int(PATIENCE * 1000))], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=5 * PATIENCE, env=env)
        print("  browser part: %.1f s" % (time.monotonic() - started), flush=True)
        lines = [line for line in done.stdout.splitlines() if line.startswith("{")]
        if not lines:
            raise StepFailed("the browser part gave no answer (%d): %s" % (done.returncode, done.stderr[-1500:]))
        return json.loads(lines[-1])

    def item(self, code):
        for key, fields in self.records("Items").items():
            if fields.get("Name") == code:
                return fields
        return None

    # --- the person's hands on a form -------------------------------------

    def window(self, title):
        return self.desktop.window("^" + re.escape(title) + "$")

    def click(self, control, button=1):
        x = control["x"] + control["w"] // 2
        y = control["y"] + control["h"] // 2
        self.desktop.xdotool("mousemove", "--sync", str(x), str(y))
        self.desktop.xdotool("click", str(button))

    def click_into(self, control, what):
        """Clicks into a field and waits until the screen reader says it has
        the keyboard (it, or the line inside a pull-down), so what is typed
        next goes there and not into the field before."""
        self.until("the field %s to have the keyboard" % what, lambda: self.click(control),
                   lambda: screenreader.has_focus(control["node"]))

    def press(self, title, name, roles=("push button", "page tab", "check box", "radio button")):
        """Clicks the button (or tab, check box) of that name in the window."""
        window = self.window(title)
        self.desktop.focus(window)
        try:
            skip = () if roles and "label" in roles else ("label",)
            control = wait_for(lambda: screenreader.control_named(title, name, roles, skip=skip),
                               "a control '%s' in '%s'" % (name, title))
        except StepFailed as failure:
            shown = ", ".join("%s '%s'" % (c["role"], c["name"]) for c in screenreader.controls(title) if c["name"])
            raise StepFailed("%s; the window shows: %s" % (failure, shown[:1500]))
        self.click(control)

    def fill(self, title, label, value, nth=0):
        """Clicks into the field beside the label, replaces its text with the
        value as a person types it, and leaves it with Tab."""
        window = self.window(title)
        self.desktop.focus(window)
        control = wait_for(lambda: screenreader.control_beside(title, label, nth=nth),
                           "the field beside '%s' in '%s'" % (label, title))
        self.click_into(control, "beside '%s' in '%s'" % (label, title))
        self.desktop.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        if value:
            self.desktop.xdotool("type", "--clearmodifiers", "--delay", "15", value)

    def fill_form(self, title, pairs):
        """Fills several fields of one form: (label, value) pairs, each found
        beside its label in one reading of the window."""
        window = self.window(title)
        self.desktop.focus(window)

        def read():
            found = screenreader.controls(title)
            fields = [screenreader.control_beside(title, label, found=found) for label, _ in pairs]
            return fields if all(fields) else None

        try:
            fields = wait_for(read, "the fields of '%s'" % title)
        except StepFailed:
            shown = ", ".join("%s '%s'" % (c["role"], c["name"]) for c in screenreader.controls(title) if c["name"])
            raise StepFailed("no field beside one of %s in '%s'; the window shows: %s" % (
                [label for label, _ in pairs], title, shown[:1500]))
        for control, (label, value) in zip(fields, pairs):
            self.click_into(control, "beside '%s' in '%s'" % (label, title))
            self.desktop.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
            if value:
                self.desktop.xdotool("type", "--clearmodifiers", "--delay", "15", value)

    def fill_below(self, title, label, value):
        """Fills the field under a radio button or heading."""
        window = self.window(title)
        self.desktop.focus(window)
        control = wait_for(lambda: screenreader.control_below(title, label),
                           "the field under '%s' in '%s'" % (label, title))
        self.click_into(control, "under '%s' in '%s'" % (label, title))
        self.desktop.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        self.desktop.xdotool("type", "--clearmodifiers", "--delay", "15", value)

    def choose(self, title, label, value, nth=0):
        """Picks an entry of the pull-down beside the label by typing its
        first letters, as a person does with the keyboard."""
        window = self.window(title)
        self.desktop.focus(window)
        control = wait_for(lambda: screenreader.control_beside(title, label, roles=("combo box",), nth=nth),
                           "the pull-down beside '%s' in '%s'" % (label, title))
        self.until("the pull-down beside '%s' to open or to have the keyboard" % label, lambda: self.click(control),
                   lambda: screenreader.takes_typing(control["node"]))
        self.desktop.xdotool("type", "--delay", "30", value)
        self.desktop.xdotool("key", "Return")
        wait_for(lambda: (screenreader.control_beside(title, label, roles=("combo box",), nth=nth) or {}).get("name")
                 == value, "'%s' chosen beside '%s' in '%s'" % (value, label, title))

    def pick(self, title, label, value):
        """Picks an entry of a pull-down that also takes typing: its list
        opened with Alt+Down, the entry's first letters typed, Return (which
        then closes the list instead of pressing the window's default
        button)."""
        window = self.window(title)
        self.desktop.focus(window)
        control = wait_for(lambda: screenreader.control_beside(title, label, roles=("combo box",)),
                           "the pull-down beside '%s' in '%s'" % (label, title))
        self.click_into(control, "beside '%s' in '%s'" % (label, title))
        self.desktop.xdotool("key", "alt+Down")
        wait_for(lambda: screenreader.expanded(control["node"]),
                 "the list of the pull-down beside '%s' to open" % label)
        self.desktop.xdotool("type", "--delay", "30", value)
        self.desktop.xdotool("key", "Return")
        wait_for(lambda: (screenreader.control_beside(title, label, roles=("combo box",)) or {}).get("name")
                 == value, "'%s' chosen beside '%s' in '%s'" % (value, label, title))

    def answer(self, title, keys, button="OK"):
        """Waits for a message the program shows here (by its title) and
        answers it with the keys, or else with a click on its button."""
        self.window(title)
        self.picture("message " + title)
        # Two messages of one title may lie one over the other: the one in
        # front (the one with the keyboard) is answered first.
        pattern = "^" + re.escape(title) + "$"
        shown = set(self.desktop.windows(pattern))
        # The second of the two may come to the front between looking and
        # typing and take the keys: one of them closing is the answer.
        closed = lambda: not shown <= set(self.desktop.windows(pattern))
        try:
            self.desktop.keys(self.front_of(shown, title), *keys)
            wait_for(closed, "a message '%s' to close" % title, LOOK_AGAIN)
        except StepFailed:
            # The keys went to the one that the other keeps from them (the
            # window manager may give it the keyboard all the same): a person
            # then clicks the button of the one in front.
            control = screenreader.control_named(title, button, ("push button",))
            if control:
                self.picture("message %s clicked" % title)
                self.click(control)
            wait_for(closed, "a message '%s' to close" % title)

    def front_of(self, windows, title):
        """The one of these windows that has the keyboard. Each is asked for it
        in turn, as a person clicks one title bar after another: a message that
        another one keeps from the keyboard passes the click on to that one."""
        def active():
            front = self.desktop.xdotool("getactivewindow", check=False).strip()
            return front if front in windows else None
        for window in list(windows) * 2:
            if active():
                break
            self.desktop.xdotool("windowactivate", window, check=False)
            try:
                wait_for(active, "a message '%s' to have the keyboard" % title, LOOK_AGAIN)
            except StepFailed:
                pass
        return wait_for(active, "one of the messages '%s' to have the keyboard" % title)

    def close_with(self, title, keys):
        """Keys typed into the window that end it (Return on its default
        button); waits until it is gone."""
        window = self.window(title)
        self.desktop.keys(window, *keys)
        self.desktop.gone(window)

    # --- what the windows show -------------------------------------------

    def list_rows(self, title, heading):
        """The rows of the list headed `heading` in the window titled
        `title`, read as a screen reader reads them."""
        try:
            return wait_for(lambda: (lambda rows: None if rows is None else (rows,))(
                screenreader.list_by_heading(title, heading)),
                "the list with a '%s' column in '%s'" % (heading, title))[0]
        except StepFailed as failure:
            raise StepFailed("%s; the screen reader finds %s" % (failure, screenreader.describe()))
