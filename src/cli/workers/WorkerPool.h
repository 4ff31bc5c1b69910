#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "cli/run/SuiteRun.h"
#include "cli/workers/WorkerMessage.h"
#include "cli/workers/WorkerPace.h"
#include "mxdiff/platform/KELFileDescriptor.h"
#include "review/ResultRecord.h"

namespace mxcli {

/// Verifies the tests of a run in worker processes. Each worker is forked from
/// this process after the run was set up, so it has its own copy of the run's
/// engines and registry (the library is single-threaded, so parallel work
/// takes processes). Tests are dealt out as workers finish them, a few at a
/// time while they are small (see WorkerPace), so that a long report does not
/// hold up the others, and the outcomes are handed on in
/// the order of the tests, whatever order they arrive in. Workers write
/// nothing to the console: their results come back over a socket, format by
/// format.
///
/// A worker that dies (a crash, a signal, an unexpected exit) loses only the
/// test it was verifying: that test gets an Error result for the format being
/// verified, after the results of its earlier formats; the tests it had been
/// sent but not started go to the other workers, and a new worker takes its
/// place.
///
/// A stop request (KELStopRequest) or a handler that says so ends the run
/// early: no more tests are dealt, the workers are ended (SIGTERM, then
/// SIGKILL for one that is still there after a short grace) and reaped, and
/// the tests are then handed on in order: those whose outcome had come back
/// as outcomes, the others as not reached. A worker ends itself when the
/// command's process dies.
class WorkerPool {
 public:
  /// Learns that the run now waits for the outcome of the test at `index`.
  using WaitHandler = std::function<void(std::size_t index)>;
  /// Receives the outcome of each test, in test order; returns false to stop the run.
  using OutcomeHandler = std::function<bool(const TestOutcome& outcome)>;
  /// Learns that the test at `index` was not verified: the run stopped first.
  using NotReachedHandler = std::function<void(std::size_t index)>;
  /// Learns, once, that fewer worker processes than asked for could be
  /// started, and why ("too many open files (limit 8)").
  using ShortageHandler = std::function<void(const std::string& message)>;

  /// `run` and `tests` are not owned and must outlive the pool; the workers
  /// get their copies of them when they are forked.
  WorkerPool(SuiteRun& run, const std::vector<std::string>& tests);
  /// Ends the workers; those still verifying (after an error of a handler) are killed.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// Verifies every test with up to `workers` processes and hands each outcome
  /// to `finished` in test order, each test the run stopped before to
  /// `notReached`. While no worker process can be started, the tests left
  /// are verified in this process, one after the other. Throws
  /// std::invalid_argument for a run without formats.
  void verifyAll(std::size_t workers, const WaitHandler& waiting, const OutcomeHandler& finished,
                 const NotReachedHandler& notReached, const ShortageHandler& shortage);

 private:
  struct Worker {
    pid_t pid = -1;
    KELFileDescriptor socket;      // this process's end of the worker's socket
    std::deque<std::size_t> held;  // tests sent, in order: the first is being verified
    std::size_t formatsDone = 0;   // formats of the first held test whose results arrived
    TestOutcome current;           // those results
    WorkerMessageReader reader;
    WorkerPace pace{WorkerPace::Clock::now()};  // how many tests to hold
  };
  using WorkerSlot = std::list<Worker>::iterator;

  bool startWorker();
  void deal(Worker& worker);
  void waitForResults();
  void receive(WorkerSlot worker);
  void accept(Worker& worker, WorkerMessage message);
  void retire(WorkerSlot worker, const std::string& howItEnded);
  void tellShortage();
  void verifyHere();
  void endWorkers();
  ResultRecord errorRecord(std::size_t format, const std::string& message) const;

  SuiteRun& m_run;
  const std::vector<std::string>& m_tests;
  std::list<Worker> m_workers;                   // a list: slots stay valid while others come and go
  std::deque<std::size_t> m_pending;             // tests not sent to any worker, lowest first
  std::map<std::size_t, TestOutcome> m_arrived;  // outcomes not yet handed on
  std::string m_startError;                      // why the last worker could not be started
  std::size_t m_wanted = 0;                      // workers asked for
  ShortageHandler m_shortage;
  bool m_shortageTold = false;
};

}  // namespace mxcli
