#!/usr/bin/python3
"""Drives the built portena as a user would, through the keyboard, and reads the window back
through the accessibility tree (AT-SPI).

  portena_e2e.py --portena PATH --quote PATH --icon PNG --out FOLDER

Runs on the X server and the D-Bus session bus of its environment (CTest starts it under
dbus-run-session and testsupport/with_xvfb.sh). The program runs in a temporary working folder
with a temporary HOME, so that portena.ini and the launchers of the user are never touched.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

CAPTION = "ポルテナVer.1.82(2003/10)"
BOX_CAPTION = "確認"  # the confirmation cue and the exit question
REGISTER_ITEM = "発送元登録"
REGISTERED = "「発送元」を登録しました"
EXIT_QUESTION = "終了しますか?"

# Parcels as the lists show them (origin, destination, weight class), and the same parcel as
# portena-quote's arguments. The first is priced from empty lists; the second after a restart,
# from the origin that the first run registered.
FIRST = ("東京", "大阪", " 8kg迄", ["東京", "大阪", "8kg迄"])
SECOND = ("東京", "市内", "30kg迄", ["13", "市内", "30"])
REGISTERED_ORIGIN = FIRST[0]


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=15.0, interval=0.1):
    """Polls probe() until it returns something true; fails naming `what` on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def accessibility_registry_up():
    try:
        Atspi.get_desktop(0).get_child_count()
        return True
    except GLib.Error:
        return False


def start_accessibility_bus(runtime):
    """Starts the session's accessibility bus with its socket in runtime, and its registry.

    The bus launcher puts its socket at $XDG_RUNTIME_DIR/at-spi/bus, or at ~/.cache/at-spi/bus
    without XDG_RUNTIME_DIR (as under dbus-run-session). That path is the same for every session
    of the user: a test running beside this one would take it over, and a program started later
    here would then find no bus behind the address that this session's launcher gives, so it
    would never show on this session's registry. The launcher is started by this session's bus
    with the bus's environment, which therefore gets XDG_RUNTIME_DIR first.
    """
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(name, path, interface, method, args, reply):
        return session.call_sync(name, path, interface, method, args,
                                 GLib.VariantType(reply), Gio.DBusCallFlags.NONE, -1,
                                 None).unpack()

    dbus = ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus")
    # On a desktop session the bus is up already, at the session's own address: that session's
    # environment is left as it is.
    already_up = call(*dbus, "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), "(b)")[0]
    if not already_up:
        call(*dbus, "UpdateActivationEnvironment",
             GLib.Variant("(a{ss})", ({"XDG_RUNTIME_DIR": runtime},)), "()")
    # A first question to the registry starts the accessibility bus and its registry, so that
    # both are up before the program looks for them and registers.
    wait_for("the accessibility registry", accessibility_registry_up)
    address = call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, "(s)")[0]
    paths = re.findall(r"(?:^|[,;:])path=([^,;]*)", address)
    if not already_up and any(not p.startswith(runtime + os.sep) for p in paths):
        raise Failure(f"the accessibility bus listens at {address}, outside {runtime}")


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                          timeout=30).stdout


def keys(*names):
    xdotool("key", "--delay", "40", *names)


