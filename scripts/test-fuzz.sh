#!/usr/bin/env bash
# Bounded libFuzzer runs (clang, ASan + UBSan). First the analysis library: the committed
# seed inputs, then new inputs for DAR_FUZZ_SECONDS (default 100), a third of it on each
# vector path (DAR4410_SIMD=scalar, sse2, avx2; the library reads it once per process),
# the three sharing one corpus. Then the analyzer's targets, each from the seeds that
# fuzz/make_seeds.py makes (examples/, limits/, fuzz/analyzer_seeds/, fuzz/side_seeds/ behind
# its option bytes) with its dictionaries: analyzer (one measurement, every output;
# DAR_ANALYZER_FUZZ_SECONDS, default 60), side_files (the limits and route files' readers;
# DAR_SIDE_FILES_FUZZ_SECONDS, default 30), then compare, route, statistics, limits and cli
# (the command line's parsing), DAR_NEW_FUZZ_SECONDS each (default 15). Any crash, sanitizer
# report, failed check, escaped exception, timeout or leak fails the stage; the input that
# caused it is kept in build/fuzz/findings/PATH/ (NAME-findings/) and replays with:
# DAR4410_SIMD=PATH build/fuzz/fuzz/dar4410_fuzz FILE (build/fuzz/fuzz/dar4410_NAME_fuzz FILE)
#
# scripts/test-fuzz.sh --long: the long campaign, outside CI. Every target (the library's
# once per vector path) for DAR_FUZZ_LONG_RUNS runs (default 10^7), at most
# DAR_FUZZ_LONG_SECONDS each (default: no bound), DAR_FUZZ_LONG_CORES at once (default 4),
# each growing its corpus in build/fuzz/long/NAME-corpus (kept from one campaign to the
# next); then the corpora replayed under coverage (preset fuzz-coverage, llvm-cov), lines
# covered by folder. Figures in build/fuzz/long/campaign.txt and coverage.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
long=false
if [[ ${1:-} == --long ]]; then long=true; fi
cmake --preset fuzz
cmake --build --preset fuzz
bin=build/fuzz/fuzz

# dictionary NAME: the dictionaries of target NAME, put together as one file.
dictionary() {
  local out=build/fuzz/$1.dict
  case $1 in
    analyzer | compare | route) cat fuzz/analyzer.dict ;;
    side_files) cat fuzz/side_files.dict ;;
    statistics) cat fuzz/analyzer.dict fuzz/job.dict ;;
    limits) cat fuzz/analyzer.dict fuzz/side_files.dict ;;
    cli) cat fuzz/cli.dict ;;
  esac > "$out"
  echo "$out"
}
# The longest input of each target: two files for compare, several for the batches.
max_len() {
  case $1 in
    library | cli) echo 4096 ;;
    side_files) echo 8192 ;;
    analyzer | compare) echo 16384 ;;
    *) echo 32768 ;;
  esac
}
analyzer_targets="analyzer side_files compare route statistics limits cli"

if ! $long; then
  seconds=${DAR_FUZZ_SECONDS:-100}
  work=build/fuzz/corpus
  findings=build/fuzz/findings
  rm -rf "$work" "$findings"
  mkdir -p "$work" "$findings"
  # New inputs go to the first folder; the committed seeds stay as they are. On a machine
  # without AVX2 the avx2 run takes the widest path there is.
  path_seconds=$(( (seconds + 2) / 3 ))
  for path in scalar sse2 avx2; do
    echo "== the library's target on the $path path, $path_seconds s"
    mkdir -p "$findings/$path"
    DAR4410_SIMD=$path "$bin/dar4410_fuzz" -max_total_time="$path_seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="$findings/$path/" "$work" fuzz/corpus
  done
  for name in $analyzer_targets; do
    case $name in
      analyzer) seconds=${DAR_ANALYZER_FUZZ_SECONDS:-60} ;;
      side_files) seconds=${DAR_SIDE_FILES_FUZZ_SECONDS:-30} ;;
      *) seconds=${DAR_NEW_FUZZ_SECONDS:-15} ;;
    esac
    short=${name%_files}
    seeds=build/fuzz/$short-seeds work=build/fuzz/$short-corpus findings=build/fuzz/$short-findings
    rm -rf "$seeds" "$work" "$findings"
    mkdir -p "$work" "$findings"
    python3 fuzz/make_seeds.py "$name" "$seeds"
    echo "== the $name target, $seconds s"
    "$bin/dar4410_${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$(max_len "$name")" -dict="$(dictionary "$name")" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "$seeds"
  done
  exit 0
