// Sets a seat's meeting window on an X display as a person would: the window moved to the corner
// and given a size, the keyboard given to it, and the gallery shortcut (Alt+F2) pressed, through
// XTest like any keyboard. Waits up to ten seconds for the window.
// usage: gallery_keys DISPLAY TITLE WIDTH HEIGHT
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string titleOf(Display *d, Window w)
{
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    std::string out;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success && data) {
        out.assign(reinterpret_cast<char *>(data), n);
        XFree(data);
    }
    return out;
}

Window find(Display *d, const std::string &title)
{
    Window root = DefaultRootWindow(d), parent = 0, *kids = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, root, &root, &parent, &kids, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i)
            if (titleOf(d, kids[i]) == title)
                found = kids[i];
        if (kids)
            XFree(kids);
    }
    return found;
}

void key(Display *d, KeySym sym, bool down)
{
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down ? True : False, CurrentTime);
    XFlush(d);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DISPLAY TITLE WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    Display *d = XOpenDisplay(argv[1]);
    if (!d) {
        std::fprintf(stderr, "gallery_keys: no display %s\n", argv[1]);
        return 1;
    }
    Window w = 0;
    for (int i = 0; i < 100 && !w; ++i) {
        w = find(d, argv[2]);
        if (!w)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!w) {
        std::fprintf(stderr, "gallery_keys: no window named %s\n", argv[2]);
        return 1;
    }
    XMoveResizeWindow(d, w, 0, 0, unsigned(std::atoi(argv[3])), unsigned(std::atoi(argv[4])));
    XRaiseWindow(d, w);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    key(d, XK_Alt_L, true);
    key(d, XK_F2, true);
    key(d, XK_F2, false);
    key(d, XK_Alt_L, false);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
