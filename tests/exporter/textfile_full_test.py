"""A full disk under --textfile: the last whole file stays, the exporter says so once, and it
writes again once there is room."""

import os
import subprocess
import tempfile
import time

import harness


def main():
    if os.geteuid() != 0:
        harness.skip("mounting a small file system for a full disk needs root")
    with tempfile.TemporaryDirectory() as folder:
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", folder],
                          capture_output=True).returncode != 0:
            harness.skip("a tmpfs cannot be mounted here")
        try:
            run(folder)
        finally:
            subprocess.run(["umount", "-l", folder])


def run(folder):
    target = os.path.join(folder, "quorvan.prom")
    log = tempfile.TemporaryFile()
    with harness.exporter("--textfile", folder, "--interval", "0.2", stderr=log):
        harness.poll("the first file", lambda: os.path.exists(target))
        filler = os.path.join(folder, "filler")
        with open(filler, "wb", buffering=0) as out:
            try:
                while True:
                    out.write(b"\0" * 4096)
            except OSError:
                pass

        def said():
            log.seek(0)
            return log.read().decode()

        harness.poll("the failure to be told", lambda: "cannot write" in said())
        # Some more intervals on a full disk: the file stays whole and unchanged, and nothing
        # more is said.
        written = os.stat(target).st_mtime_ns
        began = time.monotonic()
        harness.poll("five more intervals", lambda: time.monotonic() - began >= 1.0)
        text = open(target).read()
        assert text.rstrip("\n").splitlines()[-1].startswith("quorvan_exporter_scrapes_total ")
        assert os.stat(target).st_mtime_ns == written, "the file was replaced on a full disk"
        assert said().count("cannot write") == 1, said()

        os.remove(filler)
        harness.poll("the next write", lambda: "written again" in said())
        assert said().count("cannot write") == 1


if __name__ == "__main__":
    main()
