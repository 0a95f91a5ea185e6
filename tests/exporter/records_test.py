"""--format csv and --format jsonl: records that Python's csv and json modules read, one per
counter of each instance and sample, timed in RFC 3339 with the zone offset."""

import csv
import datetime
import io
import json
import os
import subprocess

import harness

COUNTERS = {"Process": 8, "Memory": 4, "LogicalDisk": 3}
# A command name with what CSV and JSON must quote or escape, and a byte that is not UTF-8.
ODD_NAME, ODD_READ = b'a,"b\nc\\\xff', 'a,"b\nc\\\ufffd'


def check(records, samples, odd_pid):
    times = sorted({record["time"] for record in records})
    assert len(times) == samples, times
    for stamp in times:
        when = datetime.datetime.fromisoformat(stamp)
        assert when.utcoffset() is not None, stamp
        assert abs((datetime.datetime.now(datetime.timezone.utc) - when).total_seconds()) < 600
    # This test's own process, with every counter, in each sample.
    mine = [r for r in records if r["object"] == "Process" and str(r["pid"]) == str(os.getpid())]
    assert len(mine) == samples * COUNTERS["Process"], mine
    odd = [r for r in records if str(r["pid"]) == str(odd_pid)]
    assert odd and all(r["instance"] == ODD_READ for r in odd), odd[:1]
    memory = [r for r in records if r["object"] == "Memory"]
    assert len(memory) == samples * COUNTERS["Memory"]
    assert all(float(r["value"]) > 0 for r in memory if r["counter"] == "Available Bytes")


def run(*arguments):
    done = subprocess.run([harness.EXPORTER, *arguments], capture_output=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return done.stdout.decode("utf-8")


def main():
    with harness.workload("sleep", ODD_NAME.hex()) as odd:
        harness.named(odd, ODD_NAME)
        pid = odd.process.pid
        text = run("--format", "csv", "--count", "3", "--interval", "0.2")
        reader = csv.DictReader(io.StringIO(text, newline=""))
        assert reader.fieldnames == ["time", "object", "instance", "pid", "counter", "unit",
                                     "value"]
        check(list(reader), 3, pid)

        lines = run("--format", "jsonl", "--count", "2", "--interval", "0.2").splitlines()
        records = [json.loads(line) for line in lines]
        check(records, 2, pid)
        assert all(isinstance(r["value"], (int, float)) for r in records)


if __name__ == "__main__":
    main()
