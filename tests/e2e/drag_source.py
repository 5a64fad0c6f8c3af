#!/usr/bin/python3
"""A drag source for the end-to-end tests: a small window at a fixed place on the screen that
offers the files named on the command line as text/uri-list, the way a file manager does.

    drag_source.py X Y FILE...

It reports on standard output, one word a line, what the tests wait for: "ready" once the window
is on the screen, "begin" when a drag starts, "accepted" or "refused" when the window under the
pointer answers that it would or would not take a drop, and "end" when the drag is over.
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gio, Gtk  # noqa: E402


def report(event):
    print(event, flush=True)


def main():
    x, y, files = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
    uris = [Gio.File.new_for_path(path).get_uri() for path in files]
    window = Gtk.Window(title="Tarnwick drag source")
    window.set_default_size(200, 100)
    window.move(x, y)
    label = Gtk.EventBox()
    label.add(Gtk.Label(label="drag me"))
    label.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    label.drag_source_add_uri_targets()
    label.connect("drag-data-get", lambda _w, _ctx, data, _info, _time: data.set_uris(uris))

    def begun(_widget, context):
        report("begin")
        context.connect("action-changed", lambda _ctx, action: report("accepted" if action else "refused"))

    label.connect("drag-begin", begun)
    label.connect("drag-end", lambda _widget, _context: report("end"))
    window.add(label)
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda _widget, _event: report("ready"))
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
