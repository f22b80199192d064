/*
 * Runs `work` in a forked child and returns the text it writes back over a pipe. It returns
 * nothing when the pipe or fork fails, when the child misses the deadline and is killed, or when
 * it exits non-zero. The parent reads until end of file or the deadline, and then reaps the child.
 */
#include "child_answer.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vsi::test {

std::optional<std::string> answer_in_child(const std::function<std::string()>& work,
                                           std::chrono::milliseconds limit) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    const std::string text = work();
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t put = ::write(pipe_ends[1], text.data() + done, text.size() - done);
      // Any failed write exits with 1, which the parent turns into nothing. _exit skips the
      // destructors and atexit handlers copied from the parent.
      if (put <= 0) ::_exit(1);
      done += static_cast<std::size_t>(put);
    }
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string text;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // A failed fork (-1) skips reading and returns nothing below.
  while (child > 0 && !ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{pipe_ends[0], POLLIN, 0};
    // A poll timeout or interruption loops back, so the wait ends only on data, end of file or the
    // deadline.
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    // A read of 0 is end of file: the child closed its write end by exiting. A read error also
    // ends the loop.
    ended = got <= 0;
  }
  ::close(pipe_ends[0]);
  if (child <= 0) return std::nullopt;
  if (!ended) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace vsi::test
