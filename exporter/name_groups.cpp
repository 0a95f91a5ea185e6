#include "exporter/name_groups.h"

#include <algorithm>

namespace {

// The fields of ProcessCounts, so that each sum is written once.
constexpr double ProcessCounts::*countFields[] = {
    &ProcessCounts::cpuSeconds, &ProcessCounts::readOps,    &ProcessCounts::writeOps,
    &ProcessCounts::readBytes,  &ProcessCounts::writeBytes, &ProcessCounts::pageFaults,
};

void Add(ProcessCounts& to, const ProcessCounts& what) {
    for (auto field : countFields)
        to.*field += what.*field;
}

// What a member has counted in its group: since it joined, and never less than before.
ProcessCounts Since(const ProcessCounts& now, const ProcessCounts& joined) {
    ProcessCounts since;
    for (auto field : countFields)
        since.*field = std::max(now.*field - joined.*field, 0.0);
    return since;
}

// Now, but no count lower than last: a figure read short once does not undo a group's count.
ProcessCounts NoLower(const ProcessCounts& now, const ProcessCounts& last) {
    ProcessCounts kept;
    for (auto field : countFields)
        kept.*field = std::max(now.*field, last.*field);
    return kept;
}

// Keeps in the name's group what one of its processes counted there, once it has ended.
void CarryEnded(NameGroups& groups, const std::string& name, const ProcessCounts& counted) {
    NameGroup& group = groups.groups[name];
    Add(group.carried, counted);
    Add(group.counts, counted);
}

} // namespace

void AddEndedProcess(NameGroups& groups, const ExportedProcess& ended) {
    const auto member = groups.members.find(ended.pid);
    if (member != groups.members.end() && member->second.start == ended.start) {
        // Carried when the next sample finds it gone, as every ended process is.
        NameGroups::Member& seen = member->second;
        const ProcessCounts before = seen.last;
        seen.last = NoLower(ended.counts, seen.last);
        NameGroup& group = groups.groups[seen.name];
        Add(group.counts, Since(seen.last, before));
        return;
    }
    CarryEnded(groups, ended.name, ended.counts);
}

void UpdateNameGroups(NameGroups& groups, const std::vector<ExportedProcess>& processes,
                      double seconds) {
    std::unordered_map<int64_t, NameGroups::Member> members;
    members.reserve(processes.size());
    for (const ExportedProcess& process : processes) {
        NameGroups::Member member{process.start, process.name, {}, process.counts};
        const auto was = groups.members.find(process.pid);
        if (was != groups.members.end() && was->second.start == process.start) {
            NameGroups::Member& old = was->second;
            member.last = NoLower(process.counts, old.last);
            member.joined = old.joined;
            if (old.name != process.name) {
                // exec: the old group keeps what the process counted under the old name.
                CarryEnded(groups, old.name, Since(old.last, old.joined));
                member.joined = old.last;
            }
            groups.members.erase(was);
        }
        members.emplace(process.pid, std::move(member));
    }
    // Those left have ended (or their pid now belongs to another process).
    for (const auto& [pid, ended] : groups.members)
        CarryEnded(groups, ended.name, Since(ended.last, ended.joined));
    groups.members = std::move(members);

    for (auto& [name, group] : groups.groups) {
        group.counts = group.carried;
        group.workingSetBytes = 0;
        group.processes = 0;
    }
    for (const ExportedProcess& process : processes) {
        const NameGroups::Member& member = groups.members.at(process.pid);
        NameGroup& group = groups.groups[process.name];
        Add(group.counts, Since(member.last, member.joined));
        group.workingSetBytes += process.workingSetBytes;
        group.priority =
            group.processes == 0 ? process.priority : std::min(group.priority, process.priority);
        ++group.processes;
    }
    for (auto it = groups.groups.begin(); it != groups.groups.end();) {
        NameGroup& group = it->second;
        group.idleSeconds = group.processes ? 0 : group.idleSeconds + seconds;
        it = group.idleSeconds > groupLinger ? groups.groups.erase(it) : std::next(it);
    }
}
