"""With the BPF source, a load of only short processes of one name (workers each starting one
process after another that burns 40 ms and ends) counts in that name's group, though no sample
ever sees one of them: its CPU seconds grow by what those processes used, as the kernel told
their parents, and within 10 % of the machine's busy time over the same seconds less the rest
of the machine's. The rest is what every other name's CPU seconds grew by, as the exporter
counts them: on a shared machine, other work comes and goes while the load runs. A process of
the rest whose threads came and went between two samples is given no more than its threads
now could have run, the rest of its time in the next sample: so the machine-wide figure is
measured again, up to three times, where the rest of the machine hid some of its time."""

import os
import re
import subprocess

import harness

LOAD_SECONDS = 4.0
ATTEMPTS = 3


def busy_seconds():
    """The machine's busy CPU seconds since boot, as the layer counts them (/proc/stat: user,
    nice, system, irq, softirq)."""
    with open("/proc/stat") as stat:
        fields = [int(field) for field in stat.readline().split()[1:]]
    return (fields[0] + fields[1] + fields[2] + fields[5] + fields[6]) / os.sysconf("SC_CLK_TCK")


def cpu_by_name(text):
    series = re.findall(r'^quorvan_process_cpu_seconds_total\{name="((?:[^"\\]|\\.)*)"\} (\S+)$',
                        text, re.M)
    return {name: float(value) for name, value in series}


def lost(text):
    return float(re.search(r"^quorvan_exporter_ended_lost_total (\S+)$", text, re.M).group(1))


def scrape_with_busy(port):
    """A scrape (which takes a fresh sample) and the machine's busy seconds around it."""
    before = busy_seconds()
    text = harness.scrape(port)
    return text, (before + busy_seconds()) / 2


def start_exporter(port):
    """The exporter on the BPF source; skips where that cannot be had."""
    server = harness.exporter("--listen", f"127.0.0.1:{port}", stderr=subprocess.PIPE,
                              env=dict(os.environ, QUORVAN_SOURCE="bpf"))
    harness.poll("the exporter to answer or end", lambda: (
        server.process.poll() is not None or
        harness.get(f"http://127.0.0.1:{port}/metrics") is not None))
    if server.process.poll() is not None:
        said = server.process.stderr.read().decode().strip()
        if server.process.returncode == 1 and "process source bpf" in said:
            harness.skip(f"the BPF source cannot be had here: {said}")
        raise AssertionError(f"the exporter ended: {server.process.returncode} {said}")
    return server


def measure(port, name, workers):
    """One load: what the group grew by, what its processes used, and the machine's busy time
    less the rest's."""
    before, busy_before = scrape_with_busy(port)
    run = subprocess.run([harness.WORKLOAD, "spawn", name, str(workers), str(LOAD_SECONDS)],
                         capture_output=True, text=True, timeout=harness.DEADLINE, check=True)
    used = float(run.stdout)
    # The next scrape takes a fresh sample: the last is older than a second.
    after, busy_after = scrape_with_busy(port)

    cpu_before, cpu_after = cpu_by_name(before), cpu_by_name(after)
    grew = cpu_after.get(name, 0) - cpu_before.get(name, 0)
    rest = sum(value - cpu_before.get(other, 0) for other, value in cpu_after.items()
               if other != name)
    busy = busy_after - busy_before
    print(f"{workers} workers; the group grew {grew:.3f} s, its processes used {used:.3f} s; "
          f"the machine was busy {busy:.3f} s, {rest:.3f} s of it the rest of the machine; "
          f"{lost(after) - lost(before):.0f} ends lost")
    assert lost(after) == lost(before)
    return grew, used, busy - rest


def main():
    name = f"qvshort{os.getpid() % 100000}"
    workers = min(8, max(2, os.cpu_count() // 2))
    port = harness.free_port()
    with start_exporter(port):
        for attempt in range(1, ATTEMPTS + 1):
            grew, used, load = measure(port, name, workers)
            assert abs(grew - used) <= 0.1 * used, (grew, used)
            if abs(grew - load) <= 0.1 * load:
                return
            assert attempt < ATTEMPTS, (grew, load)


if __name__ == "__main__":
    main()
