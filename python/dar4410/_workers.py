"""The worker processes of :func:`dar4410.analyze_many`.

Each worker is a new Python interpreter that imports this module alone (``python -c``), not
the calling script, so a script needs no ``if __name__ == "__main__":`` guard; it gets the
caller's ``sys.path`` first, so that it imports the same dar4410. It reads chunks of files
(pickled) on its standard input and writes each file's outcome as soon as it has it, so
that a worker that dies (killed, out of memory) loses the one file it was analysing: the
files it had not begun go to the other workers, and a new worker takes its place.
"""

import os
import pickle
import signal
import subprocess
import sys
import threading

# What a worker runs: the caller's module path, then the loop below.
_BOOT = ("import sys, pickle; sys.path[:] = pickle.load(sys.stdin.buffer); "
         "from dar4410 import _workers; _workers.serve()")


def serve():
    """The worker's loop: chunks of (index, task) in, (index, outcome) out, one per file."""
    # The results go to the pipe that was stdout; anything else printed to stdout (by a
    # sitecustomize, say) goes to stderr instead of into the stream of results.
    out = os.fdopen(os.dup(1), "wb")
    os.dup2(2, 1)
    tasks = sys.stdin.buffer
    import dar4410
    pickle.dump(("ready", os.getpid()), out)
    out.flush()
    while True:
        try:
            chunk = pickle.load(tasks)
        except EOFError:
            return
        if chunk is None:
            return
        for index, task in chunk:
            try:
                outcome = ("done", dar4410._analyze_one(task))
            except Exception as error:  # a fault of the module's own: the caller raises it
                outcome = ("raise", error)
            pickle.dump((index,) + outcome, out)
            out.flush()


def _ended(returncode):
    if returncode is not None and returncode < 0:
        try:
            return f"killed by signal {-returncode} ({signal.Signals(-returncode).name})"
        except ValueError:
            return f"killed by signal {-returncode}"
    return f"exit status {returncode}"


class _Pool:
    def __init__(self, tasks, jobs, keep):
        self.tasks = tasks
        self.keep = keep
        self.outcomes = [None] * len(tasks)
        self.pending = list(range(len(tasks)))[::-1]  # next index last
        self.chunk = max(1, min(64, len(tasks) // (jobs * 4)))
        # With errors="raise" no file after the first error is begun: every file before it
        # is, so the first error in input order is known at the end.
        self.stop = len(tasks)
        self.fatal = None
        self.lock = threading.Lock()
        self.processes = set()

    def take(self):
        with self.lock:
            chunk = []
            while self.pending and len(chunk) < self.chunk and self.pending[-1] < self.stop:
                chunk.append(self.pending.pop())
            return chunk

    def give_back(self, indexes):
        with self.lock:
            self.pending.extend(sorted(indexes, reverse=True))
            self.pending.sort(reverse=True)

    def record(self, index, outcome):
        with self.lock:
            self.outcomes[index] = outcome
            if not self.keep and isinstance(outcome, BaseException):
                self.stop = min(self.stop, index)

    def fail(self, error):
        with self.lock:
            if self.fatal is None:
                self.fatal = error
            self.stop = -1

    def start(self):
        process = subprocess.Popen([sys.executable, "-c", _BOOT], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE)
        with self.lock:
            self.processes.add(process)
        try:
            pickle.dump(list(sys.path), process.stdin)
            process.stdin.flush()
            ready = pickle.load(process.stdout)
        except (EOFError, OSError, pickle.UnpicklingError):
            ready = None
        if not (isinstance(ready, tuple) and ready[:1] == ("ready",)):
            process.kill()
            process.wait()
            raise RuntimeError("dar4410.analyze_many: a worker process could not start "
                               f"({_ended(process.returncode)}); its messages are on stderr")
        return process

    def drive(self):
        """One worker's thread: starts a worker, hands it chunks until none is left, and
        replaces it when it dies."""
        from . import WorkerError
        process = None
        try:
            while True:
                chunk = self.take()
                if not chunk:
                    break
                if process is None:
                    process = self.start()
                answered, fault = set(), None
                try:
                    pickle.dump([(i, self.tasks[i]) for i in chunk], process.stdin)
                    process.stdin.flush()
                    while len(answered) < len(chunk) and fault is None:
                        index, how, outcome = pickle.load(process.stdout)
                        if how == "raise":
                            fault = outcome
                        else:
                            self.record(index, outcome)
                            answered.add(index)
                except (EOFError, OSError, pickle.UnpicklingError):
                    # The worker died: the file it was on is lost, the rest go back.
                    process.kill()
                    returncode = process.wait()
                    with self.lock:
                        self.processes.discard(process)
                    process = None
                    left = [i for i in chunk if i not in answered]
                    lost, rest = left[0], left[1:]
                    path = self.tasks[lost][0]
                    self.record(lost, WorkerError(
                        f"{path}: the worker process analysing it ended ({_ended(returncode)}) "
                        "before it returned the result", path, returncode))
                    self.give_back(rest)
                if fault is not None:
                    raise fault
        except BaseException as error:
            self.fail(error)
        finally:
            if process is not None:
                self.finish(process)

    def finish(self, process):
        try:
            pickle.dump(None, process.stdin)
            process.stdin.close()
        except OSError:
            pass
        process.wait()
        with self.lock:
            self.processes.discard(process)

    def stop_all(self):
        with self.lock:
            processes = list(self.processes)
        for process in processes:
            process.kill()


def run(tasks, jobs, keep):
    """The outcome of every task (a result or a DarError) in input order; with keep False
    the first error in input order is raised."""
    pool = _Pool(tasks, jobs, keep)
    threads = [threading.Thread(target=pool.drive, daemon=True)
               for _ in range(min(jobs, len(tasks)))]
    try:
        for thread in threads:
            thread.start()
        for thread in threads:
            while thread.is_alive():
                thread.join(0.2)
    except BaseException:
        pool.fail(KeyboardInterrupt())
        pool.stop_all()
        raise
    if pool.fatal is not None:
        raise pool.fatal
    if not keep:
        for outcome in pool.outcomes:
            if isinstance(outcome, BaseException):
                raise outcome
    return pool.outcomes
