#!/usr/bin/python3
"""Runs the built portena on a Wayland compositor with no X server in its environment, as on a
Wayland desktop without XWayland: the window shows, an open list takes Enter and Escape, Escape
brings the exit question, いいえ keeps the window, and a parcel priced through the keyboard shows
the charge that portena-quote gives.

  portena_wayland_e2e.py --portena PATH --quote PATH --out FOLDER

The compositor is Debian's weston. Its headless backend has no input devices, so weston runs on
the X server of the test's own environment (CTest starts it under testsupport/with_xvfb.sh) as
its only client: keys typed into weston's X window reach the program through Wayland. The program gets no DISPLAY,
no QT_QPA_PLATFORM and no .asoundrc, so it must choose Wayland by itself and stay quiet without a
sound device; its standard error must stay empty. Its window is read back through AT-SPI.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import portena_e2e as e2e  # noqa: E402

SOCKET = "portena-e2e"


class WaylandPortena(e2e.Portena):
    """One run of the program on the compositor; keys go to the compositor's X window."""

    def __init__(self, program, folder, env, compositor_window):
        self.compositor_window = compositor_window
        self.stderr_path = os.path.join(folder, "stderr.txt")
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen([program], cwd=folder, env=env, stderr=stderr)
        self.window = None
        self.app = e2e.wait_for("the program on the accessibility bus", self._find_app)
        self.frame = e2e.wait_for("the main window on the accessibility bus",
                                  lambda: self._find_top("frame", e2e.CAPTION))

    def _find_app(self):
        # On GNOME, Qt's GTK platform theme starts GTK in the process, and GTK registers an
        # application of its own, without windows, under the same process id.
        desktop = e2e.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == self.process.pid \
                    and app.get_toolkit_name() == "Qt":
                return app
        return None

    def find_window(self, name):
        # The program's windows are Wayland surfaces; the compositor's window takes the keys.
        return self.compositor_window

    def focus(self, window):
        # Wayland gives the keyboard to the window that the compositor activates: the newest.
        e2e.xdotool("windowfocus", "--sync", self.compositor_window)

    def press_button(self, name):
        for node in e2e.walk(self.frame):
            if node.get_role_name() == "push button" and node.get_name() == name:
                if e2e.Atspi.Action.get_n_actions(node) < 1:
                    raise e2e.Failure(f"the button '{name}' offers no action")
                e2e.Atspi.Action.do_action(node, 0)
                return
        raise e2e.Failure(f"no button '{name}'")

    def x_windows(self):
        out = subprocess.run(["xdotool", "search", "--all", "--pid", str(self.process.pid),
                              "--name", "."], capture_output=True, text=True).stdout
        return out.split()

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")


