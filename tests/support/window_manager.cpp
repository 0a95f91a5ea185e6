#include "tests/support/window_manager.h"

#include "tests/support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quorvan::test {

namespace {

// The window a window's _NET_SUPPORTING_WM_CHECK names; 0 when it has none.
::Window checkWindow(Display* display, ::Window window) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1)
        named = *reinterpret_cast<::Window*>(data);
    if (data) XFree(data);
    return named;
}

} // namespace

bool WindowManager::available() {
    return std::system("command -v openbox >/dev/null 2>&1") == 0;
}

WindowManager::WindowManager(const std::string& display) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) environment.push_back(*e);
    environment.push_back("DISPLAY=" + display);
    std::vector<char*> vars;
    for (auto& v : environment)
        vars.push_back(v.data());
    vars.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"openbox", "--sm-disable", nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "openbox", &actions, nullptr,
                                     const_cast<char* const*>(argv), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return;
    pid_ = pid;
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return;
    // The window the root names may be gone already (a manager that gave up): the check
    // then fails instead of ending the test.
    const XErrorHandler old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    running_ = waitUntil([&] {
                   int status;
                   if (waitpid(pid_, &status, WNOHANG) == pid_) {
                       pid_ = -1; // it gave up
                       return true;
                   }
                   const ::Window check = checkWindow(x, DefaultRootWindow(x));
                   return check && checkWindow(x, check) == check;
               }) &&
               pid_ > 0;
    // The manager names itself before it handles the windows that ask to be shown, and
    // drops what asks too early: up is when it has framed a window of the test's own, asked
    // again until it does.
    if (running_) {
        const ::Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
        running_ = waitUntil([&] {
            ::Window root, parent, *children = nullptr;
            unsigned int count = 0;
            const bool framed = XQueryTree(x, probe, &root, &parent, &children, &count) &&
                                parent != DefaultRootWindow(x);
            if (children) XFree(children);
            if (!framed) XMapWindow(x, probe);
            XSync(x, False);
            return framed;
        });
        XDestroyWindow(x, probe);
    }
    XSync(x, False);
    XSetErrorHandler(old);
    XCloseDisplay(x);
}

WindowManager::~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace quorvan::test
