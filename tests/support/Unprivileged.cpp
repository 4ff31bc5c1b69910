/*
 * Runs a function in a forked child and returns, through a pipe, the text it produced. A child
 * running as root first gives up its groups, group and user. The child's exit code tells the
 * parent which error to raise.
 */
#include "support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr uid_t kNobody = 65534;
// Exit codes the parent tells apart from success and from each other.
constexpr int kCannotDropPrivileges = 97;
constexpr int kBodyThrew = 98;

bool dropPrivileges() {
  // A process that is not root has nothing to give up.
  if (geteuid() != 0) return true;
  // Groups and the group id are dropped while still root; once the user id has changed they could
  // no longer be changed.
  return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
         setresuid(kNobody, kNobody, kNobody) == 0;
}

void writeAll(int descriptor, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = write(descriptor, text.data() + written, text.size() - written);
    // A failed write ends the loop quietly, and the parent gets the output cut short.
    if (count <= 0) return;
    written += static_cast<std::size_t>(count);
  }
}

}  // namespace

std::string runUnprivileged(const std::function<std::string()>& body) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(pipeEnds[0]);
    // SIGALRM's default action ends the child, which the parent then sees as not exited normally.
    alarm(60);
    int code = 0;
    if (!dropPrivileges()) {
      code = kCannotDropPrivileges;
    } else {
      try {
        // Output is written only when body returns; a throw writes nothing and sets its own code.
        writeAll(pipeEnds[1], body());
      } catch (...) {
        code = kBodyThrew;
      }
    }
    _exit(code);  // no exit handlers: they belong to the parent
  }
  // Closing the parent's write end lets read return 0 once the child has exited.
  close(pipeEnds[1]);
  std::string output;
  char buffer[4096];
  ssize_t count = 0;
  // The pipe is drained before waiting, so a child whose output fills the pipe is not left
  // blocked.
  while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
    output.append(buffer, static_cast<std::size_t>(count));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) throw std::runtime_error("the unprivileged child was killed");
  if (WEXITSTATUS(status) == kCannotDropPrivileges) throw std::runtime_error("cannot become nobody");
  // Any other nonzero code, kBodyThrew included, ends up here.
  if (WEXITSTATUS(status) != 0) throw std::runtime_error("the unprivileged child failed");
  return output;
}
