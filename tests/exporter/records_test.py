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


def check(records, samples):
    times = sorted({record["time"] for record in records})
    assert len(times) == samples, times
    for stamp in times:
        when = datetime.datetime.fromisoformat(stamp)
        assert when.utcoffset() is not None, stamp
        assert abs((datetime.datetime.now(datetime.timezone.utc) - when).total_seconds()) < 600
    # This test's own process, with every counter, in each sample.
    mine = [r for r in records if r["object"] == "Process" and str(r["pid"]) == str(os.getpid())]
    assert len(mine) == samples * COUNTERS["Process"], mine
    memory = [r for r in records if r["object"] == "Memory"]
    assert len(memory) == samples * COUNTERS["Memory"]
    assert all(float(r["value"]) > 0 for r in memory if r["counter"] == "Available Bytes")


def run(*arguments):
    done = subprocess.run([harness.EXPORTER, *arguments], capture_output=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return done.stdout.decode("utf-8")


def main():
    text = run("--format", "csv", "--count", "3", "--interval", "0.2")
    reader = csv.DictReader(io.StringIO(text, newline=""))
    assert reader.fieldnames == ["time", "object", "instance", "pid", "counter", "unit", "value"]
    check(list(reader), 3)

    lines = run("--format", "jsonl", "--count", "2", "--interval", "0.2").splitlines()
    records = [json.loads(line) for line in lines]
    check(records, 2)
    assert all(isinstance(r["value"], (int, float)) for r in records)


if __name__ == "__main__":
    main()
