// The processes summed by command name, so that the series stay bounded while processes come
// and go. A group's counters never go backwards: when one of its processes ends, what it had
// counted stays in the group, as _Total keeps what ended processes counted.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "exporter/sample.h"

struct NameGroup {
    ProcessCounts counts;  // the live processes' and the ended ones' together
    ProcessCounts carried; // what the ended processes had counted
    double workingSetBytes = 0;
    double priority = 0; // its most urgent process's: the lowest number
    int processes = 0;
    double idleSeconds = 0; // how long the group has had no process
};

struct NameGroups {
    std::map<std::string, NameGroup> groups; // ordered, so that every exposition lists alike
    // The processes of the last sample, by pid, with their start and what they had counted
    // when they joined their group (not 0 when exec gave a process a new name).
    struct Member {
        double start;
        std::string name;
        NameGroup* group; // the group of name: it has this process, so it stays
        ProcessCounts joined;
        ProcessCounts last;
        uint64_t seen; // the update that last found it
    };
    std::unordered_map<int64_t, Member> members;
    uint64_t updates = 0;
    std::vector<Member*> found; // room for each update's members, in the order of its processes
};

// How long a group without processes is kept (its counts with it), so that a name whose
// processes come and go keeps counting on.
constexpr double groupLinger = 300;

// Brings the groups to a new sample, seconds after the last one: processes not seen again
// have ended, and a process whose name changed moves to its new group from its counts now.
void UpdateNameGroups(NameGroups& groups, const std::vector<ExportedProcess>& processes,
                      double seconds);

// A process that has ended, with its final figures, told by a source that sees processes
// end (a sample only sees them gone). One seen in the last sample ends with these figures in
// place of the last sampled ones; one never sampled (it started and ended between two) adds
// them to its name's group at once.
void AddEndedProcess(NameGroups& groups, const ExportedProcess& ended);
