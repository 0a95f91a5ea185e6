/*
 * Turns one sample into exposition text, appended to the caller's string. Constant Family records
 * describe the metrics, and WriteExposition goes through them in a fixed order: memory, disks,
 * processes, then the exporter's own figures. For each family, Writer first prints the header
 * lines and then the samples, whose names come from the family it last announced, so family() has
 * to be called before sample(). The process figures come from single processes or from the name
 * groups, and ProcessSeriesOf brings both to one shape so that the same loops write them.
 */
#include "exporter/exposition.h"

#include <string_view>

#include "exporter/escape.h"
#include "exporter/number_text.h"
#include "perf/counter_table.h"

namespace {

// A metric family: its name (for a counter, without the _total of its samples), its unit as
// the name's last word (for OpenMetrics' UNIT line), what the exporter makes of the counter,
// and the catalogue entry whose description follows.
struct Family {
    std::string_view name;
    bool counter;
    // Must not be null, since family() reads its first character to decide whether a UNIT line is
    // due.
    const char* unit;
    const char* what;
    // Indexes the names and help texts of CounterTable; counterEntries marks a family that has no
    // catalogue text, and family() checks for it before indexing.
    int entry; // counterEntries: none
};

// Starts with a space because family() appends it straight to the end of the family's own
// sentence.
constexpr char procSourceMiss[] =
    " With the /proc source, processes that started and ended between two samples are missed, "
    "and so is what a process did between the last sample and its end; the BPF source counts "
    "both, from each process's figures at its end.";

constexpr Family availableBytes{"quorvan_memory_available_bytes", false, "bytes",
                                "Memory available to new work, in bytes.", ceAvailableBytes};
constexpr Family cacheBytes{"quorvan_memory_cache_bytes", false, "bytes",
                            "Memory holding file data and buffers, in bytes.", ceCacheBytes};
constexpr Family memoryFaults{"quorvan_memory_page_faults", true, "", "Page faults of the machine.",
                              ceMemoryPageFaults};
constexpr Family transitionFaults{"quorvan_memory_transition_faults", true, "",
                                  "Page faults served without reading a disk.", ceTransitionFaults};
constexpr Family diskBusy{"quorvan_disk_busy_seconds", true, "seconds",
                          "Seconds the disk had requests in flight.", ceDiskTime};
constexpr Family diskTransfers{"quorvan_disk_transfers", true, "",
                               "Reads and writes the disk completed.", ceDiskTransfers};
constexpr Family diskBytes{"quorvan_disk_io_bytes", true, "bytes", "Bytes the disk read and wrote.",
                           ceDiskBytes};
constexpr Family processCpu{"quorvan_process_cpu_seconds", true, "seconds",
                            "CPU seconds in user and kernel mode.", ceProcessorTime};
// Reads and writes share this family and are told apart by the op label that WriteProcesses adds,
// as in processBytes below.
constexpr Family processOps{"quorvan_process_io_operations", true, "",
                            "Read and write system calls (op).", ceFileReadOps};
constexpr Family processBytes{"quorvan_process_io_bytes", true, "bytes",
                              "Bytes read and written through system calls (op).", ceFileReadBytes};
constexpr Family processFaults{"quorvan_process_page_faults", true, "",
                               "Page faults, minor and major.", ceProcessPageFaults};
constexpr Family workingSet{"quorvan_process_working_set_bytes", false, "bytes",
                            "Resident memory in bytes.", ceWorkingSet};
constexpr Family priority{"quorvan_process_priority", false, "",
                          "Scheduling priority; for a name, its most urgent process's (the "
                          "lowest).",
                          cePriorityBase};
// Written only when the series are per name; with one series per process the value would be 1
// throughout.
constexpr Family processCount{"quorvan_processes", false, "",
                              "Processes of this command name in the last sample.", counterEntries};
constexpr Family sampleCost{"quorvan_exporter_sample_seconds", false, "seconds",
                            "CPU seconds the exporter spent taking the last sample.",
                            counterEntries};
constexpr Family scrapeCount{"quorvan_exporter_scrapes", true, "",
                             "Scrapes of /metrics the exporter has served.", counterEntries};
constexpr Family endedLost{"quorvan_exporter_ended_lost", true, "",
                           "Ended processes whose figures at their end were lost, the BPF "
                           "source's room for them being full: what they did after the last "
                           "sample, or all they did where they lived less, counts nowhere.",
                           counterEntries};

// Keeps a reference to the output string, which must outlive it, and one format for the whole
// exposition, so names, escapes and the ending agree.
class Writer {
  public:
    Writer(std::string& out, ExpositionFormat format)
        : out_(out), openMetrics_(format == ExpositionFormat::OpenMetrics) {}

