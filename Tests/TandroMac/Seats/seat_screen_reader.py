#!/usr/bin/python3
# Writes down what a screen reader speaks of the notifications an application shows on the
# accessibility bus: one line for each, its name. "listening" comes first, once the registry
# knows what we listen to.
import sys

import pyatspi


def on_showing(event):
    if not event.detail1:
        return
    try:
        if event.source.getRole() not in (pyatspi.ROLE_NOTIFICATION, pyatspi.ROLE_ALERT):
            return
        # A notification says each text under the same object: its name is read anew, not
        # from what the library holds of it.
        event.source.clearCache()
        name = event.source.name
    except Exception:  # the object went before we asked: nothing was there to hear
        return
    if name:
        print(name.replace("\n", " "), flush=True)


pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
print("listening", flush=True)
pyatspi.Registry.start()