def start_compositor(runtime, out):
    log = open(os.path.join(out, "weston.log"), "wb")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    weston = subprocess.Popen(["weston", "--backend=x11-backend.so", f"--socket={SOCKET}",
                               "--idle-time=0", "--width=1024", "--height=768"],
                              env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        e2e.wait_for("weston's socket", lambda: weston.poll() is not None or
                     os.path.exists(os.path.join(runtime, SOCKET)))
        if weston.poll() is not None:
            raise e2e.Failure(f"weston ended ({weston.returncode}); see weston.log")

        def compositor_window():
            found = subprocess.run(["xdotool", "search", "--class", "Weston Compositor"],
                                   capture_output=True, text=True).stdout
            return found.split()[0] if found.split() else None
        window = e2e.wait_for("weston's window", compositor_window)
        # The keyboard for weston before the program maps its window, so that the window that
        # weston activates on mapping gets it.
        e2e.xdotool("windowfocus", "--sync", window)
    except BaseException:
        stop_compositor(weston)
        raise
    return weston, window


def stop_compositor(weston):
    if weston.poll() is None:
        weston.terminate()
        weston.wait(timeout=15)


def run(program, quote_program, folder, env, compositor_window):
    portena = WaylandPortena(program, folder, env, compositor_window)
    try:
        if portena.x_windows():
            raise e2e.Failure("the program opened X windows although it had no DISPLAY")
        print("ok: the main window shows on Wayland, with no X window")

        # The focus starts in the origin list: Tab walks origin, destination, weight, and
        # Enter in the closed weight list calculates.
        portena.focus(compositor_window)
        for i, (label, text) in enumerate(zip(("発送元", "お届先", "重さ"), e2e.FIRST[:3])):
            if i:
                e2e.keys("Tab")
            e2e.pick(portena, label, text)
        open_list_takes_enter_and_escape(portena, e2e.FIRST[2])
        shown = e2e.calculate_and_compare(portena, e2e.FIRST, quote_program)

        e2e.answer_exit_question(portena, "n")
        e2e.wait_for("the exit question to close", portena.box_gone, timeout=5)
        time.sleep(0.5)
        if portena.process.poll() is not None:
            raise e2e.Failure("the program ended although the exit question was answered No")
        if portena._find_top("frame", e2e.CAPTION) is None:
            raise e2e.Failure("after No the main window is no longer shown")
        if portena.result_labels() != shown:
            raise e2e.Failure(f"after No the window shows {portena.result_labels()}, not {shown}")
        print("ok: Escape asks to exit, and No keeps the window")

        # Weston leaves no window active once the box is gone, and where it placed the main
        # window is the compositor's secret: 終了 is pressed through its accessible action. The
        # exit question that it brings is the newest window, which takes the keyboard.
        portena.press_button("終了")
        box = portena.message_box(e2e.EXIT_QUESTION)
        portena.focus(box)
        e2e.keys("y")
        rc = portena.process.wait(timeout=15)
        if rc != 0:
            raise e2e.Failure(f"after Yes the program ended with {rc}, not 0")
        said = portena.stderr()
        if said:
            raise e2e.Failure(f"the program wrote on standard error:\n{said}")
        print("ok: Yes ends the program, which said nothing on standard error")
    finally:
        portena.kill()


def open_list_takes_enter_and_escape(portena, weight):
    """In the open weight list, Escape closes the list without the exit question, and Enter
    picks an item without calculating: the compositor sends both keys to the main window. Alt+Up
    opens the list as Alt+Down does."""
    weights = portena.list_labelled("重さ")
    for open_key, close_keys, what in (("alt+Down", ["Escape"], "Escape"),
                                       ("alt+Up", ["Down", "Up", "Return"], "Enter")):
        e2e.keys(open_key)
        time.sleep(0.5)
        e2e.keys(*close_keys)
        time.sleep(1)
        if not portena.box_gone():
            raise e2e.Failure(f"{what} in the open list also brought a message box")
        if portena.result_labels() != ("", ""):
            raise e2e.Failure(f"{what} in the open list also calculated")
        if weights.get_name() != weight:
            raise e2e.Failure(f"after {what} the weight list shows '{weights.get_name()}'")
    print("ok: an open list takes Enter and Escape")


def window_system_chosen(program, folder, env, compositor_window, x_display, user_platform):
    """Starts the program on a Wayland session that also has an X server (as XWayland gives
    one), with or without the user's QT_QPA_PLATFORM; answers whether its window is on X."""
    # A KDE session, where Qt by itself would take Wayland.
    env = dict(env, DISPLAY=x_display, XAUTHORITY=os.environ.get("XAUTHORITY", ""),
               XDG_CURRENT_DESKTOP="KDE")
    if user_platform:
        env["QT_QPA_PLATFORM"] = user_platform
    portena = WaylandPortena(program, folder, env, compositor_window)
    try:
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            if portena.x_windows():
                return True
            time.sleep(0.1)
        return False
    finally:
        portena.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--portena", required=True)
    parser.add_argument("--quote", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    failure_png = os.path.join(args.out, "wayland-failure.png")
    if os.path.exists(failure_png):
        os.remove(failure_png)

    temp = tempfile.mkdtemp(prefix="portena-wayland-e2e-")
    weston = None
    try:
        folder = os.path.join(temp, "work")
        home = os.path.join(temp, "home")
        runtime = os.path.join(temp, "runtime")
        for d in (folder, home, runtime):
            os.makedirs(d, mode=0o700)
        weston, compositor_window = start_compositor(runtime, args.out)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "QT_STYLE_OVERRIDE")}
        # A GNOME session, where Qt by itself ignores XDG_SESSION_TYPE=wayland and looks for an
        # X server.
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=SOCKET,
                   XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME",
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        e2e.start_accessibility_bus(runtime)
        run(args.portena, args.quote, folder, env, compositor_window)

        if not window_system_chosen(args.portena, folder, env, compositor_window,
                                    os.environ["DISPLAY"], None):
            raise e2e.Failure("with an X server at hand the program did not use it")
        print("ok: with an X server at hand the program uses X11")
        if window_system_chosen(args.portena, folder, env, compositor_window,
                                os.environ["DISPLAY"], "wayland"):
            raise e2e.Failure("QT_QPA_PLATFORM=wayland did not keep the program on Wayland")
        print("ok: QT_QPA_PLATFORM=wayland keeps it on Wayland")
    except e2e.Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        subprocess.run(["import", "-window", "root", failure_png], timeout=30)
        return 1
    finally:
        if weston is not None:
            stop_compositor(weston)
        shutil.rmtree(temp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
