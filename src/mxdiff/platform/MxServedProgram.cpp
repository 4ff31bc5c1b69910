#include "mxdiff/platform/MxServedProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELFileDescriptor.h"
#include "mxdiff/platform/KELStopRequest.h"
#include "mxdiff/platform/MxApartSpawn.h"
#include "mxdiff/platform/MxBoundedPipeReader.h"
#include "mxdiff/platform/MxChildProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

/// Bounds each wait, so that a program that ended while processes it started
/// hold its descriptors open is seen to have ended.
const milliseconds kLongestPause(50);

/// `descriptor` moved above the standard descriptors (which the spawn
/// replaces in the child), closed on exec; -1 when that fails.
KELFileDescriptor aboveStandard(KELFileDescriptor descriptor) {
  if (descriptor.get() > STDERR_FILENO) return descriptor;
  return KELFileDescriptor(fcntl(descriptor.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
}

KELProcessEnd couldNotStart(int error) {
  KELProcessEnd end;
  end.kind = KELProcessEnd::Kind::CouldNotStart;
  end.code = error;
  return end;
}

}  // namespace

/// One started program: its process, the parent's end of the socket that is
/// its standard input and output, and its standard error.
class MxServedProgram::Running {
 public:
  Running(pid_t process, KELFileDescriptor socket, MxBoundedPipeReader errorOutput)
      : m_process(process),
        m_owner(getpid()),
        m_socket(std::move(socket)),
        m_errorOutput(std::move(errorOutput)) {}

  /// Kills the process group and reaps the program, unless it belongs to
  /// another process (this one was forked after it started): that one's
  /// copy is left alone, and only this process's descriptors close.
  ~Running() {
    m_socket.reset();
    if (m_owner == getpid()) killAndReap();
  }

  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  bool ownedHere() const { return m_owner == getpid(); }
  pid_t process() const { return m_process; }

  /// Whether it can take a request: it runs, and wrote nothing since its last answer.
  bool inStep() {
    int error = 0;
    if (!m_received.empty() || MxChildProcess::hasEnded(m_process, error) || error != 0) return false;
    pollfd watched = {m_socket.get(), POLLIN, 0};
    return poll(&watched, 1, 0) == 0;
  }

  /// Sends the whole request by `deadline`; false when it cannot.
  bool send(const std::string& line, Clock::time_point deadline) {
    for (std::size_t sent = 0; sent < line.size();) {
      const ssize_t count =
          ::send(m_socket.get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (count > 0) {
        sent += static_cast<std::size_t>(count);
        continue;
      }
      if (count < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (Clock::now() >= deadline || KELStopRequest::signal() != 0) return false;
      pollfd watched = {m_socket.get(), POLLOUT, 0};
      poll(&watched, 1, static_cast<int>(kLongestPause.count()));
    }
    return true;
  }

  /// Waits by `deadline` for a line of answer, reading its standard error meanwhile.
  Exchange awaitAnswer(Clock::time_point deadline, std::size_t answerLimit) {
    Exchange exchange;
    int waitError = 0;
    while (true) {
      const std::size_t lineEnd = m_received.find('\n');
      if (lineEnd != std::string::npos) {
        exchange.outcome = Exchange::Outcome::Answered;
        exchange.answer = m_received.substr(0, lineEnd);
        m_received.erase(0, lineEnd + 1);
        break;
      }
      if (m_received.size() > answerLimit) {
        exchange.outcome = Exchange::Outcome::AnswerTooLong;
        break;
      }
      const bool stopRequested = KELStopRequest::signal() != 0;
      if (Clock::now() >= deadline || stopRequested) {
        exchange.end.kind = stopRequested ? KELProcessEnd::Kind::Stopped : KELProcessEnd::Kind::TimedOut;
        break;
      }
      if (m_socketEnded || MxChildProcess::hasEnded(m_process, waitError) || waitError != 0) {
        if (!m_socketEnded && waitError == 0) readAnswer();  // what it wrote before it ended
        if (m_received.find('\n') != std::string::npos) continue;
        exchange.end = awaitEnd(deadline, waitError);
        break;
      }
      waitForOutput(std::min(kLongestPause, std::chrono::ceil<milliseconds>(deadline - Clock::now())));
    }
    m_errorOutput.readAvailable();
    exchange.end.errorOutput = std::move(m_errorOutput.kept());
    m_errorOutput.kept().clear();
    return exchange;
  }

  /// Drops what it wrote on standard error between exchanges.
  void forgetErrorOutput() {
    m_errorOutput.readAvailable();
    m_errorOutput.kept().clear();
  }

 private:
  void waitForOutput(milliseconds timeout) {
    pollfd watched[] = {{m_socket.get(), POLLIN, 0},
                        {m_errorOutput.descriptor(), POLLIN, 0},
                        {KELStopRequest::descriptor(), POLLIN, 0}};
    if (poll(watched, 3, static_cast<int>(std::max(timeout, milliseconds(0)).count())) <= 0) return;
    if (watched[0].revents != 0) readAnswer();
    if (watched[1].revents != 0) m_errorOutput.readAvailable();
  }

  void readAnswer() {
    char buffer[16384];
    while (true) {
      const ssize_t count = recv(m_socket.get(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && errno == EAGAIN) return;
      if (count <= 0) {
        m_socketEnded = true;
        return;
      }
      m_received.append(buffer, static_cast<std::size_t>(count));
    }
  }

  /// The program closed its output or ended without answering: how it ended,
  /// waiting for that at most until `deadline`. Reaps it.
  KELProcessEnd awaitEnd(Clock::time_point deadline, int waitError) {
    KELProcessEnd end;
    while (waitError == 0 && !MxChildProcess::hasEnded(m_process, waitError)) {
      if (Clock::now() >= deadline || KELStopRequest::signal() != 0) {
        end.kind =
            KELStopRequest::signal() != 0 ? KELProcessEnd::Kind::Stopped : KELProcessEnd::Kind::TimedOut;
        return end;
      }
      m_errorOutput.waitAndRead(kLongestPause);
    }
    if (waitError != 0) {
      end.kind = KELProcessEnd::Kind::Unobserved;
      end.code = waitError;
      return end;
    }
    return KELProcessEnd::ofWaitStatus(killAndReap());
  }

  /// Kills what is left of its process group and reaps it; its wait status, -1 when there is none.
  int killAndReap() {
    if (m_process == 0) return -1;
    killpg(m_process, SIGKILL);
    const int status = MxChildProcess::reap(m_process);
    m_process = 0;
    return status;
  }

  pid_t m_process;
  pid_t m_owner;
  KELFileDescriptor m_socket;
  MxBoundedPipeReader m_errorOutput;
  std::string m_received;
  bool m_socketEnded = false;
};

MxServedProgram::MxServedProgram(std::vector<std::string> arguments, std::size_t errorOutputLimit,
                                 std::size_t answerLimit)
    : m_arguments(std::move(arguments)), m_errorOutputLimit(errorOutputLimit), m_answerLimit(answerLimit) {
  KEL_ASSERT(!m_arguments.empty());
}

MxServedProgram::~MxServedProgram() = default;

KELProcessEnd MxServedProgram::start() {
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return couldNotStart(errno);
  KELFileDescriptor ours(sockets[0]);
  KELFileDescriptor theirs(sockets[1]);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return couldNotStart(errno);
  KELFileDescriptor errorRead(pipeEnds[0]);
  KELFileDescriptor errorWrite(pipeEnds[1]);
  theirs = aboveStandard(std::move(theirs));
  errorWrite = aboveStandard(std::move(errorWrite));
  if (theirs.get() < 0 || errorWrite.get() < 0 || fcntl(errorRead.get(), F_SETFL, O_NONBLOCK) != 0)
    return couldNotStart(errno);
  pid_t child = 0;
  if (const int error = MxApartSpawn::spawn(child, m_arguments, theirs.get(), theirs.get(), errorWrite.get()))
    return couldNotStart(error);
  m_running = std::make_unique<Running>(child, std::move(ours),
                                        MxBoundedPipeReader(std::move(errorRead), m_errorOutputLimit));
  return KELProcessEnd{KELProcessEnd::Kind::Exited, 0, std::string()};
}

void MxServedProgram::stop() { m_running.reset(); }

pid_t MxServedProgram::processId() const {
  return m_running && m_running->ownedHere() ? m_running->process() : 0;
}

MxServedProgram::Exchange MxServedProgram::exchange(const std::string& request, milliseconds timeLimit) {
  const Clock::time_point deadline = Clock::now() + timeLimit;
  if (m_running && !(m_running->ownedHere() && m_running->inStep())) m_running.reset();
  if (!m_running) {
    Exchange notStarted;
    notStarted.end = start();
    if (!m_running) return notStarted;
  }
  m_running->forgetErrorOutput();
  Exchange exchange;
  if (m_running->send(request + "\n", deadline)) {
    exchange = m_running->awaitAnswer(deadline, m_answerLimit);
  } else {
    // It ended or stopped reading: how it ended tells why.
    exchange = m_running->awaitAnswer(deadline, 0);
  }
  if (exchange.outcome != Exchange::Outcome::Answered) m_running.reset();
  return exchange;
}
