/*
 * Drains a started program's two output pipes on a detached thread, into a capped file and a short
 * in-memory tail of standard error. OpenOutputPipes makes the pipes; CopyOutput closes our write
 * ends and moves the read ends into the thread running CopyUntilClosed. The thread and the caller
 * share one OutputCopy through a shared_ptr, so either may let go first, and its lock guards the
 * tail and the done flag that WaitErrorTail waits for.
 */
#include "platform/os/call_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// The -1 makes a second close do nothing, so Close and the destructor may both run.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

OutputPipes::OutputPipes(OutputPipes&& o) noexcept {
  *this = std::move(o);
}

OutputPipes& OutputPipes::operator=(OutputPipes&& o) noexcept {
  if (this != &o) {
    // With our own descriptors closed and set to -1, the swaps leave o holding only -1 and its
    // destructor closes nothing.
    Close();
    std::swap(outRead, o.outRead);
    std::swap(outWrite, o.outWrite);
    std::swap(errRead, o.errRead);
    std::swap(errWrite, o.errWrite);
  }
  return *this;
}

OutputPipes::~OutputPipes() {
  Close();
}

void OutputPipes::Close() {
  CloseFd(outRead);
  CloseFd(outWrite);
  CloseFd(errRead);
  CloseFd(errWrite);
}

OutputPipes OpenOutputPipes() {
  OutputPipes p;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return p;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return p;
  }
  p.outRead = out[0];
  p.outWrite = out[1];
  p.errRead = err[0];
  p.errWrite = err[1];
  return p;
}

std::string DroppedLine(unsigned long long dropped) {
  return "\n[Tolvarek kept the first 1 MiB of this call's output; " + std::to_string(dropped) +
         " bytes more were dropped]\n";
}

std::string OutputCopy::WaitErrorTail(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> hold(lock_);
  // The flag is tested under the lock, also before the first sleep, so a copy already finished
  // returns at once.
  doneChanged_.wait_for(hold, wait, [this] { return done_; });
  return errorTail_;
}

void CopyUntilClosed(std::shared_ptr<OutputCopy> copy, OutputPipes pipes,
                     const std::filesystem::path& file) {
  int fd = -1;
  // Stops further tries after a failed open or write. The loop keeps reading all the same, since a
  // full pipe would block the program.
  bool fileFailed = false;
  size_t written = 0;
  unsigned long long dropped = 0;
  char buffer[65536];
  // poll skips a negative descriptor, so setting fd to -1 retires one pipe while the other goes
  // on.
  pollfd fds[2] = {{pipes.outRead, POLLIN, 0}, {pipes.errRead, POLLIN, 0}};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (pollfd& p : fds) {
      // A hang-up counts as readable too: the read then fetches what is left, or returns 0 at the
      // end.
      if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        p.fd = -1;  // closed by pipes' destructor
        continue;
      }
      auto size = static_cast<size_t>(n);
      if (&p == &fds[1]) {
        std::lock_guard<std::mutex> hold(copy->lock_);
        copy->errorTail_.append(buffer, size);
        // Drops the oldest bytes: a tail of 4000 and 200 new ones make 4200, so the first 104 go.
        if (copy->errorTail_.size() > kErrorTailKept)
          copy->errorTail_.erase(0, copy->errorTail_.size() - kErrorTailKept);
      }
      if (fd < 0 && !fileFailed) {
        // O_EXCL and O_NOFOLLOW: never written through a link or over a file there.
        fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        fileFailed = fd < 0;
      }
      // The read that crosses the cap is split: with 1048000 written and 1000 read, 576 are kept
      // and 424 counted as dropped.
      size_t kept = written < kOutputCap ? std::min(size, kOutputCap - written) : 0;
      if (fd >= 0 && kept > 0 && !WriteAll(fd, buffer, kept)) {
        CloseFd(fd);
        fileFailed = true;
      }
      written += kept;
      dropped += size - kept;
    }
  }
  if (fd >= 0) {
    if (dropped > 0) {
      std::string line = DroppedLine(dropped);
      WriteAll(fd, line.data(), line.size());
    }
    ::close(fd);
  }
  // Set under the lock, so a waiter cannot miss the change between its test and its sleep.
  std::lock_guard<std::mutex> hold(copy->lock_);
  copy->done_ = true;
  copy->doneChanged_.notify_all();
}

std::shared_ptr<OutputCopy> CopyOutput(OutputPipes pipes, const std::filesystem::path& file,
                                       bool started) {
  // Ours closed, the pipes end when the program and what it started close theirs.
  CloseFd(pipes.outWrite);
  CloseFd(pipes.errWrite);
  // Returning destroys pipes, which closes the read ends.
  if (!started) return nullptr;
  auto copy = std::make_shared<OutputCopy>();
  try {
    std::thread(CopyUntilClosed, copy, std::move(pipes), file).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  return copy;
}
