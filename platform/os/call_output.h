// A started program's standard output and error, copied into its output file
// by a thread of its own as they come, so the clock never waits on a pipe and
// the file is whole up to the moment the program is looked at. The file is
// made (0600, never over anything there) at the first byte; past kOutputCap
// bytes the rest is only counted, and the count is written at its end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

inline constexpr size_t kOutputCap = size_t{1} << 20;
// How much of standard error is kept in memory for the failure's notice.
inline constexpr size_t kErrorTailKept = 4096;

// Two pipes: the program's standard output and its standard error.
struct OutputPipes {
  int outRead = -1, outWrite = -1, errRead = -1, errWrite = -1;
  OutputPipes() = default;
  OutputPipes(OutputPipes&& o) noexcept;
  OutputPipes& operator=(OutputPipes&& o) noexcept;
  ~OutputPipes();
  void Close();
};

// Both pipes, close-on-exec; all -1 when they cannot be made.
OutputPipes OpenOutputPipes();

class OutputCopy {
 public:
  // The end of standard error once both pipes are closed, or what came within wait.
  std::string WaitErrorTail(std::chrono::milliseconds wait);

 private:
  friend void CopyUntilClosed(std::shared_ptr<OutputCopy> copy, OutputPipes pipes,
                              const std::filesystem::path& file);
  std::mutex lock_;
  std::condition_variable doneChanged_;
  bool done_ = false;
  std::string errorTail_;
};

// Closes our copies of the write ends; when the program started, copies what
// comes through the read ends into file. Null when it did not start or no
// thread could be made (the read ends are then closed).
std::shared_ptr<OutputCopy> CopyOutput(OutputPipes pipes, const std::filesystem::path& file,
                                       bool started);

// The line written at the end of a file cut at kOutputCap.
std::string DroppedLine(unsigned long long dropped);