class Portena:
    """One run of the program, with its window and its accessibility tree."""

    def __init__(self, program, folder, env):
        self.process = subprocess.Popen([program], cwd=folder, env=env)
        self.window = self.find_window(CAPTION)
        self.app = wait_for("the program on the accessibility bus", self._find_app)
        self.frame = wait_for("the main window on the accessibility bus",
                              lambda: self._find_top("frame", CAPTION))

    def find_window(self, name):
        """The X window of the program's top-level window called name (mapped, visible)."""
        def probe():
            if self.process.poll() is not None:
                raise Failure(f"the program ended ({self.process.returncode}) before showing "
                              f"'{name}'")
            out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                  str(self.process.pid), "--name", f"^{re.escape(name)}$"],
                                 capture_output=True, text=True).stdout.split()
            return out[0] if out else None
        return wait_for(f"the window '{name}'", probe)

    def _find_app(self):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _find_top(self, role, name):
        """A shown top-level window of the program (closed boxes may stay in the tree)."""
        for i in range(self.app.get_child_count()):
            top = self.app.get_child_at_index(i)
            if top is not None and top.get_role_name() == role and top.get_name() == name \
                    and top.get_state_set().contains(Atspi.StateType.SHOWING):
                return top
        return None

    def focus(self, window):
        # No window manager runs on the test's X server: give the window the focus directly.
        xdotool("windowfocus", "--sync", window)

    def list_labelled(self, label):
        """The drop-down list that the label names (Qt names a list by its shown text once an
        item is picked, so the label relation is what finds it)."""
        for node in walk(self.frame):
            if node.get_role_name() != "combo box":
                continue
            for relation in node.get_relation_set():
                if relation.get_relation_type() != Atspi.RelationType.LABELLED_BY:
                    continue
                targets = [relation.get_target(j) for j in range(relation.get_n_targets())]
                if any(t.get_name() == label for t in targets):
                    return node
        raise Failure(f"no list labelled '{label}'")

    def item_position(self, combo, text):
        items = [n.get_name() for n in walk(combo) if n.get_role_name() == "list item"]
        if text not in items:
            raise Failure(f"'{text}' is not an item of its list: {items}")
        return items.index(text)

    def result_labels(self):
        """The charge and the zone: the labels right of "料金￥" on its line, left to right."""
        labels = [n for n in walk(self.frame) if n.get_role_name() == "label"]
        anchors = [n for n in labels if n.get_name() == "料金￥"]
        if not anchors:
            raise Failure("no label '料金￥'")
        a = anchors[0].get_extents(Atspi.CoordType.SCREEN)
        row = []
        for node in labels:
            e = node.get_extents(Atspi.CoordType.SCREEN)
            middle = e.y + e.height / 2
            if e.x > a.x and a.y <= middle <= a.y + a.height:
                row.append((e.x, node))
        row.sort(key=lambda pair: pair[0])
        if len(row) < 2:
            raise Failure(f"expected two labels right of '料金￥', found {len(row)}")
        return row[0][1].get_name(), row[1][1].get_name()

    def message_box(self, text):
        """Waits for the program's message box with this text; answers its X window."""
        def probe():
            box = self._find_top("alert", BOX_CAPTION) or self._find_top("dialog",
                                                                             BOX_CAPTION)
            if box is None:
                return None
            return box if any(n.get_name() == text for n in walk(box)) else None
        wait_for(f"the message box '{text}'", probe)
        return self.find_window(BOX_CAPTION)

    def box_gone(self):
        return self._find_top("alert", BOX_CAPTION) is None and \
            self._find_top("dialog", BOX_CAPTION) is None

    def menu_item_shown(self, name):
        for node in walk(self.app):
            if node.get_role_name() == "menu item" and node.get_name() == name:
                return node.get_state_set().contains(Atspi.StateType.SHOWING)
        return False

    def icon_matches(self, png):
        """Whether the window's icon (_NET_WM_ICON, ARGB) shows the pixels of the PNG file,
        up to the rounding of premultiplied alpha."""
        out = subprocess.run(["xprop", "-id", self.window, "-notype", "32c", "_NET_WM_ICON"],
                             check=True, capture_output=True, text=True, timeout=30).stdout
        if "=" not in out:
            return False
        values = [int(v) for v in out.split("=", 1)[1].replace("\n", " ").split(",") if v.strip()]
        rgba = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], check=True,
                              capture_output=True, timeout=30).stdout
        width, height, pixels = values[0], values[1], values[2:]
        if width * height * 4 != len(rgba) or len(pixels) < width * height:
            return False
        for i in range(width * height):
            argb = pixels[i]
            shown = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24)
            if any(abs(a - b) > 2 for a, b in zip(shown, rgba[4 * i:4 * i + 4])):
                return False
        return True

    def screenshot(self, path):
        subprocess.run(["import", "-window", self.window, path], check=True, timeout=30)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def pick(portena, label, text):
    """Picks text in a closed drop-down list that has nothing picked, with the arrow key."""
    combo = portena.list_labelled(label)
    if combo.get_name() != label:
        raise Failure(f"'{label}' is not empty before picking: '{combo.get_name()}'")
    keys(*["Down"] * (portena.item_position(combo, text) + 1))
    wait_for(f"'{text}' shown in '{label}'", lambda: combo.get_name() == text, timeout=5)


def quote(program, args):
    out = subprocess.run([program, *args], check=True, capture_output=True, text=True,
                         timeout=30).stdout
    total, zone = out.rstrip("\n").split("\t")
    return total, zone


