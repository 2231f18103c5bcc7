"""dar4410.archive: the archive's measurements, results and verdicts as pandas DataFrames,
the same from SQLite and PostgreSQL as ``cd --json`` printed them; a PostgreSQL archive's
results through dask by partitions. The PostgreSQL cases run where DAR4410_TEST_POSTGRES
names a database (scripts/test-archive.sh starts a throw-away cluster) and are skipped
elsewhere."""
import math
import os
import uuid

import pytest

import dar4410.archive
from conftest import analyzer_json, example_files, run_analyzer

POSTGRES = os.environ.get("DAR4410_TEST_POSTGRES", "")


@pytest.fixture(params=["sqlite", "postgresql"])
def target(request, tmp_path):
    if request.param == "sqlite":
        yield str(tmp_path / "archive.db")
        return
    if not POSTGRES:
        pytest.skip("DAR4410_TEST_POSTGRES names no database (scripts/test-archive.sh)")
    import psycopg2
    name = "py_" + uuid.uuid4().hex[:12]
    admin = psycopg2.connect(POSTGRES)
    admin.autocommit = True
    admin.cursor().execute(f"CREATE DATABASE {name}")
    head, _, query = POSTGRES.partition("?")
    yield head.rsplit("/", 1)[0] + "/" + name + ("?" + query if query else "")
    admin.cursor().execute(f"DROP DATABASE {name} WITH (FORCE)")
    admin.close()


def test_frames_hold_what_cd_printed(target):
    files = example_files("dispersion")
    printed = analyzer_json("cd", *files, "--check", "auto", "--archive", target)
    with dar4410.archive.connect(target) as archive:
        measurements = archive.measurements()
        results = archive.results()
        verdicts = archive.verdicts()
        analyses = archive.analyses()
        assert archive.schema_version() == 2
        assert archive.measurement_bytes(measurements.sha256[0]) == open(files[0], "rb").read()
    assert len(measurements) == len(files)
    assert list(analyses.path) == files
    for i, doc in enumerate(printed["results"]):
        mine = results[results.analysis_id == analyses.analysis_id[i]]
        lambda0 = mine[mine.quantity == "lambda0"].iloc[0]
        spread = doc["dispersion"]["markerResolution"]["zeroDispersionWavelengthNm"]
        assert lambda0.value == spread["nominal"]
        assert lambda0.plus_minus == spread["plusMinus"]
        assert analyses.verdict[i] == doc["dispersion"]["verdict"]
        for check in doc["dispersion"]["checks"]:
            for limit in check.get("limits", []):
                row = verdicts[(verdicts.analysis_id == analyses.analysis_id[i])
                               & (verdicts.standard == check["standard"])
                               & (verdicts.quantity == limit["quantity"])].iloc[0]
                assert row.verdict == limit["verdict"]
                assert row.margin == limit["margin"]
    # The RMS residual has no wavelength and no +-.
    rms = results[results.quantity == "rms"]
    assert rms.wavelength_nm.isna().all() and rms.plus_minus.isna().all()


def test_text_comes_back_as_given(target, tmp_path):
    name = tmp_path / "caf\xe9-\udcff.json".encode("utf-8", "surrogateescape").decode(
        "utf-8", "surrogateescape")
    source = example_files("dispersion")[0]
    os.link(source, os.fsencode(str(name)))
    status, _, err = run_analyzer("cd", os.fsencode(str(name)).decode("utf-8", "surrogateescape"),
                                  "-q", "--archive", target)
    assert status == 0, err
    with dar4410.archive.connect(target) as archive:
        path = archive.analyses().path[0]
    assert path.encode("utf-8", "surrogateescape") == os.fsencode(str(name))


def test_a_password_in_the_url_is_refused():
    with pytest.raises(dar4410.archive.ArchiveError, match="PGPASSFILE"):
        dar4410.archive.connect("postgresql://cd:secret@localhost/archive")
    with pytest.raises(dar4410.archive.ArchiveError, match="cannot open"):
        dar4410.archive.connect("/nonexistent/archive.db")


# Debian's dask 2022.12 builds its query with SQLAlchemy 1.4 calls that 2.0 removes.
@pytest.mark.filterwarnings("ignore::DeprecationWarning")
@pytest.mark.parametrize("target", ["postgresql"], indirect=True)
def test_dask_reads_a_postgresql_archive_by_partitions(target):
    files = example_files("dispersion")
    for f in files:
        status, _, err = run_analyzer("cd", f, "-q", "--archive", target)
        assert status == 0, err
    with dar4410.archive.connect(target) as archive:
        frame = archive.dask_results(npartitions=3)
        pandas_results = archive.results()
    assert frame.npartitions == 3
    got = frame.compute().reset_index().sort_values(["analysis_id", "position"])
    assert list(got.analysis_id) == list(pandas_results.analysis_id)
    assert [v for v in got.value] == [v for v in pandas_results.value]
    assert all((math.isnan(a) and math.isnan(b)) or a == b
               for a, b in zip(got.plus_minus, pandas_results.plus_minus))
