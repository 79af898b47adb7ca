#!/usr/bin/env bash
# Every bounded-work benchmark once, in the order of the table they answer, each with its
# peer in one interleaved run; the load average after each.
#
# Usage: bench/all_rows.sh            (env: as the scripts it runs)
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
for s in fft_filter_demo assign fit_many simulate_full load_numpy open_big fft_filter_peer \
  catalog_json peak_detector simulate_cutoff catalog_load; do
  echo "=== $s"
  bash "$HERE/$s.sh" || echo "$s: exit $?"
done