fi

# --- The long campaign.
out=build/fuzz/long
runs=${DAR_FUZZ_LONG_RUNS:-10000000}
cores=${DAR_FUZZ_LONG_CORES:-4}
bound=()
if [[ -n ${DAR_FUZZ_LONG_SECONDS:-} ]]; then bound=(-max_total_time="$DAR_FUZZ_LONG_SECONDS"); fi
mkdir -p "$out"
# campaign JOB: one target's run, JOB being NAME or library-PATH.
campaign() {
  local job=$1 name=${1%%-*} seeds=() env=()
  mkdir -p "$out/$name-corpus" "$out/$job-findings"
  if [[ $name == library ]]; then
    seeds=(fuzz/corpus) env=(DAR4410_SIMD="${job#library-}")
    set -- "$bin/dar4410_fuzz"
  else
    rm -rf "$out/$name-seeds"
    python3 fuzz/make_seeds.py "$name" "$out/$name-seeds"
    seeds=("$out/$name-seeds") env=()
    set -- "$bin/dar4410_${name}_fuzz" -dict="$(dictionary "$name")"
  fi
  local start=$SECONDS status=0
  env "${env[@]}" "$@" -runs="$runs" "${bound[@]}" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$(max_len "$name")" -print_final_stats=1 -artifact_prefix="$out/$job-findings/" \
    "$out/$name-corpus" "${seeds[@]}" > "$out/$job.log" 2>&1 || status=$?
  local executed
  executed=$(sed -n 's/^stat::number_of_executed_units: //p' "$out/$job.log")
  printf '%-18s %12s runs %7d s  corpus %6d inputs  exit %d  findings %d\n' "$job" \
    "${executed:-?}" $((SECONDS - start)) "$(ls "$out/$name-corpus" | wc -l)" "$status" \
    "$(ls "$out/$job-findings" | wc -l)" | tee -a "$out/campaign.txt"
}
echo "== the long campaign: $runs runs per target${DAR_FUZZ_LONG_SECONDS:+, at most $DAR_FUZZ_LONG_SECONDS s each}, $cores at once (started $(date -u +%FT%TZ))" | tee "$out/campaign.txt"
# The slowest targets first (a batch of analyses and pages per input), so that the fast ones
# fill the cores the others leave.
for job in statistics limits cli compare analyzer route library-scalar library-sse2 \
  library-avx2 side_files; do
  while (( $(jobs -rp | wc -l) >= cores )); do wait -n || true; done
  campaign "$job" &
done
wait
failed=$(awk '/ runs / && ($NF != 0 || $(NF - 2) != 0)' "$out/campaign.txt" | wc -l)

# The corpora replayed under coverage: each target built with clang's source-based coverage
# (preset fuzz-coverage), every input of its corpus run once.
cmake --preset fuzz-coverage
cmake --build --preset fuzz-coverage
coverage=build/fuzz-coverage
rm -rf "$coverage/profiles"
mkdir -p "$coverage/profiles"
objects=()
for name in library $analyzer_targets; do
  target=$coverage/fuzz/dar4410_${name}_fuzz
  if [[ $name == library ]]; then target=$coverage/fuzz/dar4410_fuzz; fi
  for path in scalar sse2 avx2; do
    LLVM_PROFILE_FILE="$coverage/profiles/$name-$path-%p.profraw" DAR4410_SIMD=$path \
      "$target" -runs=0 -rss_limit_mb=4096 -timeout=60 "$out/$name-corpus" > /dev/null 2>&1
    if [[ $name != library ]]; then break; fi
  done
  # llvm-cov takes the first binary as its argument, each further one after -object.
  if (( ${#objects[@]} == 0 )); then objects=("$target"); else objects+=(-object "$target"); fi
done
llvm-profdata merge -sparse "$coverage"/profiles/*.profraw -o "$coverage/replay.profdata"
llvm-cov export -summary-only -instr-profile="$coverage/replay.profdata" "${objects[@]}" \
  "$PWD/src" "$PWD/sim" "$PWD/tools" > "$coverage/replay.json"
python3 fuzz/coverage_by_folder.py "$coverage/replay.json" | tee "$out/coverage.txt"
if [[ $failed != 0 ]]; then
  echo "the long campaign: $failed target(s) with a finding or a failed run; see $out" >&2
  exit 1
fi
