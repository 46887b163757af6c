"""A desktop of its own for the journey: a virtual X display with the openbox
window manager, the program started from the build in a fresh home, and the
means a person has at such a desktop: keys typed into the window in front,
windows found by their titles, pictures of the screen, and the texts the
windows show (read over the accessibility bus, as a screen reader reads them).
"""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time


class StepFailed(Exception):
    pass


def time_factor():
    """How many times longer than a busy ordinary machine this one may take
    (KESTROVA_TEST_TIME_FACTOR: a slower machine, a sanitizer build); at
    least 1."""
    try:
        return max(1.0, float(os.environ.get("KESTROVA_TEST_TIME_FACTOR", "1")))
    except ValueError:
        return 1.0


# The one deadline of every wait: how long a person waits for what they wait
# for (a window, a field that has the keyboard, a list's rows, a stored
# record) before calling the program stuck. A wait ends as soon as its state
# holds, so the deadline costs nothing when things go well; it is generous
# because a loaded machine's accessibility bus and window manager answer in
# seconds where an idle one answers at once.
PATIENCE = 60 * time_factor()


def run(args, timeout=PATIENCE, check=True, env=None):
    try:
        done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=timeout,
                              env=env)
    except subprocess.TimeoutExpired:
        if check:
            raise StepFailed("%s did not end within %d s" % (" ".join(args), timeout))
        return ""
    if check and done.returncode != 0:
        raise StepFailed("%s ended with %d: %s" % (" ".join(args), done.returncode, done.stderr.strip()))
    return done.stdout


def within(condition, seconds, interval=0.05):
    """condition()'s first true answer within the seconds, or None."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(interval)


def wait_for(condition, what, timeout=PATIENCE, interval=0.05):
    """Waits until condition() answers something true and answers it; fails
    naming what was awaited."""
    value = within(condition, timeout, interval)
    if not value:
        raise StepFailed("waited %.0f s for %s" % (timeout, what))
    return value


def process_idle(pid, look=0.5, samples=5):
    """Whether the process has nothing left to handle: over a short look
    none of its threads runs (or waits to run, or waits for the disk), and
    together they use next to no processor time (a blinking cursor's redraw
    aside). A program that is still handling a click or a key is busy."""
    ticks = []
    for sample in range(samples):
        if sample:
            time.sleep(look / (samples - 1))
        try:
            threads = os.listdir("/proc/%d/task" % pid)
        except OSError:
            return False
        used = 0
        for thread in threads:
            try:
                with open("/proc/%d/task/%s/stat" % (pid, thread)) as f:
                    # The fields after the command's name: state, ..., user and system time.
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue  # a thread that ended meanwhile
            if fields[0] in ("R", "D"):
                return False
            used += int(fields[11]) + int(fields[12])
        ticks.append(used)
    # Clock ticks (a hundredth of a second): a tenth of the look at most.
    return ticks[-1] - ticks[0] <= look * 100 / 10


def locale_environment(name, folder):
    """The variables that give a program the locale `name` (de_DE.UTF-8):
    LANG, and LOCPATH to `folder` when the system lacks the locale and it is
    made there with localedef (once; it stays for the next run)."""
    wanted = name.lower().replace("utf-8", "utf8")
    if wanted in run(["locale", "-a"]).lower().split():
        return {"LANG": name}
    language, charset = name.split(".")
    made = os.path.join(folder, name)
    if not os.path.isdir(made):
        os.makedirs(folder, exist_ok=True)
        # localedef says "warnings" with status 1 for some sources and still
        # writes the locale: what it wrote is what counts.
        run(["localedef", "-i", language, "-f", charset, made], check=False)
        if not os.path.exists(os.path.join(made, "LC_NUMERIC")):
            raise StepFailed("localedef did not make %s in %s" % (name, folder))
    return {"LANG": name, "LOCPATH": folder}


def own_processes(variable, value):
    """Pids of the processes (this one aside) whose environment gives the
    variable that value."""
    wanted = ("%s=%s" % (variable, value)).encode() + b"\0"
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as f:
                if wanted in b"\0" + f.read():
                    found.append(int(entry))
        except OSError:
            continue
    return found


def stop_processes(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except OSError:
            pass
    end = time.monotonic() + 10
    while time.monotonic() < end and any(os.path.exists("/proc/%d" % pid) for pid in pids):
        time.sleep(0.1)
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


class Home:
    """A fresh home with short paths (the program's sockets live below it)."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="kj", dir="/tmp")
        fakebin = os.path.join(self.path, "bin")
        os.mkdir(fakebin)
        # Pages the program opens in a browser are noted instead.
        with open(os.path.join(fakebin, "xdg-open"), "w") as opener:
            opener.write('#!/bin/sh\necho "$@" >> "%s/opened.txt"\n' % self.path)
        os.chmod(os.path.join(fakebin, "xdg-open"), 0o755)
        self.fakebin = fakebin
        self.shared = os.path.join(self.path, ".local/share/Kestrova/Shared")
        self.config = os.path.join(self.path, ".config/kestrova")

    def folders(self):
        """The variables that place a user's files, all below this home: the
        D-Bus session and the accessibility bus put their sockets below
        XDG_RUNTIME_DIR (the cache folder when it is unset), so a run's
        buses are its own and not those of the user's other sessions."""
        os.makedirs(self.path + "/run", mode=0o700, exist_ok=True)
        return {
            "HOME": self.path,
            "XDG_CONFIG_HOME": self.path + "/.config",
            "XDG_DATA_HOME": self.path + "/.local/share",
            "XDG_CACHE_HOME": self.path + "/.cache",
            "XDG_RUNTIME_DIR": self.path + "/run",
        }

    def settle_in(self):
        """Makes this process's own environment the home's (the screen
        reader's library finds its bus through it): the user's folders, and
        the user's session and accessibility buses, are left behind."""
        for name in [k for k in os.environ if k.startswith("XDG_") or k in BUS_VARIABLES]:
            del os.environ[name]
        os.environ.update(self.folders())

    def inside(self, path):
        return os.path.realpath(path).startswith(os.path.realpath(self.path) + os.sep)

    def environment(self, display):
        # The program asks the run's session for the accessibility bus, as a
        # desktop program does (given the address alone, the toolkit leaves
        # its bridge off).
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("XDG_") and k not in ("LC_ALL", "LANGUAGE", "AT_SPI_BUS_ADDRESS")}
        env.update(self.folders())
        env.update({
            "LANG": "C.UTF-8",
            "DISPLAY": display,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "PATH": self.fakebin + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
        })
        return env

    def table(self, name):
        return os.path.join(self.shared, name)

    def stop_processes(self):
        """Ends what is still running with this home (the buses' daemons and
        the accessibility registry that the session started for the run)."""
        stop_processes(own_processes("HOME", self.path))

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


