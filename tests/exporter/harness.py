"""What the exporter's end-to-end tests share: the programs under test, free ports, servers
started and stopped by each test, and polling with a generous deadline."""

import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request

EXPORTER = os.environ["QV_EXPORTER"]
WORKLOAD = os.environ["QV_WORKLOAD"]
SKIP = 77  # the status ctest reads as a skip

DEADLINE = 90.0


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def need(program, package):
    path = shutil.which(program) or (
        f"/usr/bin/{program}" if os.access(f"/usr/bin/{program}", os.X_OK) else None)
    if not path:
        skip(f"{program} is not installed (Debian package {package})")
    return path


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def poll(what, check, deadline=DEADLINE, every=0.2):
    """Calls check until it gives something other than None or False; fails at the deadline."""
    end = time.monotonic() + deadline
    while True:
        found = check()
        if found not in (None, False):
            return found
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(every)


def get(url, headers=None, timeout=10):
    """The status and body of a GET; None when nothing answers."""
    request = urllib.request.Request(url, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=timeout) as response:
            return response.status, response.read(), response.headers
    except urllib.error.HTTPError as error:
        return error.code, error.read(), error.headers
    except (urllib.error.URLError, ConnectionError, socket.timeout):
        return None


class Server:
    """A program started for one test and stopped at its end."""

    def __init__(self, *command, ends_cleanly=False, **options):
        self.ends_cleanly = ends_cleanly
        self.process = subprocess.Popen(list(command), **options)

    def __enter__(self):
        return self

    def __exit__(self, failure, *_):
        self.stop()
        # A program of ours ends with status 0 when asked to: a sanitizer's report at its end
        # would say otherwise.
        if self.ends_cleanly and failure is None:
            assert self.process.returncode == 0, (self.process.args, self.process.returncode)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def exporter(*arguments, **options):
    return Server(EXPORTER, *arguments, ends_cleanly=True, **options)


def workload(*arguments):
    return Server(WORKLOAD, *arguments)


def named(server, name):
    """Waits until the workload has taken its command name (bytes)."""
    pid = server.process.pid
    poll(f"process {pid} to take its name",
         lambda: open(f"/proc/{pid}/comm", "rb").read() == name + b"\n")


def scrape(port, headers=None):
    """The exporter's /metrics once it answers."""
    answer = poll("the exporter to answer", lambda: get(f"http://127.0.0.1:{port}/metrics",
                                                         headers))
    status, body, _ = answer
    assert status == 200, status
    return body.decode("utf-8")
