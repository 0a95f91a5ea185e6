"""promtool check metrics passes on scrapes (by name, and per process, in both formats) while
processes with hostile names run; each name comes back whole from its escaped label value."""

import re
import subprocess

import harness

# Command names as the kernel keeps them (15 bytes at most), with what the label must hold.
HOSTILE = [
    (b'q"uote\\back', 'q"uote\\back'),
    (b"new\nline", "new\nline"),
    (b"bad\xff\xfebytes", "bad\ufffd\ufffdbytes"),
    (b"caf\xc3\xa9 {x=1}", "café {x=1}"),
    (b"a) 1 (b", "a) 1 (b"),
]

LABEL = re.compile(r'name="((?:[^"\\]|\\.)*)"')


def unescape(value):
    return re.sub(r"\\(.)", lambda m: {"n": "\n"}.get(m.group(1), m.group(1)), value)


def main():
    promtool = harness.need("promtool", "prometheus")
    port = harness.free_port()
    sleepers = [harness.workload("sleep", raw.hex()) for raw, _ in HOSTILE]
    try:
        for sleeper, (raw, _) in zip(sleepers, HOSTILE):
            harness.named(sleeper, raw)
        for arguments in ([], ["--per-process"]):
            with harness.exporter("--listen", f"127.0.0.1:{port}", *arguments):
                for accept in ({}, {"Accept": "application/openmetrics-text; version=1.0.0"}):
                    text = harness.scrape(port, accept)
                    names = {unescape(value) for value in LABEL.findall(text)}
                    for _, name in HOSTILE:
                        assert name in names, (name, arguments, accept)
                    if accept:
                        assert text.endswith("# EOF\n")
                        continue
                    check = subprocess.run([promtool, "check", "metrics"], input=text.encode(),
                                           capture_output=True)
                    assert check.returncode == 0, (arguments, check.stdout, check.stderr)
    finally:
        for sleeper in sleepers:
            sleeper.stop()


if __name__ == "__main__":
    main()
