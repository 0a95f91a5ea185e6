// Processes for the registry's tests: started, paused with their figures still, and ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <vector>

#include "platform/registry/process_table.h"

using platform::registry::ProcessRead;

const ProcessRead* Find(const std::vector<ProcessRead>& processes, pid_t pid);
// Writes a gigabyte to /dev/null: the process's written bytes, at no cost.
void WriteGigabyte();
// Polls for a condition with a generous deadline.
bool Eventually(const std::function<bool()>& condition);
// The state letter of a process's stat, or 0.
char State(pid_t pid);
// Spins until this process has used the given CPU time.
void Burn(std::chrono::milliseconds time);
// Starts a process that runs body, tells it is ready, and pauses until it is killed; at pid
// when one is given (clone3 with set_tid, for root). Returns the pid, or -1.
pid_t Start(const std::function<void()>& body, pid_t at = 0);
void End(pid_t pid);
