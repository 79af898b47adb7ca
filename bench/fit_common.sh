# Shared by the fit benchmarks (sourced after bench_common.sh): a fit takes milliseconds, below
# the 10 ms resolution of /usr/bin/time, so each sample times BATCH runs in a row.
BATCH=${BATCH:-20}
# Like timed, per run of a batch of `batch` runs: prints "wall cpu" medians over reps batches.
timed_batch() {
  local reps=$1 batch=$2
  shift 2
  : >"$TMP/tb"
  for _ in $(seq "$reps"); do
    /usr/bin/time -f "%e %U %S" -o "$TMP/one" \
      bash -c 'n=$1; shift; for _ in $(seq "$n"); do "$@" >/dev/null; done' _ "$batch" "$@"
    awk -v b="$batch" '{print $1 / b, ($2 + $3) / b}' "$TMP/one" >>"$TMP/tb"
  done
  echo "$(awk '{print $1}' "$TMP/tb" | median) $(awk '{print $2}' "$TMP/tb" | median)"
}

