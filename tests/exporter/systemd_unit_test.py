"""systemd-analyze verify finds nothing to say about the exporter's service."""

import os
import subprocess

import harness


def main():
    analyze = harness.need("systemd-analyze", "systemd")
    unit = os.environ["QV_UNIT"]
    # The manual page it names is installed with it, not here (the install test looks for it).
    done = subprocess.run([analyze, "verify", "--man=no", unit], capture_output=True, text=True, timeout=100)
    # Only what it says of this unit counts: on a machine without systemd running, it also
    # talks of others.
    said = [line for line in (done.stdout + done.stderr).splitlines()
            if "quorvan-exporter" in line]
    assert done.returncode == 0 and not said, (done.returncode, done.stdout, done.stderr)


if __name__ == "__main__":
    main()
