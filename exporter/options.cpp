/*
 * Turns argv into an ExporterOptions and holds the texts for help and version. One pass over the
 * arguments sets flags and stores values, stopping at the first fault; checks that concern several
 * options together wait until the pass is over, since options may come in any order. Nothing is
 * opened or printed here: the caller acts on the filled options or on the error text.
 */
#include "exporter/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kit/parse.h"

#ifndef QUORVAN_VERSION
#error "QUORVAN_VERSION is set by exporter/CMakeLists.txt"
#endif

// A macro as well as an array, because the usage text below joins it in as an adjacent string
// literal, which an array cannot be.
#define DEFAULT_LISTEN "127.0.0.1:9478"
const char defaultListen[] = DEFAULT_LISTEN;

const char ExporterVersion[] = "quorvan-exporter " QUORVAN_VERSION;

const char ExporterUsage[] = R"(Usage: quorvan-exporter [--listen ADDR:PORT] [--textfile DIR]
                        [--format csv|jsonl] [--count N] [--interval SECONDS]
                        [--per-process]
       quorvan-exporter --help | --version

Serves this machine's memory, disk and process counters, as Quorvan reads them, to
Prometheus (over HTTP, or through node_exporter's textfile collector), or writes
them as CSV or JSON lines for scripts. With no output named it listens on
)" DEFAULT_LISTEN R"(.

  --listen ADDR:PORT   serve GET /metrics on this address ([ADDR]:PORT for IPv6;
                       0.0.0.0 or [::] to listen beyond this machine). A scrape
                       takes a fresh sample unless the last is under a second old.
  --textfile DIR       write DIR/quorvan.prom every interval, replaced whole
  --format csv|jsonl   write one record per counter of each instance every
                       interval to standard output (CSV with a header line)
  --count N            end after N samples of the textfile and the records
  --interval SECONDS   the time between those samples, 0.1 to 999 (default 2)
  --per-process        one series set per process (labels pid and name) instead
                       of one per command name
  --help               print this text and exit
  --version            print the version and exit

Processes are summed by command name, with a quorvan_processes gauge of how many;
a name's counters keep what its ended processes had counted. Read from /proc, a
process that started and ended between two samples is not seen, and counts
nowhere, nor does what a process did between the last sample and its end; the
BPF source (QUORVAN_SOURCE) counts both, from each process's figures at its end
(quorvan_exporter_ended_lost_total counts those it had no room for). The IO
counts of processes this user cannot read (/proc/PID/io of other users' processes
without CAP_DAC_READ_SEARCH and CAP_SYS_PTRACE) are 0; the exporter says at start
which those are.

Environment:
  QUORVAN_SOURCE=bpf|proc  where the processes' figures come from (unset: BPF where
                           it can be loaded, else /proc)
  QUORVAN_PERFDATA=FILE    serve recorded performance data instead of this
                           machine's
)";

namespace {

// Accepts text only when strtol consumed all of it: "12x" stops at the x and is refused, and the
// test of *text refuses an empty string, which would otherwise pass as 0. out is written even when
// the answer is false.
bool Number(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would refuse a good number.
    errno = 0;
    out = std::strtol(text, &end, 10);
    return *text && !*end && errno == 0 && out >= low && out <= high;
}

} // namespace

// Options set before a fault stay set, so options is to be used only after true. A repeated option
// overwrites its earlier value, and --help does not end the pass: a bad argument after it still
// gives false.
bool ParseOptions(int argc, char** argv, ExporterOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            options.help = true;
            continue;
        }
        if (option == "--version") {
            options.version = true;
            continue;
        }
        if (option == "--per-process") {
            options.perProcess = true;
            continue;
        }
        // Names are checked before the value is looked for, so a mistyped last argument is
        // reported as unknown, not as lacking a value. It also leaves --interval as the only name
        // that can reach the final else.
        if (option != "--listen" && option != "--textfile" && option != "--format" &&
            option != "--count" && option != "--interval") {
            error = "unknown argument '" + option + "' (see --help)";
            return false;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value (see --help)";
            return false;
        }
        // The next argument is the value whatever it looks like: "--listen --help" takes "--help"
        // as the address.
        const char* value = argv[++i];
        if (option == "--listen") {
            options.listen = value;
        } else if (option == "--textfile") {
            options.textfile = value;
            // An empty folder would read as no textfile at all, so it is refused here.
            if (options.textfile.empty()) {
                error = "--textfile needs a folder";
                return false;
            }
        } else if (option == "--format") {
            // format has a default, so this flag alone tells that records were asked for.
            options.records = true;
            if (std::strcmp(value, "csv") == 0) {
                options.format = RecordFormat::Csv;
            } else if (std::strcmp(value, "jsonl") == 0) {
                options.format = RecordFormat::JsonLines;
            } else {
                error = std::string("--format ") + value + ": not csv or jsonl";
                return false;
            }
        } else if (option == "--count") {
            if (!Number(value, 1, 1000000000, options.count)) {
                error = std::string("--count ") + value + ": not a whole number from 1";
                return false;
            }
        } else {
            float seconds;
            if (ParseFloatInRange(value, &seconds, 0.1f, 999.0f) != 1) {
                error = std::string("--interval ") + value + ": not a number from 0.1 to 999";
                return false;
            }
            options.interval = seconds;
        }
    }
    if (options.listen.empty() && options.textfile.empty() && !options.records)
        options.listen = defaultListen;
    // 0 can stand for "not given" because Number refuses a count below 1.
    if (options.count && options.textfile.empty() && !options.records) {
        error = "--count counts the samples of --textfile or --format; neither is named";
        return false;
    }
    return true;
}
