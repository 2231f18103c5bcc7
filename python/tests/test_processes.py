"""Threads, pickling, worker processes and DataFrames."""
import concurrent.futures
import multiprocessing
import pickle
import threading

import pytest

import dar4410
from conftest import EXAMPLES, bits, example_files

DISPERSION = example_files("dispersion")
OPTIONS = [{}, {"approximation": "sellmeier5"}, {"check": "g652d", "at": [1550]},
           {"graph": "slope", "axis": "frequency"}]


def all_results():
    """Every example under every option set, and their graphs, as bits."""
    out = []
    for path in DISPERSION:
        for options in OPTIONS:
            try:
                result = dar4410.analyze(path, **options)
            except dar4410.AnalysisError as error:
                result = error.result
            out.append((bits(result.to_dict()), bits(result.graph().value.tolist())))
    return out


def test_threads_at_once_give_the_results_of_one():
    expected = all_results()
    start = threading.Barrier(4)
    found = []

    def work():
        start.wait()
        found.append([all_results() for _ in range(3)])

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert len(found) == 4
    for runs in found:
        for run in runs:
            assert run == expected


def test_pickle_round_trip(tmp_path):
    result = dar4410.analyze(DISPERSION[0], check="g652d")
    attenuation = dar4410.analyze_attenuation(str(EXAMPLES / "attenuation-smf.json"))
    graph = result.graph()
    for value in (result, attenuation, result.measurement, graph.value):
        again = pickle.loads(pickle.dumps(value))
        if hasattr(value, "to_dict"):
            assert bits(again.to_dict()) == bits(value.to_dict())
        else:
            assert bits(again.tolist()) == bits(value.tolist())
    again = pickle.loads(pickle.dumps(graph))
    assert bits(again.value.tolist()) == bits(graph.value.tolist()) and again.unit == graph.unit
    # A result from its pickle draws its graph again.
    assert bits(pickle.loads(pickle.dumps(result)).graph().value.tolist()) == bits(
        graph.value.tolist())
    bad = tmp_path / "none.json"
    bad.write_text(
        (EXAMPLES / "smf-25km.json").read_text().replace("[true, true, true, true]",
                                                          "[false, false, false, false]"))
    with pytest.raises(dar4410.AnalysisError) as raised:
        dar4410.analyze(str(bad))
    error = pickle.loads(pickle.dumps(raised.value))
    assert (str(error), error.export) == (str(raised.value), "a_CDCalcCoef")
    assert error.result == raised.value.result


def analyze_in_worker(path):
    return dar4410.analyze(path, check="g652d")


def test_multiprocessing_pool_returns_the_results_unchanged():
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        found = pool.map(analyze_in_worker, DISPERSION)
    assert [bits(r.to_dict()) for r in found] == [
        bits(analyze_in_worker(p).to_dict()) for p in DISPERSION]


def test_analyze_many_keeps_the_input_order(tmp_path):
    missing = str(tmp_path / "missing.json")
    paths = DISPERSION * 5 + [missing] + DISPERSION[::-1]
    expected = []
    for p in paths:
        try:
            expected.append(bits(dar4410.analyze(p, at=[1550]).to_dict()))
        except dar4410.MeasurementError as error:
            expected.append(str(error))
    for jobs in (1, 3):
        found = dar4410.analyze_many(paths, jobs=jobs, errors="keep", at=[1550])
        assert [str(r) if isinstance(r, Exception) else bits(r.to_dict()) for r in found] == expected
        with pytest.raises(dar4410.MeasurementError, match="missing.json"):
            dar4410.analyze_many(paths, jobs=jobs, at=[1550])


def test_to_pandas_one_row_per_file(tmp_path):
    pandas = pytest.importorskip("pandas")
    missing = str(tmp_path / "missing.json")
    results = dar4410.analyze_many(DISPERSION + [missing], errors="keep", check="g652d",
                                   at=[1310, 1550])
    frame = dar4410.to_pandas(results)
    assert isinstance(frame, pandas.DataFrame) and len(frame) == len(DISPERSION) + 1
    for row, result in zip(frame.itertuples(), results[:-1]):
        assert bits(row.lambda0_nm) == bits(result.lambda0_nm)
        assert bits(row.dispersion_1550nm_ps_per_nm_km) == bits(result.levels[1]["dispersion_ps_per_nm_km"])
        assert row.check == row.overall_verdict == result.verdict
    assert frame.iloc[-1]["status"] == "invalid" and frame.iloc[-1]["file"] == missing


