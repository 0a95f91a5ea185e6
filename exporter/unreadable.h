// What the exporter cannot see of the processes, told once at start: the IO counts of a
// process whose /proc/PID/io this user may not read are 0 in every sample.
#pragma once

#include <string>
#include <vector>

#include "exporter/sample.h"

// One line naming how many processes cannot be read fully, why, and some of them; empty when
// every process can.
std::string UnreadableProcesses(const std::vector<ExportedProcess>& processes);