def calculate_and_compare(portena, parcel, quote_program):
    origin, destination, weight, cli_args = parcel
    keys("Return")
    expected = quote(quote_program, cli_args)
    def charge_shown():
        labels = portena.result_labels()
        return labels if labels[0] else None

    shown = wait_for("the charge", charge_shown)
    route = f"{origin}→{destination} {weight.strip()}"
    if shown != expected:
        raise Failure(f"{route}: the window shows {shown}, portena-quote says {expected}")
    print(f"ok: {route}: {shown[0]} {shown[1] or '(no zone)'}, as portena-quote")
    return shown


def answer_exit_question(portena, key):
    portena.focus(portena.window)
    keys("Escape")
    box = portena.message_box(EXIT_QUESTION)
    portena.focus(box)
    keys(key)


def first_run(program, quote_program, folder, env, out, icon):
    portena = Portena(program, folder, env)
    try:
        if not portena.icon_matches(icon):
            raise Failure(f"the main window's icon is not {icon}")
        print("ok: the main window shows the program's icon")
        portena.focus(portena.window)
        # The focus starts in the origin list; Tab walks origin, destination, weight, and Enter
        # in the closed weight list calculates.
        for i, (label, text) in enumerate(zip(("発送元", "お届先", "重さ"), FIRST[:3])):
            if i:
                keys("Tab")
            pick(portena, label, text)
        shown = calculate_and_compare(portena, FIRST, quote_program)
        portena.screenshot(os.path.join(out, "portena-main-window.png"))

        # ﾌｧｲﾙ(&F) → 発送元登録, then the confirmation's OK.
        portena.focus(portena.window)
        keys("alt+f")
        wait_for(f"the menu item '{REGISTER_ITEM}'", lambda: portena.menu_item_shown(REGISTER_ITEM),
                 timeout=5)
        keys("Return")
        box = portena.message_box(REGISTERED)
        portena.focus(box)
        keys("Return")
        wait_for("the confirmation to close", portena.box_gone, timeout=5)
        with open(os.path.join(folder, "portena.ini"), "rb") as f:
            saved = f.read()
        if saved != b"13\0":
            raise Failure(f"portena.ini holds {saved!r}, not the code of {REGISTERED_ORIGIN}")
        print("ok: origin registered in portena.ini")

        answer_exit_question(portena, "n")
        wait_for("the exit question to close", portena.box_gone, timeout=5)
        time.sleep(0.5)
        if portena.process.poll() is not None:
            raise Failure("the program ended although the exit question was answered No")
        if portena.result_labels() != shown:
            raise Failure(f"after No the window shows {portena.result_labels()}, not {shown}")
        print("ok: No keeps the window as it was")

        answer_exit_question(portena, "y")
        rc = portena.process.wait(timeout=15)
        if rc != 0:
            raise Failure(f"after Yes the program ended with {rc}, not 0")
        print("ok: Yes ends the program")
    finally:
        portena.kill()


def second_run(program, quote_program, folder, env):
    portena = Portena(program, folder, env)
    try:
        origin = portena.list_labelled("発送元")
        wait_for(f"{REGISTERED_ORIGIN} selected at start",
                 lambda: origin.get_name() == REGISTERED_ORIGIN, timeout=5)
        print(f"ok: {REGISTERED_ORIGIN} selected after the restart")
        portena.focus(portena.window)
        for label, text in zip(("お届先", "重さ"), SECOND[1:3]):
            keys("Tab")
            pick(portena, label, text)
        calculate_and_compare(portena, SECOND, quote_program)
        answer_exit_question(portena, "y")
        portena.process.wait(timeout=15)
    finally:
        portena.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--portena", required=True)
    parser.add_argument("--quote", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for old in ("failure.png", "portena-main-window.png"):
        if os.path.exists(os.path.join(args.out, old)):
            os.remove(os.path.join(args.out, old))

    temp = tempfile.mkdtemp(prefix="portena-e2e-")
    try:
        folder = os.path.join(temp, "work")
        home = os.path.join(temp, "home")
        runtime = os.path.join(temp, "runtime")
        for d in (folder, home, runtime):
            os.makedirs(d, mode=0o700)
        # No sound device on a test machine: route ALSA to its null device.
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        start_accessibility_bus(runtime)
        first_run(args.portena, args.quote, folder, env, args.out, args.icon)
        second_run(args.portena, args.quote, folder, env)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        # What the screen showed when it failed.
        subprocess.run(["import", "-window", "root", os.path.join(args.out, "failure.png")],
                       timeout=30)
        return 1
    finally:
        shutil.rmtree(temp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
