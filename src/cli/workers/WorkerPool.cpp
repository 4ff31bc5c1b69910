#include "cli/workers/WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "mxdiff/platform/KELStopRequest.h"
#include "mxdiff/platform/MxChildProcess.h"

namespace mxcli {
namespace {

/// While every worker still holds this many tests (only small tests are held
/// so many), this process naps before it waits for results: several results
/// then arrive per wake-up, instead of one wake-up per result taking a
/// processor from a worker.
constexpr std::size_t kTestsHeldForNap = WorkerPace::kMost / 2;
constexpr auto kNap = std::chrono::milliseconds(1);

/// Exit status of a worker that failed itself (lost its socket, or met an
/// error the engines do not raise).
constexpr int kWorkerFailed = 70;

/// How long a stopped run gives its workers to end by themselves.
constexpr auto kStopGrace = std::chrono::seconds(2);
constexpr auto kReapInterval = std::chrono::milliseconds(10);

using TestIndex = std::uint64_t;

/// Why a worker process could not be started, from the error number of the step that failed.
std::string startFailure(int error) {
  rlimit limit{};
  if (error == EMFILE && getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    return "too many open files (limit " + std::to_string(limit.rlim_cur) + ")";
  return std::strerror(error);
}

/// Descriptors held while a worker process is forked, which it closes first
/// thing: it needs them free for its own stop-request pipe and for the files
/// it compares. Taken in this process, they make a limit on descriptors show
/// here, with its reason, instead of as a worker that cannot start.
class DescriptorReserve {
 public:
  /// 0 when the descriptors are held, otherwise the error number.
  int take() {
    for (std::size_t pair = 0; pair < m_descriptors.size(); pair += 2) {
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) != 0) return errno;
      m_descriptors[pair] = KELFileDescriptor(ends[0]);
      m_descriptors[pair + 1] = KELFileDescriptor(ends[1]);
    }
    return 0;
  }
  void release() {
    for (KELFileDescriptor& descriptor : m_descriptors) descriptor.reset();
  }

 private:
  std::array<KELFileDescriptor, 4> m_descriptors;
};

bool sendAll(int socket, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

/// Reads exactly `size` bytes; false at the end of the stream or on an error.
bool receiveAll(int socket, char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t received = recv(socket, bytes, size, 0);
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0) return false;
    bytes += received;
    size -= static_cast<std::size_t>(received);
  }
  return true;
}

/// The exit status of a worker asked to stop: 128 + the signal, as a shell gives; 0 while none was.
int stopStatus() {
  const int signal = KELStopRequest::signal();
  return signal == 0 ? 0 : 128 + signal;
}

/// The life of a worker process: verifies each test it is sent with every
/// format, sending the results of each format as soon as it has them, until
/// the command's process closes the socket or asks it to stop.
[[noreturn]] void serveTests(SuiteRun& run, const std::vector<std::string>& tests, int socket) {
  int status = 0;
  try {
    TestIndex test = 0;
    while (status == 0 && receiveAll(socket, reinterpret_cast<char*>(&test), sizeof test)) {
      if (test >= tests.size()) status = kWorkerFailed;
      for (std::size_t format = 0; status == 0 && format < run.formatCount(); ++format) {
        status = stopStatus();
        if (status != 0) break;
        const auto started = std::chrono::system_clock::now();
        const WorkerMessage message{static_cast<std::size_t>(test), format,
                                    run.verifyWithFormat(tests[test], format), started};
        const std::string bytes = message.encode();
        if (!sendAll(socket, bytes.data(), bytes.size())) status = kWorkerFailed;
      }
    }
    if (status == 0) status = stopStatus();
  } catch (...) {
    status = kWorkerFailed;
  }
  // No destructors, exit handlers or stream flushes: all of that belongs to
  // the command's process, of which this one is a copy.
  _exit(status);
}

/// Sets up a new worker process: its own stop requests (which must not wake
/// the command's process), and a SIGTERM when the command's process dies.
/// False when it cannot.
bool prepareWorker(pid_t commandProcess) {
  try {
    KELStopRequest::prepare();
  } catch (...) {
    return false;
  }
  return prctl(PR_SET_PDEATHSIG, SIGTERM) == 0 && getppid() == commandProcess;
}