# The variables by which a program finds its D-Bus session and its
# accessibility bus.
BUS_VARIABLES = ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS")


class SessionBus:
    """A D-Bus session of the run's own, listening in the home's runtime
    folder. The accessibility bus starts on the first question to the
    session (org.a11y.Bus) and, started with the home's environment, places
    its socket in that folder too."""

    def __init__(self, home):
        self.home = home
        log = os.path.join(home.path, "dbus.log")
        with open(log, "ab") as out:
            self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address",
                                            "--address=unix:path=%s/run/bus" % home.path],
                                           stdout=subprocess.PIPE, stderr=out, text=True)
        self.address = self.daemon.stdout.readline().strip()
        if not self.address:
            with open(log, errors="replace") as out:
                raise StepFailed("the journey's D-Bus session did not start: %s" % out.read()[-2000:].strip())

    def accessibility_bus(self):
        """Starts the accessibility bus and answers its address; fails unless
        every socket of it lies in the home, where no other session of the
        user can take it over."""
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address)
        asked = ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                 "org.a11y.Bus.GetAddress"]
        answer = wait_for(lambda: re.search(r"'([^']+)'", run(asked, env=env, check=False)),
                          "the session to start the accessibility bus")
        address = answer.group(1)
        paths = [part.split("=", 1)[1] for entry in address.split(";") for part in entry.split(":", 1)[-1].split(",")
                 if part.startswith("path=")]
        if not paths or not all(self.home.inside(path) for path in paths):
            raise StepFailed("the accessibility bus listens at %s, outside the journey's own folder %s: another "
                             "session of the user could answer the screen reader in its place" %
                             (address, self.home.path))
        return address

    def stop(self):
        if self.daemon.poll() is None:
            self.daemon.terminate()
            try:
                self.daemon.wait(10)
            except subprocess.TimeoutExpired:
                self.daemon.kill()
                self.daemon.wait()
        self.daemon.stdout.close()


