/*
 * Writes a sample as text records, one line per counter value, either CSV or JSON. WriteRecords
 * walks memory, then disks, then processes, and hands each value to a RecordWriter, which holds
 * the output string, the format and one time text shared by all lines of the sample. Text is only
 * appended to the caller's string; the CSV header is a separate call, so that it can be written
 * once ahead of many samples.
 */
#include "exporter/records.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "exporter/escape.h"
#include "exporter/number_text.h"
#include "perf/counter_table.h"

namespace {

// Borrows its texts: the names must outlive the put call that reads them.
struct Record {
    const char* object;
    std::string_view instance;
    int64_t pid; // 0: none
    int entry;   // the counter in the catalogue
    const char* unit;
    double value;
};

class RecordWriter {
  public:
    RecordWriter(std::string& out, RecordFormat format, std::string time)
        : out_(out), format_(format), time_(std::move(time)) {}

    // The instance and counter names go through escaping; object and unit are written as they
    // stand, so they must stay plain words without commas, quotes or backslashes.
    void put(const Record& r) {
        if (format_ == RecordFormat::Csv) {
            out_ += time_;
            out_ += ',';
            out_ += r.object;
            out_ += ',';
            AppendCsvField(out_, r.instance);
            out_ += ',';
            // Without a pid the field is left empty but its commas stay, keeping seven columns in
            // the line.
            if (r.pid) out_ += std::to_string(r.pid);
            out_ += ',';
            AppendCsvField(out_, CounterTable.names[r.entry]);
            out_ += ',';
            out_ += r.unit;
            out_ += ',';
            AppendNumber(out_, r.value);
        } else {
            out_ += "{\"time\":\"";
            out_ += time_;
            out_ += "\",\"object\":\"";
            out_ += r.object;
            out_ += "\",\"instance\":";
            // Tests the pointer, not the length: a default-made view means no instance and gives
            // null, while an empty name still gives a string.
            if (r.instance.data())
                AppendJsonString(out_, r.instance);
            else
                out_ += "null";
            out_ += ",\"pid\":";
            out_ += r.pid ? std::to_string(r.pid) : "null";
            out_ += ",\"counter\":";
            AppendJsonString(out_, CounterTable.names[r.entry]);
            out_ += ",\"unit\":\"";
            out_ += r.unit;
            out_ += "\",\"value\":";
            AppendNumber(out_, r.value);
            out_ += '}';
        }
        out_ += '\n';
    }

  private:
    std::string& out_;
    RecordFormat format_;
    std::string time_;
};

} // namespace

// The column order must match the order in which put appends the CSV fields.
void WriteCsvHeader(std::string& out) {
    out += "time,object,instance,pid,counter,unit,value\n";
}

std::string Rfc3339(const SYSTEMTIME& utc) {
    tm fields{};
    // tm counts years from 1900 and months from 0: December 2026 is stored as 126 and 11.
    fields.tm_year = utc.wYear - 1900;
    fields.tm_mon = utc.wMonth - 1;
    fields.tm_mday = utc.wDay;
    fields.tm_hour = utc.wHour;
    fields.tm_min = utc.wMinute;
    fields.tm_sec = utc.wSecond;
    // timegm reads the fields as UTC, where mktime would take them as local time and shift the
    // result.
    const time_t when = timegm(&fields);
    tm local{};
    localtime_r(&when, &local);
    const int offset = static_cast<int>(local.tm_gmtoff / 60); // minutes east of UTC
    char text[64];
    // The sign is written apart from the hours, which would lose it for offsets under an hour: -30
    // minutes gives '-', 00 and 30, and -210 gives -03:30. Milliseconds come from utc, since
    // time_t holds whole seconds.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, utc.wMilliseconds, offset < 0 ? '-' : '+',
                  std::abs(offset) / 60, std::abs(offset) % 60);
    return text;
}

void WriteRecords(std::string& out, const ExportedSample& sample, RecordFormat format) {
    RecordWriter writer(out, format, Rfc3339(sample.time));
    const MemorySample& m = sample.memory;
    const std::string_view none;
    writer.put({"Memory", none, 0, ceAvailableBytes, "bytes", m.availableBytes});
    writer.put({"Memory", none, 0, ceCacheBytes, "bytes", m.cacheBytes});
    writer.put({"Memory", none, 0, ceMemoryPageFaults, "count", m.pageFaults});
    writer.put({"Memory", none, 0, ceTransitionFaults, "count", m.transitionFaults});
    for (const ExportedDisk& d : sample.disks) {
        writer.put({"LogicalDisk", d.name, 0, ceDiskTime, "seconds", d.busySeconds});
        writer.put({"LogicalDisk", d.name, 0, ceDiskTransfers, "count", d.transfers});
        writer.put({"LogicalDisk", d.name, 0, ceDiskBytes, "bytes", d.bytes});
    }
    for (const ExportedProcess& p : sample.processes) {
        const ProcessCounts& c = p.counts;
        writer.put({"Process", p.name, p.pid, ceProcessorTime, "seconds", c.cpuSeconds});
        writer.put({"Process", p.name, p.pid, ceFileReadOps, "count", c.readOps});
        writer.put({"Process", p.name, p.pid, ceFileWriteOps, "count", c.writeOps});
        writer.put({"Process", p.name, p.pid, ceFileReadBytes, "bytes", c.readBytes});
        writer.put({"Process", p.name, p.pid, ceFileWriteBytes, "bytes", c.writeBytes});
        writer.put({"Process", p.name, p.pid, ceProcessPageFaults, "count", c.pageFaults});
        writer.put({"Process", p.name, p.pid, ceWorkingSet, "bytes", p.workingSetBytes});
        writer.put({"Process", p.name, p.pid, cePriorityBase, "priority", p.priority});
    }
}