/// Waits for the worker `pid` to end and says how it did, as in "the worker
/// process ... was killed by signal 6 (Aborted)".
std::string howWorkerEnded(pid_t pid) {
  const int status = MxChildProcess::reap(pid);
  if (status != -1 && WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "was killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  }
  if (status != -1 && WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  return "ended unexpectedly";
}

}  // namespace

WorkerPool::WorkerPool(SuiteRun& run, const std::vector<std::string>& tests) : m_run(run), m_tests(tests) {}

WorkerPool::~WorkerPool() {
  // Idle workers end when their socket closes; one still verifying is not waited for.
  for (Worker& worker : m_workers) {
    worker.socket.reset();
    if (!worker.held.empty()) kill(worker.pid, SIGKILL);
  }
  for (Worker& worker : m_workers) howWorkerEnded(worker.pid);
}

void WorkerPool::verifyAll(std::size_t workers, const WaitHandler& waiting, const OutcomeHandler& finished,
                           const NotReachedHandler& notReached, const ShortageHandler& shortage) {
  // A test's outcome is complete when each format's results came back: with none, it never would be.
  if (m_run.formatCount() == 0) throw std::invalid_argument("a worker pool needs a format to verify");
  m_wanted = workers;
  m_shortage = shortage;
  for (std::size_t test = 0; test < m_tests.size(); ++test) m_pending.push_back(test);
  while (m_workers.size() < workers && KELStopRequest::signal() == 0 && startWorker()) {
  }
  if (m_workers.size() < workers && KELStopRequest::signal() == 0) tellShortage();
  for (Worker& worker : m_workers) deal(worker);

  std::size_t next = 0;
  bool goOn = true;
  if (!m_tests.empty()) waiting(next);
  while (next < m_tests.size() && goOn && KELStopRequest::signal() == 0) {
    if (!m_arrived.empty() && m_arrived.begin()->first == next) {
      const TestOutcome outcome = std::move(m_arrived.begin()->second);
      m_arrived.erase(m_arrived.begin());
      goOn = finished(outcome);
      if (++next < m_tests.size() && goOn) waiting(next);
    } else if (m_workers.empty()) {
      verifyHere();
    } else {
      waitForResults();
    }
  }
  if (next == m_tests.size()) return;

  // Stopped: what came back is handed on, in order, with the gaps between.
  endWorkers();
  for (; next < m_tests.size(); ++next) {
    const auto arrived = m_arrived.find(next);
    if (arrived == m_arrived.end()) {
      notReached(next);
    } else {
      finished(arrived->second);
    }
  }
  m_arrived.clear();
  m_pending.clear();
}

bool WorkerPool::startWorker() {
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    m_startError = startFailure(errno);
    return false;
  }
  KELFileDescriptor commandEnd(sockets[0]);
  KELFileDescriptor workerEnd(sockets[1]);
  DescriptorReserve reserve;
  if (const int error = reserve.take()) {
    m_startError = startFailure(error);
    return false;
  }
  // Until the worker has its own stop requests, a stop signal waits.
  sigset_t stopSignals;
  sigset_t previousMask;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigprocmask(SIG_BLOCK, &stopSignals, &previousMask);
  const pid_t commandProcess = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    reserve.release();
    if (!prepareWorker(commandProcess)) _exit(kWorkerFailed);
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    // A worker keeps no end of another worker's socket, or that worker would
    // never see its socket close.
    for (Worker& other : m_workers) other.socket.reset();
    commandEnd.reset();
    serveTests(m_run, m_tests, workerEnd.get());
  }
  const int forkError = errno;
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  if (pid < 0) {
    m_startError = startFailure(forkError);
    return false;
  }
  workerEnd.reset();
  Worker worker;
  worker.pid = pid;
  worker.socket = std::move(commandEnd);
  m_workers.push_back(std::move(worker));
  return true;
}

void WorkerPool::deal(Worker& worker) {
  while (worker.held.size() < worker.pace.testsToHold() && !m_pending.empty()) {
    const TestIndex test = m_pending.front();
    // A worker that cannot be sent to has ended; its socket tells so next.
    if (!sendAll(worker.socket.get(), reinterpret_cast<const char*>(&test), sizeof test)) return;
    m_pending.pop_front();
    worker.held.push_back(static_cast<std::size_t>(test));
  }
}

void WorkerPool::waitForResults() {
  const bool everyWorkerBusy = std::all_of(m_workers.begin(), m_workers.end(), [](const Worker& worker) {
    return worker.held.size() >= kTestsHeldForNap;
  });
  if (everyWorkerBusy) std::this_thread::sleep_for(kNap);
  std::vector<pollfd> sockets;
  std::vector<WorkerSlot> slots;
  for (auto slot = m_workers.begin(); slot != m_workers.end(); ++slot) {
    sockets.push_back({slot->socket.get(), POLLIN, 0});
    slots.push_back(slot);
  }
  // Last, so that the indexes of the workers' sockets stay those of their slots.
  sockets.push_back({KELStopRequest::descriptor(), POLLIN, 0});
  if (poll(sockets.data(), sockets.size(), -1) < 0) {
    if (errno == EINTR) return;
    throw std::runtime_error(std::string("cannot wait for the worker processes: ") + std::strerror(errno));
  }
  if (KELStopRequest::signal() != 0) return;
  // Each slot is received from at most once; retiring it erases only that one.
  for (std::size_t index = 0; index < slots.size(); ++index) {
    if (sockets[index].revents != 0) receive(slots[index]);
  }
}