class Display:
    """Xvfb on a free display number with openbox managing its windows, open
    only to the run's own programs: they hold its key (XAUTHORITY, in the
    home). No other session's program can reach it, so none can put its own
    accessibility bus on it (the toolkit also takes the bus's address from a
    property of the display)."""

    def __init__(self, home, width=1280, height=1024):
        cookie = run(["mcookie"]).strip()
        server_keys = os.path.join(home.path, "xserver.auth")
        self.authority = os.path.join(home.path, ".Xauthority")
        run(["xauth", "-q", "-f", server_keys, "add", ":0", ".", cookie])
        reader, writer = os.pipe()
        # -noreset: without it the server resets each time its last client
        # goes, and a window manager connecting while the first probe of the
        # display ends can be cut off in the reset.
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-auth", server_keys, "-nolisten", "tcp",
                                      "-noreset", "-screen", "0", "%dx%dx24" % (width, height)], pass_fds=(writer,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writer)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(reader, 16)
            if not chunk:
                raise StepFailed("Xvfb did not start")
            number += chunk
        os.close(reader)
        self.name = ":" + number.decode().strip()
        run(["xauth", "-q", "-f", self.authority, "add", self.name, ".", cookie])
        self.wm = None

    def start_window_manager(self, env):
        log = os.path.join(env["HOME"], "openbox.log")

        def start():
            with open(log, "ab") as out:
                self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=out, stderr=out)

        def managed():
            if "window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, check=False):
                return True
            # A window manager that could not take the display ended: start it again.
            if self.wm.poll() is not None:
                start()
            return False

        start()
        try:
            wait_for(managed, "openbox to manage the display")
        except StepFailed as failure:
            with open(log, errors="replace") as out:
                raise StepFailed("%s; openbox said: %s" % (failure, out.read()[-2000:].strip() or "nothing"))

    def stop(self):
        for process in (self.wm, self.xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


class Desktop:
    """The person's hands and eyes on the display."""

    def __init__(self, env, screens):
        self.env = env
        self.screens = screens
        os.makedirs(screens, exist_ok=True)

    def xdotool(self, *args, timeout=PATIENCE, check=True):
        return run(["xdotool"] + list(args), timeout=timeout, check=check, env=self.env)

    def windows(self, pattern):
        out = self.xdotool("search", "--onlyvisible", "--name", pattern, check=False)
        return [w for w in out.split() if w]

    def title(self, window):
        return self.xdotool("getwindowname", window, check=False).strip()

    def window(self, pattern):
        """The visible window whose title matches; waits for it to show."""
        found = wait_for(lambda: self.windows(pattern), "a window titled /%s/" % pattern)
        return found[-1]

    def gone(self, window):
        wait_for(lambda: window not in self.xdotool("search", "--onlyvisible", "--name", ".", check=False).split(),
                 "window %s (%s) to close" % (window, self.title(window)))

    def focus(self, window):
        """Brings the window to the front with the keyboard, as a click on its
        title would; a window that a modal one keeps from the keyboard fails
        here with its title."""
        if self.xdotool("getactivewindow", check=False).strip() == window:
            return
        self.xdotool("windowactivate", window, check=False)
        wait_for(lambda: self.xdotool("getactivewindow", check=False).strip() == window,
                 "the window '%s' to have the keyboard" % self.title(window))

    def keys(self, window, *keys):
        self.focus(window)
        for key in keys:
            self.xdotool("key", "--clearmodifiers", "--delay", "40", key)

    def type(self, window, text):
        self.focus(window)
        self.xdotool("type", "--clearmodifiers", "--delay", "15", text)

    def overlays(self):
        """The program's windows that lie over the others outside the window
        manager's care: open lists and menus, balloons, tips."""
        return [window for window in self.xdotool("search", "--onlyvisible", "--class", "kestrova", check=False).split()
                if "Override Redirect State: yes" in run(["xwininfo", "-id", window], env=self.env, check=False)]

    def popup(self, place):
        """The window of a pull-down's open list or of an open menu that came
        up at the place clicked ({x, y, w, h} on the screen), or None: what a
        person sees come up after a click on a pull-down or on a button with
        a menu. It lies over the place or just below it, outside the window
        manager's care; a tip that shows near the pointer starts right of
        it."""
        x = place["x"] + place["w"] // 2
        y = place["y"] + place["h"] // 2
        for window in self.xdotool("search", "--onlyvisible", "--class", "kestrova", check=False).split():
            info = run(["xwininfo", "-id", window], env=self.env, check=False)
            if "Override Redirect State: yes" not in info:
                continue
            box = self.geometry(window, info)
            if None in box.values():
                continue
            if box["x"] <= x <= box["x"] + box["w"] and box["y"] - 60 <= y <= box["y"] + box["h"] + 60:
                return window
        return None

    def geometry(self, window, info=None):
        out = info if info is not None else run(["xwininfo", "-id", window], env=self.env)
        values = {}
        for key, name in (("Absolute upper-left X", "x"), ("Absolute upper-left Y", "y"), ("Width", "w"),
                          ("Height", "h")):
            match = re.search(key + r":\s+(-?\d+)", out)
            values[name] = int(match.group(1)) if match else None
        return values

    def picture(self, name):
        path = os.path.join(self.screens, name + ".png")
        run(["import", "-window", "root", path], env=self.env)
        return path