    // The family's HELP, TYPE and (OpenMetrics) UNIT lines; process families say what the
    // /proc source misses.
    void family(const Family& family, bool processes = false) {
        // Set before the first header() call, which reads it to decide on the _total suffix. Only
        // the pointer is kept, so the Family has to live until its last sample is written; the
        // constants above do.
        current_ = &family;
        const std::string_view name = family.name;
        header("HELP", name);
        std::string help = family.what;
        if (processes) help += procSourceMiss;
        // The comparison comes first so that counterEntries is not used as an index; an entry
        // whose help text is null adds nothing either.
        if (family.entry != counterEntries && CounterTable.helpText[family.entry]) {
            help += " From the counter ";
            help += CounterTable.names[family.entry];
            help += ": ";
            help += CounterTable.helpText[family.entry];
        }
        // Escaped once as a whole, after the parts are joined, so a newline or backslash in the
        // catalogue's text cannot break the HELP line.
        AppendHelpText(out_, help, openMetrics_);
        out_ += '\n';
        header("TYPE", name);
        out_ += family.counter ? "counter\n" : "gauge\n";
        if (openMetrics_ && *family.unit) {
            header("UNIT", name);
            out_ += family.unit;
            out_ += '\n';
        }
    }

    // One sample of the current family; labels are written as given (already escaped), more
    // after them.
    void sample(std::string_view labels, double value, std::string_view more = {}) {
        out_ += current_->name;
        // Counter samples end in _total in both formats, while header() adds it only for the text
        // format. So quorvan_disk_transfers has samples named quorvan_disk_transfers_total, under
        // a TYPE line that says quorvan_disk_transfers in OpenMetrics and
        // quorvan_disk_transfers_total in the text format.
        if (current_->counter) out_ += "_total";
        if (!labels.empty()) {
            out_ += '{';
            out_ += labels;
            // Looked at only when labels is not empty. For example, name="sh" with op="read" gives
            // {name="sh",op="read"}.
            if (!more.empty()) {
                out_ += ',';
                out_ += more;
            }
            out_ += '}';
        }
        out_ += ' ';
        AppendNumber(out_, value);
        out_ += '\n';
    }

    // Call it last: OpenMetrics ends at the EOF line, and nothing may follow it. The text format
    // has no such mark.
    void end() {
        if (openMetrics_) out_ += "# EOF\n";
    }

  private:
    // Leaves the line open after a space; the caller adds the content and the newline.
    void header(const char* kind, std::string_view name) {
        out_ += "# ";
        out_ += kind;
        out_ += ' ';
        out_ += name;
        // The text format names a counter's family by its samples' name.
        if (current_->counter && !openMetrics_) out_ += "_total";
        out_ += ' ';
    }

