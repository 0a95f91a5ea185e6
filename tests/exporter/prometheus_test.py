"""Prometheus scrapes the exporter every second; rate() of a known workload's CPU seconds and
write operations matches what the kernel counted for it within 10 %."""

import json
import os
import tempfile
import time
import urllib.parse

import harness

WINDOW = 15.0  # seconds of scrapes that the rates are taken over


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def write_calls(pid):
    with open(f"/proc/{pid}/io") as io:
        return next(int(line.split()[1]) for line in io if line.startswith("syscw:"))


def query(port, expression, at):
    url = (f"http://127.0.0.1:{port}/api/v1/query?" +
           urllib.parse.urlencode({"query": expression, "time": f"{at:.3f}"}))
    answer = harness.get(url)
    if not answer or answer[0] != 200:
        return None
    result = json.loads(answer[1])["data"]["result"]
    return float(result[0]["value"][1]) if result else None


def main():
    prometheus = harness.need("prometheus", "prometheus")
    tag = os.getpid() % 100000
    burner, writer = f"qvburn{tag}", f"qvwrite{tag}"
    exporter_port, prometheus_port = harness.free_port(), harness.free_port()
    with tempfile.TemporaryDirectory() as folder, \
            harness.workload("burn", burner, "0.5") as burn, \
            harness.workload("writes", writer, "200") as writes, \
            harness.exporter("--listen", f"127.0.0.1:{exporter_port}"):
        harness.named(burn, burner.encode())
        harness.named(writes, writer.encode())
        config = os.path.join(folder, "prometheus.yml")
        with open(config, "w") as out:
            out.write(f"""global:
  scrape_interval: 1s
  evaluation_interval: 1s
scrape_configs:
  - job_name: quorvan
    static_configs:
      - targets: ["127.0.0.1:{exporter_port}"]
""")
        with harness.Server(prometheus, f"--config.file={config}",
                            f"--storage.tsdb.path={folder}/data",
                            f"--web.listen-address=127.0.0.1:{prometheus_port}",
                            stdout=open(os.path.join(folder, "log"), "w"),
                            stderr=open(os.path.join(folder, "log"), "w")):
            cpu = f'quorvan_process_cpu_seconds_total{{name="{burner}"}}'
            ops = f'quorvan_process_io_operations_total{{name="{writer}",op="write"}}'
            harness.poll("a first scrape", lambda: query(prometheus_port, cpu, time.time()))
            assert query(prometheus_port, 'up{job="quorvan"}', time.time()) == 1

            start = time.time()
            cpu0, ops0 = cpu_seconds(burn.process.pid), write_calls(writes.process.pid)
            harness.poll("the measuring window", lambda: time.time() >= start + WINDOW)
            end = time.time()
            cpu1, ops1 = cpu_seconds(burn.process.pid), write_calls(writes.process.pid)
            span = end - start
            window = f"{int(span * 1000)}ms"
            # Prometheus has scraped past the window's end.
            harness.poll("a scrape after the window",
                         lambda: (query(prometheus_port, f"timestamp({cpu})", time.time()) or 0)
                         >= end)

            for name, expression, truth in (
                    ("CPU seconds", f"rate({cpu}[{window}])", (cpu1 - cpu0) / span),
                    ("write operations", f"rate({ops}[{window}])", (ops1 - ops0) / span)):
                rate = query(prometheus_port, expression, end)
                print(f"{name}: rate() {rate}, the kernel's {truth}")
                assert rate is not None, expression
                assert abs(rate - truth) <= 0.1 * truth, (name, rate, truth)


if __name__ == "__main__":
    main()
