/* velmora-close-window [--return] TITLE: asks every top-level X window whose name contains TITLE
   to close, as a window manager's close button does (a WM_DELETE_WINDOW message); with --return,
   sends it a press and a release of the Return key instead. Exit status 0 when a window was asked,
   1 when none was found, 2 without a display. For the smoke test, which runs under a bare virtual
   X server with no window manager. */
#include <stdio.h>
#include <string.h>

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

static int g_pressReturn = 0;
static int g_returnSent = 0;

/* A press and a release of Return, sent as a keyboard would to the first window found only. */
static int PressReturn(Display* display, Window window)
{
    if (g_returnSent)
        return 0;
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xkey.type = KeyPress;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, XK_Return);
    if (!XSendEvent(display, window, True, KeyPressMask, &event))
        return 0;
    event.xkey.type = KeyRelease;
    g_returnSent = XSendEvent(display, window, True, KeyReleaseMask, &event) != 0;
    return g_returnSent;
}

static int AskToClose(Display* display, Window window, Atom protocols, Atom deleteWindow)
{
    if (g_pressReturn)
        return PressReturn(display, window);
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)deleteWindow;
    event.xclient.data.l[1] = CurrentTime;
    return XSendEvent(display, window, False, NoEventMask, &event) != 0;
}

/* The window and its children, two levels down (a window manager may have framed it). */
static int Visit(Display* display, Window window, const char* title, Atom protocols, Atom deleteWindow, int depth)
{
    int asked = 0;
    char* name = NULL;
    if (XFetchName(display, window, &name) && name) {
        if (strstr(name, title))
            asked += AskToClose(display, window, protocols, deleteWindow);
        XFree(name);
    }
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    if (depth < 2 && XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            asked += Visit(display, children[i], title, protocols, deleteWindow, depth + 1);
        if (children)
            XFree(children);
    }
    return asked;
}

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "--return") == 0) {
        g_pressReturn = 1;
        argv[1] = argv[2];
        argc = 2;
    }
    if (argc != 2) {
        fprintf(stderr, "usage: %s [--return] TITLE\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "%s: no X display\n", argv[0]);
        return 2;
    }
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    int asked = Visit(display, DefaultRootWindow(display), argv[1], protocols, deleteWindow, 0);
    XCloseDisplay(display);
    return asked > 0 ? 0 : 1;
}
