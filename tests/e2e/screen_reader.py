# What a screen reader finds in Tolvarek's windows through AT-SPI: run by
# screen_reader.sh, which starts the program. Exits non-zero, saying why, at
# the first thing wrong.
import subprocess
import sys
import time

import pyatspi

FOCUSABLE = {"combo box", "text", "push button", "check box", "radio button"}


def fail(why):
    print("FAIL: " + why, file=sys.stderr)
    sys.exit(1)


def wait(what, find, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    fail("no " + what)


def children(a):
    return [a.getChildAtIndex(i) for i in range(a.childCount)]


def app():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == "Tolvarek":
            return a
    return None


def window(title):
    a = app()
    if a is None:
        return None
    for w in children(a):
        if w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


# Depth first, as a reader walks: (role, name, parent's name, accessible).
def walk(a, out=None):
    out = [] if out is None else out
    for c in children(a):
        out.append((c.getRoleName(), c.name, a.name, c))
        if c.getRoleName() != "combo box":
            walk(c, out)
    return out


def spoken_well(name):
    return "&" not in name and "--" not in name and name == name.strip() and "  " not in name


def check_names(title, tree):
    for role, name, _, _ in tree:
        if not spoken_well(name):
            fail(f"{title}: {role} named {name!r}")
        if role in FOCUSABLE and not name:
            fail(f"{title}: a {role} without a name")


def expect(title, tree, role, name, parent):
    for r, n, p, _ in tree:
        if (r, n, p) == (role, name, parent):
            return
    fail(f"{title}: no {role} {name!r} in {parent!r}; the tree: "
         + "; ".join(f"{r} {n!r} in {p!r}" for r, n, p, _ in tree))


def focused(tree):
    for entry in tree:
        if entry[3].getState().contains(pyatspi.STATE_FOCUSED):
            return entry
    return None


# The shortcuts a reader announces for a control, over all its actions.
def shortcuts(a):
    try:
        action = a.queryAction()
    except NotImplementedError:
        return set()
    found = set()
    for i in range(action.nActions):
        found.update(k for k in action.getKeyBinding(i).split(";") if k)
    return found


def check_shortcuts(title, tree, expected):
    # No key is announced for two controls: it leads to one of them only (a
    # group's letter leads into its radio buttons, which are one stop).
    owner = {}
    for r, n, p, a in tree:
        if r not in FOCUSABLE:
            continue
        stop = f"the radio buttons of {p!r}" if r == "radio button" else f"{r} {n!r}"
        for k in shortcuts(a):
            if owner.setdefault(k, stop) != stop:
                fail(f"{title}: {k} is announced for {owner[k]} and for {stop}")
    for (role, name), keys in expected.items():
        found = [shortcuts(a) for r, n, _, a in tree if (r, n) == (role, name)]
        if found != [keys]:
            fail(f"{title}: {role} {name!r} announces {found}, not {keys}")


def field_text(box):
    for c in children(box):
        if c.getRoleName() == "text":
            return c.queryText().getText(0, -1)
    return None


def key(*keys):
    subprocess.run(["xdotool", "key", *keys], check=True)


def check_tab_order(title, tree, read_elsewhere=()):
    # The reader's order is the order Tab goes: once round, each Tab lands
    # further on, but for the one step from the last stop back to the first.
    # read_elsewhere: stops read inside the frame they stand in, though the
    # template puts them later in the tab order; Tab must still reach them.
    order = [(r, n, p) for r, n, p, _ in tree if r in FOCUSABLE]
    seen = []
    for _ in range(len(order) + 1):
        before = focused(walk(window(title)))
        key("Tab")
        entry = wait("focus after Tab in " + title,
                     lambda: (lambda f: f if f is not None and f != before else None)(
                         focused(walk(window(title)))), 10)
        if entry[:3] in seen:
            break
        seen.append(entry[:3])
    else:
        fail(f"{title}: Tab never came round: {seen}")
    for s in seen:
        if s not in order:
            fail(f"{title}: Tab went to {s}, which a reader does not find")
    for s in read_elsewhere:
        if s not in seen:
            fail(f"{title}: Tab never reaches {s}: {seen}")
    places = [order.index(s) for s in seen if s not in read_elsewhere]
    first = places.index(min(places))
    round_trip = places[first:] + places[:first]
    if round_trip != sorted(round_trip) or len(seen) < 2:
        fail(f"{title}: Tab goes {seen}, a reader reads {order}")


def main():
    main_window = wait("main window", lambda: window("Tolvarek - 1.0"))
    tree = walk(main_window)
    check_names("main window", tree)
    expect("main window", tree, "panel", "Event Command List", "Tolvarek - 1.0")
    expect("main window", tree, "combo box", "Event Command List", "Event Command List")
    group = "Current Time / Date Event Time / Date"
    expect("main window", tree, "panel", group, "Tolvarek - 1.0")
    expect("main window", tree, "text", "Event Time", group)
    expect("main window", tree, "text", "Event Date", group)
    expect("main window", tree, "push button", "Options...", "Tolvarek - 1.0")
    check_tab_order("Tolvarek - 1.0", tree)
    # The date field has no letter of its own; the group's goes to the time field.
    box_keys = {("combo box", "Event Command List"): {"Alt+E"}}
    check_shortcuts("main window", tree, {**box_keys, ("text", "Event Time"): {"Alt+T"},
                                          ("text", "Event Date"): set()})

    # Typed into, the box is still called by its label and reached by its letter.
    key("alt+e")
    key("x", "y", "z")
    box = [a for r, n, _, a in tree if r == "combo box"][0]
    wait("typed text in the command box", lambda: True if field_text(box) == "xyz" else None, 10)
    tree = walk(main_window)
    expect("main window", tree, "combo box", "Event Command List", "Event Command List")
    check_shortcuts("main window", tree, box_keys)
    key("BackSpace", "BackSpace", "BackSpace")
    wait("an emptied command box", lambda: True if field_text(box) == "" else None, 10)

    key("alt+o")
    options = wait("Options", lambda: window("Options"))
    tree = walk(options)
    check_names("Options", tree)
    expect("Options", tree, "check box", "Pre-Event", "Misc")
    # Last in the tab order, but inside the Misc frame on screen.
    expect("Options", tree, "check box", "Iconize Event", "Misc")
    for panel, buttons in (("Clock", ("Fast", "Slow")), ("Call From List", ("Yes", "No")),
                           ("Recycle List", ("Yes", "No"))):
        expect("Options", tree, "panel", panel, "Options")
        for b in buttons:
            expect("Options", tree, "radio button", b, panel)
    if any(r == "check box" and n in ("Yes", "No", "Fast", "Slow") for r, n, _, _ in tree):
        fail("Options: a radio button is exposed as a check box")
    check_tab_order("Options", tree, [("check box", "Iconize Event", "Misc")])
    check_shortcuts("Options", tree, {})
    key("Escape")
    print("screen reader: the tree is named and ordered")


main()
