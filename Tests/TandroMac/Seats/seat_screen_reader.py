#!/usr/bin/python3
# Writes down what a screen reader speaks of the notifications an application shows on the
# accessibility bus: one line for each, its name. "listening" comes first, once the registry
# knows what we listen to.
#
# With "checks", writes down instead each change of a checked state: "checked", 1 or 0, the
# object's name.
#
# With "keys", listens to the keyboard too, as a screen reader that has keys of its own does:
# each key pressed or let go in the application waits for our answer, which lets it through;
# and writes down each text put in or taken out of a field ("inserted lab", "removed b").
#
# With "tree", writes down instead what a screen reader can walk to in each application, one
# line an object: its depth, role, name, states, for a value its minimum, current value and
# maximum, and for a text field what it reads of its text, tab-separated; then "end".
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


STATES = {
    pyatspi.STATE_SHOWING: "showing",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_CHECKABLE: "checkable",
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_PRESSED: "pressed",
}


def walk(obj, depth):
    try:
        role = obj.getRoleName()
        name = (obj.name or "").replace("\n", " ").replace("\t", " ")
        state = obj.getState()
        states = ",".join(word for s, word in STATES.items() if state.contains(s))
        value = ""
        try:
            v = obj.queryValue()
            value = "%g %g %g" % (v.minimumValue, v.currentValue, v.maximumValue)
        except NotImplementedError:
            pass
        text = ""
        if role in ("text", "password text", "entry"):
            try:
                t = obj.queryText()
                text = (t.getText(0, -1) or "").replace("\n", " ").replace("\t", " ")
            except NotImplementedError:
                pass
        print("%d\t%s\t%s\t%s\t%s\t%s" % (depth, role, name, states, value, text))
        children = [obj.getChildAtIndex(i) for i in range(obj.childCount)]
    except Exception:  # gone while we read it
        return
    for child in children:
        if child is not None and depth < 80:
            walk(child, depth + 1)


def find_named(obj, name, depth=0):
    try:
        if obj.name == name and obj.getState().contains(pyatspi.STATE_SHOWING):
            try:
                action = obj.queryAction()
                if action.nActions > 0:  # a text of the same name offers none
                    return obj, action
            except NotImplementedError:
                pass
        children = [obj.getChildAtIndex(i) for i in range(obj.childCount)]
    except Exception:  # gone while we read it
        return None
    for child in children:
        if child is not None and depth < 80:
            found = find_named(child, name, depth + 1)
            if found:
                return found
    return None


# With "act", a name and an action: the actions of the first shown object of that name that has any, as
# a screen reader lists them, tab-separated after "actions"; when one is named as asked, it is
# done and "done" follows. Then "end".
if sys.argv[1:2] == ["act"] and len(sys.argv) == 4:
    for app in pyatspi.Registry.getDesktop(0):
        found = find_named(app, sys.argv[2]) if app is not None else None
        if found:
            obj, action = found
            names = [action.getName(i) for i in range(action.nActions)]
            print("actions\t" + "\t".join(names), flush=True)
            if sys.argv[3] in names and action.doAction(names.index(sys.argv[3])):
                print("done", flush=True)
            break
    print("end", flush=True)
    sys.exit(0)

if sys.argv[1:] == ["tree"]:
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None:
            walk(app, 0)
    print("end", flush=True)
    sys.exit(0)

def on_checked(event):
    try:
        name = (event.source.name or "").replace("\n", " ")
    except Exception:
        name = ""
    print("checked %d %s" % (1 if event.detail1 else 0, name), flush=True)


def on_text(event):
    what = "inserted" if event.type.endswith("insert") else "removed"
    print("%s %s" % (what, (event.any_data or "").replace("\n", " ")), flush=True)


def on_key(event):
    return False  # heard, never kept from the application


if sys.argv[1:] == ["checks"]:
    pyatspi.Registry.registerEventListener(on_checked, "object:state-changed:checked")
else:
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
if sys.argv[1:] == ["keys"]:
    pyatspi.Registry.registerEventListener(on_text, "object:text-changed:insert", "object:text-changed:delete")
    pyatspi.Registry.registerKeystrokeListener(on_key, mask=list(pyatspi.allModifiers()),
                                               kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                               synchronous=True, preemptive=True)
print("listening", flush=True)
pyatspi.Registry.start()
