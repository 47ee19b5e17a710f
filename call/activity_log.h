// The activity log file: one record appended per call, CR LF line ends.
#pragma once

#include <filesystem>
#include <string>

#include "platform/os/file_system.h"

// Appends the record and returns the file's size after it, or -1 with the
// reason in *error when the file could not be written. Creates the file's
// folder when it is missing; only a regular file is written.
long long AppendLogRecord(FileSystem& files, const std::filesystem::path& file,
                          const std::string& stamp, const char* message, const char* second,
                          std::string* error);
