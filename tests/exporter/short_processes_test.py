"""With the BPF source, a load of only short processes of one name (workers each starting one
process after another that burns 40 ms and ends) counts in that name's group, though no sample
ever sees one of them: its CPU seconds grow by what those processes used, as the kernel told
their parents, and within 10 % of the machine's busy time over the same seconds less the rest
of the machine's, measured while quiet just before and just after."""

import os
import re
import subprocess
import time

import harness

LOAD_SECONDS = 4.0
QUIET_SECONDS = 2.0
ATTEMPTS = 3


def busy_seconds():
    """The machine's busy CPU seconds since boot, as the layer counts them (/proc/stat: user,
    nice, system, irq, softirq)."""
    with open("/proc/stat") as stat:
        fields = [int(field) for field in stat.readline().split()[1:]]
    return (fields[0] + fields[1] + fields[2] + fields[5] + fields[6]) / os.sysconf("SC_CLK_TCK")


def quiet_rate():
    """The rest of the machine's busy CPU seconds a second, over a quiet span."""
    began, busy = time.monotonic(), busy_seconds()
    end = began + QUIET_SECONDS
    harness.poll("the quiet span to pass", lambda: time.monotonic() >= end, every=0.1)
    return (busy_seconds() - busy) / (time.monotonic() - began)


def group_cpu(text, name):
    found = re.search(r'^quorvan_process_cpu_seconds_total\{name="%s"\} (\S+)$' % name, text,
                      re.M)
    return float(found.group(1)) if found else 0.0


def lost(text):
    return float(re.search(r"^quorvan_exporter_ended_lost_total (\S+)$", text, re.M).group(1))


def start_exporter(port):
    """The exporter on the BPF source; skips where that cannot be had."""
    server = harness.exporter("--listen", f"127.0.0.1:{port}", stderr=subprocess.PIPE,
                              env=dict(os.environ, QUORVAN_SOURCE="bpf"))
    answered = harness.poll("the exporter to answer or end", lambda: (
        server.process.poll() is not None or
        harness.get(f"http://127.0.0.1:{port}/metrics") is not None))
    if server.process.poll() is not None:
        said = server.process.stderr.read().decode().strip()
        if server.process.returncode == 1 and "process source bpf" in said:
            harness.skip(f"the BPF source cannot be had here: {said}")
        raise AssertionError(f"the exporter ended: {server.process.returncode} {said}")
    assert answered
    return server


def main():
    name = f"qvshort{os.getpid() % 100000}"
    workers = min(8, max(2, os.cpu_count() // 2))
    port = harness.free_port()
    with start_exporter(port):
        for attempt in range(1, ATTEMPTS + 1):
            before_rate = quiet_rate()
            text = harness.scrape(port)
            cpu_before, lost_before, busy_before = group_cpu(text, name), lost(text), busy_seconds()
            began = time.monotonic()
            run = subprocess.run([harness.WORKLOAD, "spawn", name, str(workers),
                                  str(LOAD_SECONDS)], capture_output=True, text=True,
                                 timeout=harness.DEADLINE, check=True)
            used = float(run.stdout)
            text = harness.scrape(port)
            busy = busy_seconds() - busy_before
            span = time.monotonic() - began
            grew = group_cpu(text, name) - cpu_before
            after_rate = quiet_rate()

            print(f"attempt {attempt}: {workers} workers; the group grew {grew:.3f} s, its "
                  f"processes used {used:.3f} s; the machine was busy {busy:.3f} s in "
                  f"{span:.2f} s, the rest of it {before_rate:.3f} and {after_rate:.3f} a second "
                  f"while quiet; {lost(text) - lost_before:.0f} ends lost")
            assert lost(text) == lost_before
            assert abs(grew - used) <= 0.1 * used, (grew, used)
            # The rest of the machine is only known while it keeps one pace: else measure again.
            if abs(after_rate - before_rate) * span > 0.05 * used:
                continue
            load = busy - (before_rate + after_rate) / 2 * span
            assert abs(grew - load) <= 0.1 * load, (grew, load)
            return
        print("the rest of the machine never kept one pace: the group was checked against "
              "what its processes used alone")


if __name__ == "__main__":
    main()
