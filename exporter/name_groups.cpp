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

// Keeps in the group what one of its processes counted there, once it has ended.
void CarryEnded(NameGroup& group, const ProcessCounts& counted) {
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
        Add(seen.group->counts, Since(seen.last, before));
        return;
    }
    CarryEnded(groups.groups[ended.name], ended.counts);
}

void UpdateNameGroups(NameGroups& groups, const std::vector<ExportedProcess>& processes,
                      double seconds) {
    const uint64_t update = ++groups.updates;
    std::vector<NameGroups::Member*>& found = groups.found;
    found.clear();
    for (const ExportedProcess& process : processes) {
        auto [at, fresh] = groups.members.try_emplace(process.pid);
        NameGroups::Member& member = at->second;
        if (!fresh && member.seen != update && member.start == process.start) {
            if (member.name != process.name) {
                // exec: the old group keeps what the process counted under the old name.
                CarryEnded(*member.group, Since(member.last, member.joined));
                member.joined = member.last;
                member.name = process.name;
                member.group = &groups.groups[process.name];
            }
            member.last = NoLower(process.counts, member.last);
        } else {
            // A new process, or another one with an old one's pid: that one has ended.
            if (!fresh && member.seen != update)
                CarryEnded(*member.group, Since(member.last, member.joined));
            member = {process.start,  process.name, &groups.groups[process.name], {},
                      process.counts, update};
        }
        member.seen = update;
        found.push_back(&member);
    }
    // Those not found have ended.
    for (auto it = groups.members.begin(); it != groups.members.end();) {
        if (it->second.seen == update) {
            ++it;
            continue;
        }
        CarryEnded(*it->second.group, Since(it->second.last, it->second.joined));
        it = groups.members.erase(it);
    }

    for (auto& [name, group] : groups.groups) {
        group.counts = group.carried;
        group.workingSetBytes = 0;
        group.processes = 0;
    }
    for (size_t i = 0; i < processes.size(); ++i) {
        const ExportedProcess& process = processes[i];
        const NameGroups::Member& member = *found[i];
        NameGroup& group = *member.group;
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