    std::string& out_;
    bool openMetrics_;
    // Null until the first family(), and sample() follows it without a check.
    const Family* current_ = nullptr;
};

// label="value", escaped.
std::string Label(std::string_view label, std::string_view value) {
    // The label name goes in unescaped, so it must be a valid one already; the callers pass
    // literals.
    std::string text(label);
    text += "=\"";
    AppendLabelValue(text, value);
    text += '"';
    return text;
}

// The label sets of the process series, each with the figures it shows.
struct ProcessSeries {
    std::string labels;
    // Points into the input's sample or groups, so a series is good only while those stay
    // unchanged.
    const ProcessCounts* counts;
    double workingSetBytes, priority;
    int processes;
};

// The pid keeps processes with the same name apart, as two series with equal labels would clash.
// Group names are the map's keys and so are unique already.
std::vector<ProcessSeries> ProcessSeriesOf(const ExpositionInput& input) {
    std::vector<ProcessSeries> series;
    if (input.perProcess) {
        for (const ExportedProcess& p : input.sample.processes)
            series.push_back({Label("pid", std::to_string(p.pid)) + "," + Label("name", p.name),
                              &p.counts, p.workingSetBytes, p.priority, 1});
    } else {
        // Bound by reference, so that the address of group.counts taken below is that of the map's
        // own entry and outlives the loop.
        for (const auto& [name, group] : input.groups.groups)
            series.push_back({Label("name", name), &group.counts, group.workingSetBytes,
                              group.priority, group.processes});
    }
    return series;
}

void WriteProcesses(Writer& writer, const ExpositionInput& input) {
    // Built once and then walked anew for each family, because the formats want a family's samples
    // together under its header, not grouped by process.
    const std::vector<ProcessSeries> series = ProcessSeriesOf(input);
    writer.family(processCpu, true);
    for (const ProcessSeries& s : series)
        writer.sample(s.labels, s.counts->cpuSeconds);
    writer.family(processOps, true);
    for (const ProcessSeries& s : series) {
        writer.sample(s.labels, s.counts->readOps, "op=\"read\"");
        writer.sample(s.labels, s.counts->writeOps, "op=\"write\"");
    }
    writer.family(processBytes, true);
    for (const ProcessSeries& s : series) {
        writer.sample(s.labels, s.counts->readBytes, "op=\"read\"");
        writer.sample(s.labels, s.counts->writeBytes, "op=\"write\"");
    }
    writer.family(processFaults, true);
    for (const ProcessSeries& s : series)
        writer.sample(s.labels, s.counts->pageFaults);
    // From here on the families are gauges read at the sample, so the note on what the /proc
    // source misses is left out.
    writer.family(workingSet);
    for (const ProcessSeries& s : series)
        writer.sample(s.labels, s.workingSetBytes);
    writer.family(priority);
    for (const ProcessSeries& s : series)
        writer.sample(s.labels, s.priority);
    if (!input.perProcess) {
        writer.family(processCount);
        for (const ProcessSeries& s : series)
            writer.sample(s.labels, s.processes);
    }
}

} // namespace

// Gives string literals, so the caller frees nothing. The HTTP server passes the format it had the
// body written in, which keeps header and body in step.
const char* ExpositionContentType(ExpositionFormat format) {
    return format == ExpositionFormat::OpenMetrics
               ? "application/openmetrics-text; version=1.0.0; charset=utf-8"
               : "text/plain; version=0.0.4; charset=utf-8";
}

void WriteExposition(std::string& out, const ExpositionInput& input, ExpositionFormat format) {
    Writer writer(out, format);
    const MemorySample& memory = input.sample.memory;
    writer.family(availableBytes);
    writer.sample("", memory.availableBytes);
    writer.family(cacheBytes);
    writer.sample("", memory.cacheBytes);
    writer.family(memoryFaults);
    writer.sample("", memory.pageFaults);
    writer.family(transitionFaults);
    writer.sample("", memory.transitionFaults);

    // Labels are built and escaped once for the three disk families; disks[i] belongs to
    // input.sample.disks[i], so both must keep the same order.
    std::vector<std::string> disks;
    for (const ExportedDisk& disk : input.sample.disks)
        disks.push_back(Label("disk", disk.name));
    writer.family(diskBusy);
    for (size_t i = 0; i < disks.size(); ++i)
        writer.sample(disks[i], input.sample.disks[i].busySeconds);
    writer.family(diskTransfers);
    for (size_t i = 0; i < disks.size(); ++i)
        writer.sample(disks[i], input.sample.disks[i].transfers);
    writer.family(diskBytes);
    for (size_t i = 0; i < disks.size(); ++i)
        writer.sample(disks[i], input.sample.disks[i].bytes);

    WriteProcesses(writer, input);

    writer.family(endedLost);
    writer.sample("", input.endedLost);
    writer.family(sampleCost);
    writer.sample("", input.sample.sampleCpuSeconds);
    writer.family(scrapeCount);
    // A double holds whole numbers exactly up to 2^53, far beyond a likely count of scrapes.
    writer.sample("", static_cast<double>(input.scrapes));
    writer.end();
}