void WorkerPool::receive(WorkerSlot worker) {
  char bytes[64 * 1024];
  const ssize_t received = recv(worker->socket.get(), bytes, sizeof bytes, 0);
  if (received < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (received <= 0) {
    retire(worker, howWorkerEnded(worker->pid));
    return;
  }
  worker->reader.append(bytes, static_cast<std::size_t>(received));
  try {
    while (std::optional<WorkerMessage> message = worker->reader.next()) accept(*worker, std::move(*message));
  } catch (const std::runtime_error&) {
    kill(worker->pid, SIGKILL);
    howWorkerEnded(worker->pid);
    retire(worker, "sent results that could not be read");
  }
}

void WorkerPool::accept(Worker& worker, WorkerMessage message) {
  if (worker.held.empty() || message.test != worker.held.front() || message.format != worker.formatsDone)
    throw std::runtime_error("results of a test the worker process was not verifying");
  if (worker.formatsDone == 0) worker.current.started = message.started;
  for (ResultRecord& result : message.results) worker.current.results.push_back(std::move(result));
  if (++worker.formatsDone < m_run.formatCount()) return;

  const std::size_t test = worker.held.front();
  worker.current.test = m_tests[test];
  m_arrived.emplace(test, std::move(worker.current));
  worker.current = TestOutcome();
  worker.formatsDone = 0;
  worker.held.pop_front();
  worker.pace.testFinished(WorkerPace::Clock::now());
  deal(worker);
}

void WorkerPool::retire(WorkerSlot worker, const std::string& howItEnded) {
  if (!worker->held.empty()) {
    const std::size_t test = worker->held.front();
    TestOutcome outcome = std::move(worker->current);
    outcome.test = m_tests[test];
    std::string message = "the worker process verifying this format " + howItEnded;
    std::string skipped;
    for (std::size_t format = worker->formatsDone + 1; format < m_run.formatCount(); ++format)
      skipped += (skipped.empty() ? "" : ", ") + m_run.formatName(format);
    if (!skipped.empty()) message += "; not verified: " + skipped;
    outcome.results.push_back(errorRecord(worker->formatsDone, message));
    m_arrived.emplace(test, std::move(outcome));
    // The tests behind it were not started: they go out again first.
    m_pending.insert(m_pending.begin(), worker->held.begin() + 1, worker->held.end());
  }
  m_workers.erase(worker);
  if (!m_pending.empty() && KELStopRequest::signal() == 0) {
    if (startWorker()) {
      deal(m_workers.back());
    } else {
      tellShortage();
    }
  }
  for (Worker& other : m_workers) deal(other);
}

void WorkerPool::endWorkers() {
  // An idle worker ends when its socket closes, a busy one on SIGTERM once its
  // format is done (or at once, when it does not handle the signal).
  for (Worker& worker : m_workers) {
    worker.socket.reset();
    kill(worker.pid, SIGTERM);
  }
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  std::size_t left = m_workers.size();
  while (left > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kReapInterval);
    for (Worker& worker : m_workers) {
      if (worker.pid > 0 && waitpid(worker.pid, nullptr, WNOHANG) == worker.pid) {
        worker.pid = -1;
        --left;
      }
    }
  }
  for (Worker& worker : m_workers) {
    if (worker.pid <= 0) continue;
    kill(worker.pid, SIGKILL);
    howWorkerEnded(worker.pid);
  }
  m_workers.clear();
}

void WorkerPool::tellShortage() {
  if (m_shortageTold) return;
  m_shortageTold = true;
  if (m_workers.empty()) {
    m_shortage("no worker process could be started: " + m_startError + "; verifying in this process");
  } else {
    m_shortage("only " + std::to_string(m_workers.size()) + " of " + std::to_string(m_wanted) +
               " worker processes could be started: " + m_startError);
  }
}

void WorkerPool::verifyHere() {
  const std::size_t test = m_pending.front();
  m_pending.pop_front();
  m_arrived.emplace(test, m_run.verifyTest(m_tests[test]));
}

ResultRecord WorkerPool::errorRecord(std::size_t format, const std::string& message) const {
  ResultRecord error;
  error.format = m_run.formatName(format);
  error.kind = ResultKind::Error;
  error.errorMessage = message;
  return error;
}

}  // namespace mxcli
