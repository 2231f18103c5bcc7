"""The analyzer's archive from Python: the measurements, results and verdicts that
``dar4410 cd --archive TARGET`` (and ``sa``, ``report``, ``compare``, ``route``) kept, as
pandas DataFrames; a PostgreSQL archive's results as a dask DataFrame read by partitions.

``connect(target)`` takes what ``--archive`` takes: a SQLite file (opened read-only) or a
``postgresql://`` URL without a password (libpq, through psycopg2, takes it from
PGPASSFILE or the service file). Text that came from a file is stored as its bytes; the
frames hold it as ``str`` decoded from UTF-8 with ``surrogateescape``, so that a byte that
is not UTF-8 (a file name's) comes back by ``s.encode("utf-8", "surrogateescape")``.
"""

import re as _re
import sqlite3 as _sqlite3
import urllib.parse as _parse

__all__ = ["connect", "Archive", "ArchiveError"]


class ArchiveError(Exception):
    """The archive cannot be opened or read."""


# The tables' columns a frame shows, joined with what identifies the measurement.
_MEASUREMENTS = (
    "SELECT m.id AS measurement_id, m.sha256, m.size_bytes, m.first_archived_at, "
    "count(a.id) AS analyses, max(a.id) AS latest_analysis_id "
    "FROM measurements m LEFT JOIN analyses a ON a.measurement_id = m.id "
    "GROUP BY m.id, m.sha256, m.size_bytes, m.first_archived_at ORDER BY m.id")
_ANALYSIS_COLUMNS = (
    "a.id AS analysis_id, a.measurement_id, m.sha256, a.archived_at, a.command, a.path, "
    "a.analyzer_version, a.library_version, a.kind, a.description, a.fibre_identifier, "
    "a.cable, a.operator_name, a.measured_at, a.measured_day, a.instrument, a.category, "
    "a.notes, a.temperature_c, a.status, a.error, a.approximation, a.fit_points, "
    "a.spread_available, a.length_km, a.decision_rule, a.delay_uncertainty_ps, "
    "a.max_rms_ps_per_km, a.checked, a.verdict, a.qualifiers")
_ANALYSES = ("SELECT " + _ANALYSIS_COLUMNS +
             " FROM analyses a JOIN measurements m ON m.id = a.measurement_id ORDER BY a.id")
_RESULTS = (
    "SELECT r.analysis_id, m.sha256, a.fibre_identifier, a.cable, a.measured_day, "
    "r.position, r.quantity, r.wavelength_nm, r.value, r.plus_minus, r.unit "
    "FROM results r JOIN analyses a ON a.id = r.analysis_id "
    "JOIN measurements m ON m.id = a.measurement_id ORDER BY r.analysis_id, r.position")
_VERDICTS = (
    "SELECT c.analysis_id, m.sha256, a.fibre_identifier, a.cable, a.measured_day, "
    "c.position AS check_position, c.standard, c.title, c.limits_file, "
    "c.verdict AS check_verdict, l.position AS limit_position, l.kind, l.quantity, "
    "l.wavelength_nm, l.limit_text, l.value, l.plus_minus, l.margin, l.worst_nm, l.verdict, "
    "l.qualifiers, a.decision_rule "
    "FROM limit_results l JOIN checks c ON c.id = l.check_id "
    "JOIN analyses a ON a.id = c.analysis_id JOIN measurements m ON m.id = a.measurement_id "
    "ORDER BY c.analysis_id, c.position, l.position")


def _text(value):
    if isinstance(value, memoryview):
        value = value.tobytes()
    if isinstance(value, bytes):
        return value.decode("utf-8", "surrogateescape")
    return value


def _refuse_password(url):
    parts = _parse.urlsplit(url)
    query = _parse.parse_qs(parts.query, keep_blank_values=True)
    if parts.password is not None or any(k.lower() == "password" for k in query):
        raise ArchiveError("the URL holds a password; put it in the password file (PGPASSFILE) "
                           "or a service file instead")


class Archive:
    """An open archive. Each method reads the archive as it is at the call."""

    def __init__(self, target):
        self.target = str(target)
        self.postgres = bool(_re.match(r"postgres(ql)?://", self.target, _re.I))
        if self.postgres:
            _refuse_password(self.target)
            try:
                import psycopg2
            except ImportError as e:
                raise ArchiveError("a PostgreSQL archive needs psycopg2 (Debian's "
                                   "python3-psycopg2)") from e
            try:
                self._connection = psycopg2.connect(self.target)
            except psycopg2.Error as e:
                raise ArchiveError(f"cannot open the archive: {e}".strip()) from e
            self._connection.set_session(readonly=True, autocommit=True)
        else:
            uri = "file:" + _parse.quote(self.target) + "?mode=ro"
            try:
                self._connection = _sqlite3.connect(uri, uri=True)
                self._connection.execute("SELECT value FROM archive_meta").fetchall()
            except _sqlite3.Error as e:
                raise ArchiveError(f"cannot open the archive {self.target}: {e}") from e

    def close(self):
        self._connection.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def schema_version(self):
        """The version of the archive's tables."""
        return int(self._rows("SELECT value FROM archive_meta WHERE name = 'schema_version'")[1][0][0])

    def _rows(self, sql):
        cursor = self._connection.cursor()
        try:
            cursor.execute(sql)
            names = [d[0] for d in cursor.description]
            rows = [[_text(v) for v in row] for row in cursor.fetchall()]
        finally:
            cursor.close()
        return names, rows

    def _frame(self, sql):
        import pandas
        names, rows = self._rows(sql)
        return pandas.DataFrame(rows, columns=names)

    def measurements(self):
        """One row per measurement (its SHA-256 and size, when first archived, how often
        analysed and its latest analysis)."""
        return self._frame(_MEASUREMENTS)

    def analyses(self):
        """One row per analysis: the run, the file's fibre record, the decision rule and the
        file's overall verdict."""
        return self._frame(_ANALYSES)

    def results(self):
        """One row per result of an analysis: quantity, wavelength (NaN for lambda0, S0 and
        the RMS residual), value and its marker-resolution +- (NaN where none), unit."""
        return self._frame(_RESULTS)

    def verdicts(self):
        """One row per limit of every check: its value, +-, margin and verdict, with the
        check's category and verdict."""
        return self._frame(_VERDICTS)

    def measurement_bytes(self, sha256):
        """The measurement file's bytes as archived."""
        cursor = self._connection.cursor()
        placeholder = "%s" if self.postgres else "?"
        cursor.execute(f"SELECT content FROM measurements WHERE sha256 = {placeholder}", (sha256,))
        row = cursor.fetchone()
        cursor.close()
        if row is None:
            raise KeyError(sha256)
        return bytes(row[0])

    def dask_results(self, npartitions=4):
        """The results table of a PostgreSQL archive as a dask DataFrame, read in
        `npartitions` ranges of analysis_id (its index), each by its own query, so that an
        archive larger than one machine's memory is read a partition at a time."""
        if not self.postgres:
            raise ArchiveError("dask reads a PostgreSQL archive by partitions; a SQLite "
                               "archive is one file: use results()")
        import dask.dataframe
        url = _re.sub(r"^postgres(ql)?://", "postgresql+psycopg2://", self.target, flags=_re.I)
        return dask.dataframe.read_sql_table(
            "results", url, index_col="analysis_id", npartitions=npartitions,
            columns=["position", "quantity", "wavelength_nm", "value", "plus_minus", "unit"])


def connect(target):
    """The archive at `target`: a SQLite file or a postgresql:// URL without a password."""
    return Archive(target)
