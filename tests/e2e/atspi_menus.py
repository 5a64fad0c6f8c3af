#!/usr/bin/python3
"""Watches over AT-SPI, as a screen reader does, for the menus a program opens in windows of their
own (GTK's popup menus, such as the web view's context menu; the page's own menus are part of the
page and are not reported).

    atspi_menus.py PID

Prints "ready" once it listens, then one JSON object a line for each menu the program PID shows,
{"shown": [item, ...]}, its entries in order ("separator" for a separator, a submenu by its name,
or null in place of the list when the menu went away before it could be read), and {"hidden": true}
when one is hidden again.
"""
import json
import sys

import pyatspi


def entries(menu):
    found = []
    for index in range(menu.childCount):
        child = menu.getChildAtIndex(index)
        if child is None:
            continue
        found.append("separator" if child.getRole() == pyatspi.ROLE_SEPARATOR else (child.name or "").strip())
    return found


def menu_in(window):
    for index in range(window.childCount):
        child = window.getChildAtIndex(index)
        if child is not None and child.getRole() == pyatspi.ROLE_MENU:
            return child
    return None


def main():
    pid = int(sys.argv[1])

    def on_visible(event):
        try:
            window = event.source
            if window.getRole() != pyatspi.ROLE_WINDOW or window.getApplication().get_process_id() != pid:
                return
        except Exception:  # a window already gone: not one this program still shows
            return
        try:
            menu = menu_in(window)
            if menu is None:
                return  # a tooltip or another popup that is no menu
            shown = entries(menu) if event.detail1 else None
        except Exception:  # gone before it was read
            shown = None
        print(json.dumps({"shown": shown} if event.detail1 else {"hidden": True}), flush=True)

    pyatspi.Registry.registerEventListener(on_visible, "object:state-changed:visible")
    print("ready", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    sys.exit(main())
