"""node_exporter's textfile collector serves the metrics of the exporter's textfile."""

import os
import tempfile

import harness


def main():
    node_exporter = harness.need("prometheus-node-exporter", "prometheus-node-exporter")
    port = harness.free_port()
    with tempfile.TemporaryDirectory() as folder, \
            harness.exporter("--textfile", folder, "--interval", "0.5"), \
            harness.Server(node_exporter, "--collector.disable-defaults", "--collector.textfile",
                           f"--collector.textfile.directory={folder}",
                           f"--web.listen-address=127.0.0.1:{port}"):
        harness.poll("the textfile", lambda: os.path.exists(os.path.join(folder, "quorvan.prom")))

        def served():
            answer = harness.get(f"http://127.0.0.1:{port}/metrics")
            text = answer[1].decode() if answer and answer[0] == 200 else ""
            return text if "\nquorvan_processes{" in text else None

        text = harness.poll("node_exporter to serve the textfile's metrics", served)
        for family in ("quorvan_memory_available_bytes", "quorvan_disk_busy_seconds_total",
                       "quorvan_process_cpu_seconds_total", "quorvan_exporter_sample_seconds"):
            assert f"\n# TYPE {family} " in text, family
        assert "node_textfile_scrape_error 0" in text
        # Only the finished file is there: the temporary one is renamed over it.
        assert os.listdir(folder) == ["quorvan.prom"] or all(
            name == "quorvan.prom" or name.startswith(".quorvan.prom.")
            for name in os.listdir(folder))


if __name__ == "__main__":
    main()
