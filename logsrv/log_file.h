// The server's log file: one line per event, each with its local time.
#pragma once

#include <cstdio>
#include <string>

// $XDG_STATE_HOME/quorvan/htlog.log, else ~/.local/state/quorvan/htlog.log; empty when
// neither XDG_STATE_HOME (absolute) nor HOME is set.
std::string logFilePath();

class LogFile {
  public:
    // Opens for appending, creating the folders (mode 0700) and the file (mode 0600) as needed,
    // since fatal messages are nobody else's business. False with errno on failure.
    bool open(const std::string& path);
    ~LogFile();
    // Writes "YYYY-MM-DD HH:MM:SS.mmm LINE" and flushes it, so that a record is on disk once it
    // was taken. False when the write failed.
    bool append(const std::string& line);

  private:
    std::FILE* file = nullptr;
};
