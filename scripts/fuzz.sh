#!/usr/bin/env bash
# Runs every fuzz target of a libFuzzer build (scripts/sanitize.sh makes one) for a
# bounded time, in parallel, each on a copy of its seed corpus and the inputs that once
# failed. Fails when a target finds anything (its input is kept in the build folder).
#   FUZZ_SECONDS   time per target (default 20)
#   FUZZ_JOBS      targets at once (default: JOBS, else the number of cores)
#   FUZZ_TARGETS   names to run (default: all), e.g. "fuzz_picture_content fuzz_geodata"
#   FUZZ_SEED      libFuzzer's seed (default 1, so that a run over the same tree tries the
#                  same inputs first and a CI result can be repeated; 0 picks one at random)
# Prints per target: executions, coverage (edges) and features.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-${BUILD_DIR:-build-san}}
SECONDS_EACH=${FUZZ_SECONDS:-20}
SEED=${FUZZ_SEED:-1}
PARALLEL=${FUZZ_JOBS:-${JOBS:-$(nproc)}}
OUT="$BUILD_DIR/fuzz-runs"
mkdir -p "$OUT"
targets=${FUZZ_TARGETS:-$(cd "$BUILD_DIR/fuzz" && ls fuzz_* 2>/dev/null || true)}
if [ -z "$targets" ]; then
  echo "fuzz: no fuzz targets in $BUILD_DIR/fuzz (configure with -DORMELIND_FUZZ=ON)" >&2
  exit 1
fi

run_one() {
  local t=$1 bin="$BUILD_DIR/fuzz/$1" work="$OUT/$1"
  # Findings of earlier runs stay in artifacts/; the corpus copy starts afresh.
  rm -rf "$work/corpus" "$work/log" && mkdir -p "$work/corpus" "$work/artifacts"
  local seeds=()
  for d in tests/fuzz/corpus/$t tests/fuzz/regressions/$t; do
    [ -d "$d" ] && seeds+=("$d")
  done
  # New inputs go to the copy, never into the source tree. -rss_limit_mb: a reader that
  # takes more memory than a picture of the size limit needs is a finding.
  if QT_QPA_PLATFORM=offscreen "$bin" "$work/corpus" "${seeds[@]}" -max_total_time="$SECONDS_EACH" -seed="$SEED" \
      -timeout=10 -rss_limit_mb=3072 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
      > "$work/log" 2>&1; then
    local stats execs cov ft
    stats=$(grep -E "^#[0-9]+[[:space:]]+DONE" "$work/log" | tail -1)
    execs=$(grep -oE "stat::number_of_executed_units: *[0-9]+" "$work/log" | grep -oE "[0-9]+$" || echo "?")
    cov=$(echo "$stats" | grep -oE "cov: [0-9]+" | grep -oE "[0-9]+" || echo "?")
    ft=$(echo "$stats" | grep -oE "ft: [0-9]+" | grep -oE "[0-9]+" || echo "?")
    printf "fuzz: %-24s ok      %10s executions  coverage %6s edges  %6s features  %ss\n" "$t" "$execs" "$cov" "$ft" "$SECONDS_EACH"
  else
    printf "fuzz: %-24s FOUND   see %s (input in %s)\n" "$t" "$work/log" "$work/artifacts"
    grep -E "ERROR|SUMMARY|runtime error|==[0-9]+==" "$work/log" | head -5 | sed 's/^/    /'
    return 1
  fi
}
export -f run_one
export BUILD_DIR OUT SECONDS_EACH SEED
echo "fuzz: $(echo $targets | wc -w) targets, ${SECONDS_EACH}s each, $PARALLEL at a time"
printf "%s\n" $targets | xargs -P "$PARALLEL" -I{} bash -c 'run_one {}'
