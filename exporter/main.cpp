// quorvan-exporter: Quorvan's counters for Prometheus and for scripts.
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exporter/fatal_line.h"
#include "exporter/http_server.h"
#include "exporter/listen_socket.h"
#include "exporter/options.h"
#include "exporter/served_sample.h"
#include "exporter/textfile.h"
#include "exporter/unreadable.h"
#include "perf/counter_table.h"
#include "perf/fatal_message.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "quorvan-exporter: %s\n", what.c_str());
    std::exit(1);
}

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The outputs written at each interval.
struct Outputs {
    const ExporterOptions& options;
    Textfile textfile;
};

void WriteOutputs(Outputs& outputs, bool first) {
    const ExporterOptions& options = outputs.options;
    std::string text;
    if (!options.textfile.empty()) {
        ServedExposition(ExpositionFormat::PrometheusText, false, text);
        std::string error;
        // The first file must be written; later, a failed write leaves the last whole one.
        if (first && !ReplaceTextfile(outputs.textfile, text, error))
            Fail("--textfile " + options.textfile + ": cannot write " + outputs.textfile.path +
                 ": " + error);
        if (!first) WriteTextfile(outputs.textfile, text);
    }
    if (options.records) {
        text.clear();
        if (first && options.format == RecordFormat::Csv) WriteCsvHeader(text);
        ServedRecords(options.format, false, text);
        Print(text);
    }
}

timespec Seconds(double seconds) {
    timespec span;
    span.tv_sec = static_cast<time_t>(seconds);
    span.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    return span;
}

double Monotonic() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    ExporterOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) Fail(error);
    if (options.help) {
        std::fputs(ExporterUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::puts(ExporterVersion);
        return 0;
    }

    int listening = -1;
    if (!options.listen.empty()) {
        listening = ListenOn(options.listen, error);
        if (listening < 0) Fail("--listen " + options.listen + ": " + error);
    }
    Outputs outputs{options, {}};
    SetTextfileDirectory(outputs.textfile, options.textfile);
    if (!options.textfile.empty() && !TextfileFolderWritable(outputs.textfile, error))
        Fail("--textfile " + options.textfile + ": cannot write in it: " + error);

    // The signals that end the exporter are taken by the main loop alone: blocked here, before
    // any thread starts, so that every thread inherits the mask.
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    SetFatalEnding(FatalLine);
    LoadCounterTable();
    ServePerProcess(options.perProcess);
    TakeServedSample();
    const std::string unreadable = UnreadableProcesses(ServedProcesses());
    if (!unreadable.empty()) std::fprintf(stderr, "quorvan-exporter: %s\n", unreadable.c_str());

    const bool periodic = !options.textfile.empty() || options.records;
    if (periodic) WriteOutputs(outputs, true);
    if (listening >= 0 && !StartHttpServer(listening, Scrape, error))
        Fail("--listen " + options.listen + ": " + error);

    // Samples at a steady pace: each interval counts from the start, not from the last write.
    // In between, each second, the processes that ended are taken in, whatever the interval
    // or the scrapes' pace.
    const double start = Monotonic();
    for (long samples = 1; !periodic || !options.count || samples < options.count;) {
        const double due = periodic ? start + samples * options.interval : HUGE_VAL;
        const double wait = std::min(due - Monotonic(), 1.0);
        const timespec span = Seconds(wait > 0 ? wait : 0);
        if (sigtimedwait(&ending, nullptr, &span) > 0) break;
        if (Monotonic() < due) {
            TakeServedEnds();
            continue;
        }
        TakeServedSample();
        WriteOutputs(outputs, false);
        ++samples;
    }
    StopHttpServer();
    return 0;
}
