#!/usr/bin/python3
"""Reads the program's accessibility tree over AT-SPI, as a screen reader does, and reports the
controls a user acts on whose name is empty, or repeated within one region: a landmark (banner,
navigation, main...), a dialog or a menu.

    atspi_names.py PID EXPECTED_NAME...

Waits (30 s at most) until the window of process PID shows a control for every EXPECTED_NAME,
then prints one JSON object: {"controls": [[role, name, region], ...], "unnamed": [...],
"repeated": [...]}.
Exits 1 when the expected controls never appear.
"""
import json
import sys
import time
from collections import Counter

import pyatspi

CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON: "push button",
    pyatspi.ROLE_TOGGLE_BUTTON: "toggle button",
    pyatspi.ROLE_CHECK_BOX: "check box",
    pyatspi.ROLE_RADIO_BUTTON: "radio button",
    pyatspi.ROLE_ENTRY: "text field",
    pyatspi.ROLE_PASSWORD_TEXT: "text field",
    pyatspi.ROLE_COMBO_BOX: "combo box",
    pyatspi.ROLE_MENU_ITEM: "menu item",
    pyatspi.ROLE_CHECK_MENU_ITEM: "menu item",
    pyatspi.ROLE_RADIO_MENU_ITEM: "menu item",
    pyatspi.ROLE_PAGE_TAB: "tab",
    pyatspi.ROLE_SLIDER: "slider",
}


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away while being listed
            continue
    return None


REGION_ROLES = {pyatspi.ROLE_LANDMARK, pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT, pyatspi.ROLE_MENU}


def visible(node):
    return node.getState().contains(pyatspi.STATE_VISIBLE)


def region_name(node, where):
    attributes = dict(item.split(":", 1) for item in node.getAttributes() if ":" in item)
    return f"{where}/{attributes.get('xml-roles') or node.getRoleName()}"


def controls(node, found, region="window", where="0"):
    """The rendered controls below `node`, as (role, name, region), in tree order."""
    try:
        role = node.getRole()
        if role in REGION_ROLES:
            region = region_name(node, where)
        if role in CONTROL_ROLES and visible(node):
            found.append((CONTROL_ROLES[role], (node.name or "").strip(), region))
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                controls(child, found, region, f"{where}.{index}")
    except Exception:  # a node removed while the tree is read; the next reading sees the new tree
        pass
    return found


def main():
    pid = int(sys.argv[1])
    expected = set(sys.argv[2:])
    deadline = time.monotonic() + 30
    found = []
    while time.monotonic() < deadline:
        app = application(pid)
        found = controls(app, []) if app is not None else []
        if expected <= {name for _, name, _ in found}:
            break
        time.sleep(0.2)
    else:
        missing = sorted(expected - {name for _, name, _ in found})
        print(json.dumps({"error": f"never shown over AT-SPI: {missing}", "controls": found}))
        return 1

    counts = Counter(found)
    print(json.dumps({
        "controls": found,
        "unnamed": [f"{role} in {region}" for role, name, region in found if not name],
        "repeated": sorted(f"{role} {name!r} in {region}" for (role, name, region), count in counts.items()
                           if name and count > 1),
    }))
    return 0


if __name__ == "__main__":
    sys.exit(main())
