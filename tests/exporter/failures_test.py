"""What the exporter refuses at start is one line naming what and why, with status 1; over
HTTP, any path but /metrics is 404, any method but GET 405, and a client that stalls holds no
other client up."""

import os
import socket
import struct
import subprocess
import tempfile
import time

import harness


def refused(arguments, *words):
    done = subprocess.run([harness.EXPORTER, *arguments], capture_output=True, timeout=60)
    lines = done.stderr.decode().splitlines()
    assert done.returncode == 1, (arguments, done.returncode, lines)
    assert len(lines) == 1, (arguments, lines)
    for word in words:
        assert word in lines[0], (arguments, word, lines)


def start_failures():
    with socket.socket() as taken, tempfile.TemporaryDirectory() as folder:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        plain_file = os.path.join(folder, "file")
        open(plain_file, "w").close()
        for arguments, words in (
                (["--listen", f"127.0.0.1:{port}"], [f"127.0.0.1:{port}", "Address already in use"]),
                (["--listen", "192.0.2.1:9478"], ["192.0.2.1:9478", "Cannot assign requested"]),
                (["--listen", "127.0.0.1"], ["127.0.0.1", "ADDR:PORT"]),
                (["--textfile", f"{folder}/missing"], [f"{folder}/missing", "No such file"]),
                (["--textfile", f"{plain_file}/under"], [f"{plain_file}/under", "Not a directory"]),
                (["--interval", "0.05", "--format", "csv"], ["--interval", "0.1 to 999"]),
                (["--format", "xml"], ["--format xml"]),
                (["--count", "2"], ["--count"]),
        ):
            refused(arguments, *words)


def bad_block():
    """A data block that the walk refuses ends the exporter with one line and status 1, as
    every fatal fault of the snapshot does: there is no window for a message box."""
    with tempfile.TemporaryDirectory() as folder:
        recording = os.path.join(folder, "perf.rec")
        subprocess.run([os.environ["QV_PERFDUMP"], "--record", recording], check=True,
                       capture_output=True, timeout=60)
        data = bytearray(open(recording, "rb").read())
        # Records after the 8-byte mark: kind, length, bytes; in the data block (kind 3), the
        # object count lies 28 bytes in.
        at = 8
        while at < len(data):
            kind, length = struct.unpack_from("<II", data, at)
            if kind == 3:
                struct.pack_into("<I", data, at + 8 + 28, 99)
            at += 8 + length
        open(recording, "wb").write(data)
        done = subprocess.run([harness.EXPORTER, "--format", "csv", "--count", "1"],
                              capture_output=True, timeout=60,
                              env=dict(os.environ, QUORVAN_PERFDATA=recording))
        lines = done.stderr.decode().splitlines()
        assert done.returncode == 1 and done.stdout == b"", (done.returncode, done.stdout)
        assert len(lines) == 1 and lines[0].startswith("quorvan-exporter: fatal: bad data block"), \
            lines


def http_answers():
    port = harness.free_port()
    with harness.exporter("--listen", f"127.0.0.1:{port}"):
        harness.scrape(port)
        assert harness.get(f"http://127.0.0.1:{port}/")[0] == 404
        assert harness.get(f"http://127.0.0.1:{port}/metrics/x")[0] == 404
        for method in ("POST", "PUT", "DELETE"):
            with socket.create_connection(("127.0.0.1", port)) as client:
                client.sendall(f"{method} /metrics HTTP/1.1\r\nHost: x\r\n"
                               "Content-Length: 0\r\nConnection: close\r\n\r\n".encode())
                reply = client.makefile("rb").readline()
                assert b" 405 " in reply, (method, reply)

        # A scrape reuses a sample younger than a second, and takes a fresh one after; the
        # scrape counter counts every scrape.
        def sample_line():
            text = harness.scrape(port)
            return next(line for line in text.splitlines()
                        if line.startswith("quorvan_exporter_sample_seconds ")), text
        first, second, third = sample_line(), sample_line(), sample_line()
        assert first[0] == second[0] or second[0] == third[0], (first[0], second[0], third[0])
        harness.poll("a fresh sample", lambda: sample_line()[0] != third[0])
        counts = [int(line.split()[1]) for text in (first[1], second[1], third[1])
                  for line in text.splitlines() if line.startswith("quorvan_exporter_scrapes_total ")]
        assert counts == [counts[0], counts[0] + 1, counts[0] + 2], counts

        # Clients that stop halfway through their request, and one that never reads.
        stalled = [socket.create_connection(("127.0.0.1", port)) for _ in range(3)]
        stalled[0].sendall(b"GET /metr")
        stalled[1].sendall(b"GET /metrics HTTP/1.1\r\nHost: x\r\n")
        stalled[2].sendall(b"GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n")
        try:
            # Answered well within the 10 s that a stalled connection is given.
            began = time.monotonic()
            answer = harness.get(f"http://127.0.0.1:{port}/metrics", timeout=8)
            assert answer and answer[0] == 200, answer
            assert time.monotonic() - began < 8
        finally:
            for client in stalled:
                client.close()


def main():
    start_failures()
    bad_block()
    http_answers()


if __name__ == "__main__":
    main()
