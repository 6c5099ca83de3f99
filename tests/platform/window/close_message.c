/* Asks a window to close the way a window manager's close box does: a WM_PROTOCOLS client
   message carrying WM_DELETE_WINDOW, sent to the window on the display of DISPLAY.
   close_message <window id, decimal or 0x hex>; status 1 when the display or the id is bad. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: close_message <window id>\n");
    return 1;
  }
  char* end = NULL;
  const unsigned long window = strtoul(argv[1], &end, 0);
  if (!end || *end || window == 0) {
    fprintf(stderr, "close_message: \"%s\" is no window id\n", argv[1]);
    return 1;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "close_message: no display\n");
    return 1;
  }
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return sent ? 0 : 1;
}