def test_to_pandas_without_pandas_says_what_to_install(monkeypatch):
    monkeypatch.setitem(__import__("sys").modules, "pandas", None)
    with pytest.raises(ImportError, match="python3-pandas"):
        dar4410.to_pandas([])


def test_a_fork_while_another_thread_holds_the_library_waits_for_it():
    # Another thread inside a lowlevel session holds the library's lock; a fork meanwhile
    # waits until the session ends, so the child finds the lock free and can analyse. A
    # child that inherited the lock held would hang: the alarm ends it with a signal.
    import os
    import time
    from dar4410 import lowlevel
    entered, leave = threading.Event(), threading.Event()

    def hold():
        with lowlevel.session():
            entered.set()
            leave.wait(5)
            time.sleep(0.2)

    thread = threading.Thread(target=hold)
    thread.start()
    entered.wait()
    threading.Timer(0.1, leave.set).start()
    pid = os.fork()
    if pid == 0:
        import signal
        signal.alarm(10)
        try:
            dar4410.analyze(str(EXAMPLES / "smf-25km.json"))
            os._exit(0)
        except BaseException:
            os._exit(3)
    thread.join()
    _, status = os.waitpid(pid, 0)
    assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, status


def test_analyze_many_in_a_script_without_a_main_guard(tmp_path):
    """The workers never import the calling script: one that calls analyze_many at its top
    level runs it once and gets every result."""
    import os
    import subprocess
    import sys
    package_folder = os.path.dirname(os.path.dirname(dar4410.__file__))
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(
        p for p in (package_folder, os.environ.get("PYTHONPATH")) if p))
    script = tmp_path / "batch.py"
    script.write_text(
        "import dar4410\n"
        f"paths = {DISPERSION!r} * 3\n"
        "results = dar4410.analyze_many(paths, jobs=3, check='g652d')\n"
        "print(len(results), sum(r.status == 'ok' for r in results))\n")
    done = subprocess.run([sys.executable, str(script)], capture_output=True, text=True,
                          timeout=120, cwd=tmp_path, env=env)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == [str(len(DISPERSION) * 3)] * 2


def worker_holding(path):
    """The pid of the child process that has `path` open."""
    import os
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            if parent != os.getpid():
                continue
            for fd in os.listdir(f"/proc/{pid}/fd"):
                if os.readlink(f"/proc/{pid}/fd/{fd}") == path:
                    return int(pid)
        except OSError:
            continue
    return None


@pytest.mark.parametrize("errors", ["keep", "raise"])
def test_a_killed_worker_loses_its_file_alone(tmp_path, errors):
    """A worker killed while it reads a file (a FIFO, which holds it there until the test
    has killed it): every other file's result is returned in its place, the lost file as a
    WorkerError naming the signal; with errors="raise" that error is raised."""
    import os
    import signal
    fifo = str(tmp_path / "held.json")
    os.mkfifo(fifo)
    paths = DISPERSION * 4 + [fifo] + DISPERSION * 4
    killed = []

    def kill_the_reader():
        with open(fifo, "w"):  # returns once a worker has opened it to read
            for _ in range(500):
                pid = worker_holding(fifo)
                if pid:
                    os.kill(pid, signal.SIGKILL)
                    killed.append(pid)
                    return
                threading.Event().wait(0.01)

    thread = threading.Thread(target=kill_the_reader)
    thread.start()
    try:
        found = dar4410.analyze_many(paths, jobs=3, errors=errors, at=[1550])
    except dar4410.WorkerError as error:
        found = error
    thread.join()
    assert killed
    if errors == "raise":
        assert isinstance(found, dar4410.WorkerError) and found.file == fifo
        return
    lost = found[len(DISPERSION) * 4]
    assert isinstance(lost, dar4410.WorkerError) and lost.file == fifo
    assert lost.returncode == -signal.SIGKILL and "SIGKILL" in str(lost)
    rest = found[:len(DISPERSION) * 4] + found[len(DISPERSION) * 4 + 1:]
    assert [bits(r.to_dict()) for r in rest] == [
        bits(dar4410.analyze(p, at=[1550]).to_dict()) for p in DISPERSION * 8]
    frame = dar4410.to_pandas(found) if __import__("importlib").util.find_spec("pandas") else None
    if frame is not None:
        assert frame.iloc[len(DISPERSION) * 4][["file", "status"]].tolist() == [fifo, "lost"]
