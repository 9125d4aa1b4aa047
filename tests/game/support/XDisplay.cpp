/*
 * Runs a private Xvfb server and acts on its windows from outside the program, as a user would.
 * The constructor starts the server, learns its display number through a pipe and connects; after
 * that a test finds a window by process id and passes it to the calls that measure, tap, capture
 * or close it. Those calls share the one connection in x_, which has to be closed before the
 * server stops.
 */
#include "tests/game/support/XDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace game::testing {

namespace {

std::filesystem::path XvfbProgram() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    auto candidate = std::filesystem::path(folder) / "Xvfb";
    // An empty PATH entry is skipped, and a file counts only if this user may execute it.
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The shift that brings a channel of `mask` down to its lowest eight bits.
int ShiftOf(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  // Adds the mask's width to its position. Mask 0xFF0000 has 16 zeros and 8 ones, giving 16 + 8 -
  // 8 = 16; mask 0x1F gives 0 + 5 - 8 = -3.
  int bits = 0;
  while (mask & 1) {
    mask >>= 1;
    ++bits;
  }
  return shift + bits - 8;
}

std::uint8_t Channel(unsigned long pixel, unsigned long mask, int shift) {
  const unsigned long value = pixel & mask;
  // A channel narrower than eight bits can have a negative shift and is moved up instead: 0x1F
  // with shift -3 becomes 0xF8.
  return static_cast<std::uint8_t>(shift >= 0 ? value >> shift : value << -shift);
}

// Xlib ends the process on a protocol error by default; a window that went
// away while it was asked about shows as a failed call instead.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

struct XDisplay::Connection {
  Display* display = nullptr;
  ~Connection() {
    // The display stays null if the constructor throws before connecting, and XCloseDisplay must
    // not be given null.
    if (display) XCloseDisplay(display);
  }
};

std::string XDisplay::Problem() {
  if (XvfbProgram().empty()) return "Xvfb is not installed (scripts/setup.sh installs it)";
  return "";
}

XDisplay::XDisplay(const std::filesystem::path& log) : x_(std::make_unique<Connection>()) {
  const auto program = XvfbProgram();
  if (program.empty()) throw std::runtime_error(Problem());
  // Xvfb picks a free display number and writes it to this pipe once it accepts clients.
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("cannot make a pipe");
  // Keeps the read end out of the child. The write end stays inheritable, because Xvfb is given
  // its number to write to.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  try {
    server_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{program.string(), "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"},
        log);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  // With this copy closed, Xvfb holds the write end, so its early exit shows as end of file and
  // ends the loop below instead of letting it wait out the timeout.
  close(fds[1]);
  std::string number;
  // This waits for another program, not for game time.
  pollfd wait{fds[0], POLLIN, 0};
  // The number may arrive in pieces, so reading goes on until the newline. The 60 s limit applies
  // to each wait, not to the whole loop.
  while (number.find('\n') == std::string::npos && poll(&wait, 1, 60'000) > 0) {
    char buffer[16];
    const auto got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start:\n" + server_->Log());
  // Turns "99\n" into ":99", the form XOpenDisplay takes.
  name_ = ":" + number.substr(0, number.find('\n'));
  // The handler applies to the whole process, not just to this connection.
  XSetErrorHandler(&IgnoreError);
  x_->display = XOpenDisplay(name_.c_str());
  if (!x_->display) throw std::runtime_error("cannot connect to Xvfb on " + name_);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(x_->display, &event, &error, &major, &minor)) {
    throw std::runtime_error("Xvfb on " + name_ + " has no XTest extension");
  }
}

XDisplay::~XDisplay() {
  // Closing a connection whose server is already gone would be an I/O error, which by default ends
  // the process, so the connection goes first.
  x_.reset();
  server_.reset();
}

unsigned long XDisplay::FindWindowOf(pid_t pid) const {
  Display* d = x_->display;
  // True means the atom is only looked up: if no client has created it yet, no window can carry it
  // and the answer is 0.
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
  if (pidAtom == None) return 0;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
  unsigned long found = 0;
  // Looks only at direct children of the root, where top-level windows sit when no window manager
  // reparents them.
  for (unsigned int i = 0; i < count && !found; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &value) ==
            Success &&
        value) {
      XWindowAttributes attributes;
      // Xlib hands 32-bit properties back as an array of long, even where long has 64 bits, hence
      // the cast. A window that is not yet viewable is passed over, so callers can poll until a
      // nonzero result.
      if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid &&
          XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable) {
        found = children[i];
      }
      XFree(value);
    }
  }
  if (children) XFree(children);
  return found;
}

void XDisplay::Size(unsigned long window, int& width, int& height) const {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x_->display, window, &attributes)) throw std::runtime_error("the window is gone");
  width = attributes.width;
  height = attributes.height;
}

void XDisplay::Tap(unsigned long window, int x, int y, std::chrono::milliseconds hold) const {
  Display* d = x_->display;
  int rootX = 0, rootY = 0;
  Window child = 0;
  // XTest moves the pointer in root coordinates, so the window's own x and y are translated first.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  // Without this flush the press could stay in Xlib's buffer during the sleep and reach the
  // program together with the release.
  XFlush(d);
  // A finger rests a moment on the glass.
  std::this_thread::sleep_for(hold);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);
}

engine::Image XDisplay::Capture(unsigned long window) const {
  int width = 0, height = 0;
  Size(window, width, height);
  XImage* shot = XGetImage(x_->display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                           AllPlanes, ZPixmap);
  if (!shot) throw std::runtime_error("cannot read the window's pixels");
  // The masks come from the image itself, so the conversion follows the server's pixel layout
  // instead of assuming one.
  const int red = ShiftOf(shot->red_mask), green = ShiftOf(shot->green_mask), blue = ShiftOf(shot->blue_mask);
  engine::Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // XGetPixel takes care of the image's byte order and depth.
      const unsigned long pixel = XGetPixel(shot, x, y);
      image.Set(x, y, {Channel(pixel, shot->red_mask, red), Channel(pixel, shot->green_mask, green),
                       Channel(pixel, shot->blue_mask, blue), 255});
    }
  }
  XDestroyImage(shot);
  return image;
}

void XDisplay::RequestClose(unsigned long window) const {
  Display* d = x_->display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // The close request is a WM_PROTOCOLS message naming WM_DELETE_WINDOW, which a window manager
  // sends when its close button is pressed. The program gets to shut down by itself instead of
  // being killed.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window.
  XSendEvent(d, window, False, NoEventMask, &event);
  XFlush(d);
}

}  // namespace game::testing
