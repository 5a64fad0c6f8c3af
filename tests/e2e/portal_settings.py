#!/usr/bin/python3
"""A stand-in for the XDG desktop portal's Settings interface on the session bus, as a desktop's
portal answers it: owns org.freedesktop.portal.Desktop, serves Read and ReadOne of
org.freedesktop.appearance color-scheme at /org/freedesktop/portal/desktop, and emits
SettingChanged when told to.

    portal_settings.py VALUE

VALUE is the color-scheme to answer (0 no preference, 1 dark, 2 light). Prints "ready" once the
name is owned; then each line read from standard input is a new value, set and announced with
SettingChanged, after which it prints "changed VALUE". Every ReadOne or Read answered prints
"read". Ends when standard input closes.
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"
XML = f"""
<node>
  <interface name="{INTERFACE}">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/>
      <arg type="a{{sa{{sv}}}}" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""

value = int(sys.argv[1])
loop = GLib.MainLoop()
connection = None


def say(line):
    print(line, flush=True)


def on_call(_connection, _sender, _path, _interface, method, parameters, invocation):
    if method == "ReadAll":
        invocation.return_value(GLib.Variant("(a{sa{sv}})", ({"org.freedesktop.appearance": {
            "color-scheme": GLib.Variant("u", value)}},)))
        return
    namespace, key = parameters.unpack()
    if (namespace, key) != ("org.freedesktop.appearance", "color-scheme"):
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")
        return
    setting = GLib.Variant("u", value)
    # Read, the older method, wraps the value in one more variant.
    invocation.return_value(GLib.Variant("(v)", (setting if method == "ReadOne" else GLib.Variant("v", setting),)))
    say("read")


def on_property(_connection, _sender, _path, _interface, _name):
    return GLib.Variant("u", 2)


def on_bus(bus, _name):
    global connection
    connection = bus
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    bus.register_object(PATH, info, on_call, on_property, None)


def on_input(channel, _condition):
    global value
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    value = int(line)
    connection.emit_signal(None, PATH, INTERFACE, "SettingChanged",
                           GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme", GLib.Variant("u", value))))
    connection.flush_sync(None)
    say(f"changed {value}")
    return True


def on_lost(_bus, _name):
    say("name lost")
    loop.quit()


Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, lambda *_: say("ready"), on_lost)
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_input)
loop.run()
