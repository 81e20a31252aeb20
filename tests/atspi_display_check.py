#!/usr/bin/env python3
"""The calculator as a screen reader sees it through AT-SPI, on a real X display with the
accessibility bus: the display is a text object named "Дисплей" whose text is the number shown,
and pressing 1 + 2 = through the buttons' actions makes that text 3 and tells each result once
as inserted text that is also the text's selection, which is what Orca speaks, and no removal
(Orca said one for Delete); CE tells "0," the same way. The buttons tell their keys as their
action's key binding. The tape window's list "Счет" then holds the result among its items and
told each new line as a new child. The switches are check boxes that keep one name, with their
checked state, and a press flips and tells it. With the focus on a key, a result typed is said
by a notification in a status bar (what Orca speaks as it shows, without its role), each once
and still holding its text when asked late, the display telling nothing. The menu opens with
its first item current, items tell their keys, and the main keyboard's item is a check box.
F6 takes the keys to the tape, whose newest result is then the current line, selected by nobody,
and the last focus told (a screen reader reads the last focus it hears). The root dialog's index box is a combo
box without an edit part whose name and text are the index, and a new index is told as
inserted text.

Usage: atspi_display_check.py PROGRAM. Runs inside a D-Bus session and an X server (see
atspi_display_check.sh). Exits 77 (skip) only when the accessibility bus cannot start."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
APP_NAME = "Calculator Tarnwick"


def fail(message, log=None):
    print(f"atspi display: FAILED: {message}", file=sys.stderr)
    if log and os.path.exists(log):
        with open(log, encoding="utf-8", errors="replace") as f:
            for line in f.read().splitlines()[-20:]:
                print(f"program: {line}", file=sys.stderr)
    sys.exit(1)


def wait_for(what, seconds, step=0.2):
    """Polls what() until it gives something true, at most `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = what()
        if found:
            return found
        time.sleep(step)
    return None


def accessibility_bus_address():
    """The accessibility bus's address, started on demand by the session bus."""
    try:
        out = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            capture_output=True, text=True, timeout=20, check=False)
    except (OSError, subprocess.TimeoutExpired):
        return None
    address = out.stdout.strip()
    return address if out.returncode == 0 and address else None


def main():
    program = sys.argv[1]
    if not accessibility_bus_address():
        print("atspi display: SKIPPED: the accessibility bus did not start")
        sys.exit(SKIP)
    try:
        import pyatspi  # python3-pyatspi (scripts/deps.sh test)
    except ImportError as error:
        fail(f"pyatspi is missing ({error}); scripts/deps.sh test installs python3-pyatspi")

    work = tempfile.mkdtemp()
    log = os.path.join(work, "program.log")
    # A copy of the program, so that its tape lands in the temporary folder.
    run = os.path.join(work, "run")
    os.mkdir(run)
    copy = shutil.copy(program, run)
    env = dict(os.environ, HOME=work, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    with open(log, "w", encoding="utf-8") as out:
        calc = subprocess.Popen([copy], cwd=run, env=env, stdout=out, stderr=subprocess.STDOUT)
    try:
        check(pyatspi, log)
    finally:
        calc.send_signal(signal.SIGTERM)
        try:
            calc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            calc.kill()
            calc.wait()
        shutil.rmtree(work, ignore_errors=True)
    print("atspi display: 1 passed, 0 failed")


def find(root, test, limit=2000):
    """The first object under root (breadth first) for which test() holds."""
    queue, seen = [root], 0
    while queue and seen < limit:
        node = queue.pop(0)
        seen += 1
        try:
            if test(node):
                return node
            queue.extend(node[i] for i in range(node.childCount))
        except Exception:  # an object gone while walking: walk on
            continue
    return None


def check(pyatspi, log):
    def app():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            candidate = desktop[i]
            if candidate is not None and candidate.name == APP_NAME:
                return candidate
        return None

    calculator = wait_for(app, 30)
    if not calculator:
        fail(f"no application named {APP_NAME!r} on the accessibility bus", log)

    def named(name, role):
        return lambda node: node.name == name and node.getRole() == role

    display = wait_for(lambda: find(calculator, named("Дисплей", pyatspi.ROLE_TEXT)), 20)
    if not display:
        fail("no text object named Дисплей", log)
    states = display.getState()
    if not states.contains(pyatspi.STATE_FOCUSABLE):
        fail("the display is not focusable")
    if states.contains(pyatspi.STATE_EDITABLE):
        fail("the display says it can be edited")

    def shown():
        text = display.queryText()
        return text.getText(0, text.characterCount)

    if shown() != "0":
        fail(f"the display reads {shown()!r} at start, not '0'")
    # Orca reads a line by its attribute runs: an empty run left the start's "0" unread.
    run = display.queryText().getAttributes(0)
    if tuple(run[1:]) != (0, 1):
        fail(f"the display's text has the attribute run {tuple(run[1:])!r}, not (0, 1)")
    if find(calculator, lambda node: node.name == "Дисплей" and node is not display and
            node.getRole() == pyatspi.ROLE_TEXT):
        fail("a second display object (the grouped copy) is exposed")

    # The screen reader speaks a result when the display tells it its new text; a removal it
    # speaks too, as the character at the caret after Delete.
    inserted = []
    removed = []

    def heard(event):
        if event.source == display and event.type.startswith("object:text-changed:insert"):
            inserted.append(event.any_data)
        if event.source == display and event.type.startswith("object:text-changed:delete"):
            removed.append(event.any_data)

    pyatspi.Registry.registerEventListener(heard, "object:text-changed")
    new_children = []

    def child_added(event):
        if event.type.startswith("object:children-changed:add"):
            try:
                new_children.append((event.source, event.any_data.name))
            except Exception:  # a child gone already
                new_children.append((event.source, None))

    pyatspi.Registry.registerEventListener(child_added, "object:children-changed")

    for name in ("1", "плюс", "2", "равно"):
        press_button(pyatspi, calculator, name, log)

    if not wait_for(lambda: shown() == "3", 10):
        fail(f"after 1 + 2 = the display reads {shown()!r}, not '3'", log)
    # Digits are the screen reader's own key echo, and the first "+" leaves the display as
    # typed: the result alone is told.
    run_events(10, lambda: "3" in inserted)
    if inserted != ["3"] or removed:
        fail(f"1 + 2 = told the inserts {inserted!r} and removals {removed!r}, not '3' alone",
             log)
    # Orca speaks an insert that is the text's selection: a result reads as selected whole.
    text = display.queryText()
    if text.getNSelections() != 1 or tuple(text.getSelection(0)) != (0, 1):
        fail("the result 3 does not read as selected", log)
    inserted.clear()
    press_button(pyatspi, calculator, "Удалить текущую запись", log)
    run_events(10, lambda: inserted)
    if inserted != ["0,"] or removed:
        fail(f"CE told the inserts {inserted!r} and removals {removed!r}, not '0,' alone", log)
    pyatspi.Registry.deregisterEventListener(heard, "object:text-changed")
    pyatspi.Registry.deregisterEventListener(child_added, "object:children-changed")

    # The keys of the keyboard that press a button are its action's key binding, the key as
    # the accelerator (what Orca says after the button's name).
    for name, key in (("Очистить все", "Escape"), ("Удалить текущую запись", "Delete"),
                      ("Удалить знак", "BackSpace"), ("равно", "Return")):
        action = find(calculator, named(name, pyatspi.ROLE_PUSH_BUTTON)).queryAction()
        if action.getKeyBinding(0) != f";;{key}":
            fail(f"the button {name!r} tells the key binding {action.getKeyBinding(0)!r}, "
                 f"not ';;{key}'", log)

    # The tape window's list holds the calculation's lines as list items.
    tape = find(calculator, named("Счет", pyatspi.ROLE_LIST))
    if not tape:
        fail("no list named Счет", log)
    lines = [tape[i].name for i in range(tape.childCount)]
    if any(tape[i].getRole() != pyatspi.ROLE_LIST_ITEM for i in range(tape.childCount)):
        fail("a line of the tape is not a list item")
    if [line.strip() for line in lines][-6:-1] != ["1,", "+", "2,", "=", "3"]:
        fail(f"the tape's list does not end with the calculation 1 + 2 = 3: {lines!r}", log)
    # Each new line was told as a new child of the list, which reads as the line.
    rows_told = [name.strip() for source, name in new_children if source == tape and name]
    if rows_told[-6:] != [line.strip() for line in lines][-6:]:
        fail(f"the new lines were not told as new children of the list: {rows_told!r} "
             f"(lines {lines!r})", log)

    check_switches(pyatspi, calculator, log)
    check_said_from_a_key(pyatspi, calculator, display, log)
    check_menu(pyatspi, log)
    check_newest_result(pyatspi, calculator, tape, log)
    check_index_box(pyatspi, calculator, log)


def press_button(pyatspi, calculator, name, log):
    """Presses a button through its press action, as a screen reader's command does."""
    button = find(calculator, lambda node: node.name == name and
                  node.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    if not button:
        fail(f"no button named {name!r}", log)
    action = button.queryAction()
    press = next((i for i in range(action.nActions) if action.getName(i).lower() == "press"),
                 None)
    if press is None:
        fail(f"the button {name!r} has no press action", log)
    # The presses reach the program over the bus in order, each taken before the next.
    action.doAction(press)


def run_events(seconds, done=lambda: False):
    """Delivers the accessibility events that come within `seconds`, or until done()."""
    from gi.repository import GLib

    loop = GLib.MainLoop()
    GLib.timeout_add(100, lambda: (loop.quit() if done() else True))
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()


def check_switches(pyatspi, calculator, log):
    """Docked and not on top at start; the docking switch flips through its press action and
    keeps its name."""
    def switch(name):
        return find(calculator, lambda node: node.name == name and
                    node.getRole() == pyatspi.ROLE_CHECK_BOX)

    for name, on in (("Склеить формы", True), ("Сделать калькулятор поверх всех окон", False)):
        found = switch(name)
        if not found:
            fail(f"no check box named {name!r}", log)
        if found.getState().contains(pyatspi.STATE_CHECKED) != on:
            fail(f"the switch {name!r} does not read as {'on' if on else 'off'}", log)
    docking = switch("Склеить формы")
    flips = []

    def flipped(event):
        if event.source == docking and event.type.startswith("object:state-changed:checked"):
            flips.append(event.detail1)

    pyatspi.Registry.registerEventListener(flipped, "object:state-changed:checked")
    action = docking.queryAction()
    action.doAction(next(i for i in range(action.nActions) if action.getName(i).lower() == "press"))
    from gi.repository import GLib

    loop = GLib.MainLoop()
    GLib.timeout_add(100, lambda: (loop.quit() if flips else True))
    GLib.timeout_add_seconds(10, loop.quit)
    loop.run()
    pyatspi.Registry.deregisterEventListener(flipped, "object:state-changed:checked")
    if flips != [0]:
        fail(f"the docking switch's flip was not told once as unchecked: {flips!r}", log)
    if docking.getState().contains(pyatspi.STATE_CHECKED) or docking.name != "Склеить формы":
        fail(f"after a press the docking switch reads {docking.name!r}, still checked "
             f"{docking.getState().contains(pyatspi.STATE_CHECKED)}", log)


def check_said_from_a_key(pyatspi, calculator, display, log):
    """One Tab from the display to the key 7, then Escape 5 + 5 Enter typed: each result is
    said by a notification in a status bar, once, and the display, which Orca does not hear
    now, tells nothing."""
    if not shutil.which("xdotool"):
        fail("xdotool is missing (scripts/deps.sh test)")
    shown = []
    inserted = []

    def showing(event):
        try:
            if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                shown.append((event.source.name, event.source.parent.getRole()))
        except Exception:  # gone already
            shown.append((None, None))

    def heard(event):
        if event.source == display and event.type.startswith("object:text-changed:insert"):
            inserted.append(event.any_data)

    subprocess.run(["xdotool", "key", "Tab"], check=False, timeout=20)
    if not wait_for(lambda: find(calculator, lambda node: node.name == "7" and
                                 node.getState().contains(pyatspi.STATE_FOCUSED)), 10):
        fail("one Tab from the display does not focus the key 7", log)
    pyatspi.Registry.registerEventListener(showing, "object:state-changed:showing")
    pyatspi.Registry.registerEventListener(heard, "object:text-changed")
    subprocess.run(["xdotool", "key", "--delay", "150", "Escape", "5", "KP_Add", "5", "KP_Enter"],
                   check=False, timeout=20)
    run_events(10, lambda: ("10", pyatspi.ROLE_STATUS_BAR) in shown)
    run_events(1)
    pyatspi.Registry.deregisterEventListener(showing, "object:state-changed:showing")
    pyatspi.Registry.deregisterEventListener(heard, "object:text-changed")
    # C's 0 and the sum, each once, by the time the screen reader asks for them.
    if shown != [("0", pyatspi.ROLE_STATUS_BAR), ("10", pyatspi.ROLE_STATUS_BAR)]:
        fail(f"with the focus on a key, Escape 5 + 5 Enter was said as {shown!r}, not 0 and "
             "10 once each by a notification in a status bar", log)
    if inserted:
        fail(f"the display told {inserted!r} while the focus was on a key", log)


def check_menu(pyatspi, log):
    """Shift+F10 opens the menu with its first item current, which tells its key; the main
    keyboard's item is a check box, found in its menu (Orca drops an item whose index in its
    parent is -1)."""
    focused = []

    def focus_told(event):
        if event.detail1 == 1:
            try:
                source = event.source
                focused.append((source.name, source.getRole(), source.getIndexInParent(),
                                source.queryAction().getKeyBinding(0),
                                source.getState().contains(pyatspi.STATE_CHECKED)))
            except Exception:  # gone already
                focused.append(None)

    pyatspi.Registry.registerEventListener(focus_told, "object:state-changed:focused")
    subprocess.run(["xdotool", "key", "shift+F10"], check=False, timeout=20)
    run_events(10, lambda: focused)
    subprocess.run(["xdotool", "key", "--delay", "150", "Down", "Down", "Down"], check=False,
                   timeout=20)
    switch = "Знаки действий с основной клавиатуры"
    run_events(10, lambda: focused and focused[-1] and focused[-1][0] == switch)
    subprocess.run(["xdotool", "key", "Escape"], check=False, timeout=20)
    pyatspi.Registry.deregisterEventListener(focus_told, "object:state-changed:focused")
    expected = [("Справка", pyatspi.ROLE_MENU_ITEM, 0, ";;F1", False),
                ("Клавиши", pyatspi.ROLE_MENU_ITEM, 1, "", False),
                ("О программе", pyatspi.ROLE_MENU_ITEM, 2, "", False),
                (switch, pyatspi.ROLE_CHECK_BOX, 4, "", False)]
    if focused != expected:
        fail(f"the menu's items were told as {focused!r}, not {expected!r}", log)


def check_newest_result(pyatspi, calculator, tape, log):
    """F6 from the calculator takes the keys to the tape: its newest result (the line above the
    asterisks that close it) is current, and no line is selected."""
    if not shutil.which("xdotool"):
        fail("xdotool is missing (scripts/deps.sh test)")
    focused = []

    def focus_told(event):
        if event.detail1 == 1:
            try:
                focused.append((event.source.getRole(), event.source.name))
            except Exception:  # gone already
                focused.append((None, None))

    pyatspi.Registry.registerEventListener(focus_told, "object:state-changed:focused")
    subprocess.run(["xdotool", "key", "F6"], check=False, timeout=20)

    def result_current():
        count = tape.childCount
        return count > 1 and tape[count - 2].getState().contains(pyatspi.STATE_FOCUSED)

    if not wait_for(result_current, 10):
        states = [i for i in range(tape.childCount)
                  if tape[i].getState().contains(pyatspi.STATE_FOCUSED)]
        fail(f"after F6 the tape's focused row is {states!r}, not the newest result "
             f"{tape.childCount - 2}", log)
    result = (pyatspi.ROLE_LIST_ITEM, tape[tape.childCount - 2].name)
    # The newest calculation is the 5 + 5 typed with the focus on a key.
    if result[1].strip() != "10":
        fail(f"after F6 the tape stands on {result[1]!r}, not the result 10", log)
    selected = [i for i in range(tape.childCount)
                if tape[i].getState().contains(pyatspi.STATE_SELECTED)]
    if selected:
        fail(f"after F6 the tape has rows {selected!r} selected, chosen by nobody", log)
    run_events(5, lambda: focused and focused[-1] == result)
    pyatspi.Registry.deregisterEventListener(focus_told, "object:state-changed:focused")
    if not focused or focused[-1] != result:
        fail(f"after F6 the last focus told is {focused[-1:]!r}, not the newest result "
             f"{result!r} (told: {focused!r})", log)


def check_index_box(pyatspi, calculator, log):
    """The root dialog's index box says its index, and a new index as inserted text."""
    root = find(calculator, lambda node: node.name == "Извлечь корень" and
                node.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    if not root:
        fail("no button named 'Извлечь корень'", log)
    action = root.queryAction()
    action.doAction(next(i for i in range(action.nActions) if action.getName(i).lower() == "press"))
    box = wait_for(lambda: find(calculator, lambda node: node.getRole() == pyatspi.ROLE_COMBO_BOX
                                and node.getState().contains(pyatspi.STATE_SHOWING)), 10)
    if not box:
        fail("the root dialog shows no combo box", log)
    if box.getState().contains(pyatspi.STATE_EDITABLE):
        fail("the index box says it can be edited", log)

    def value():
        text = box.queryText()
        return box.name, text.getText(0, text.characterCount)

    if value() != ("2", "2"):
        fail(f"the index box reads (name, text) {value()!r}, not ('2', '2')", log)
    inserted = []

    def heard(event):
        if event.source == box and event.type.startswith("object:text-changed:insert"):
            inserted.append(event.any_data)

    pyatspi.Registry.registerEventListener(heard, "object:text-changed")
    if not wait_for(lambda: box.getState().contains(pyatspi.STATE_FOCUSED), 10):
        fail("the index box does not have the focus in the root dialog", log)
    subprocess.run(["xdotool", "key", "Down"], check=False, timeout=20)
    run_events(5, lambda: "3" in inserted)
    pyatspi.Registry.deregisterEventListener(heard, "object:text-changed")
    if inserted != ["3"] or value() != ("3", "3"):
        fail(f"after Down the index box reads {value()!r} and told {inserted!r}, "
             "not 3 once", log)
    subprocess.run(["xdotool", "key", "Escape"], check=False, timeout=20)


if __name__ == "__main__":
    main()
