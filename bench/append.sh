#!/usr/bin/env bash
# What the safe append costs: `mwbench-cli export` of one record appended to a 200 MB
# collection file, whole process, side by side (farm-bench --vs) with
#  - the rule not taken: a copy of the whole file with the record added, renamed over it
#    (cp + cat >> + mv: the floor of that rule, without any formatting), and
#  - the baseline binary MW_CLI_BASE when given (e.g. a build of the writer that appended
#    straight to the file, with no temporary, no lock and no note).
# Two records: the demo scan (4,000 points, 80 kB) and a 1,500,000-point scan (~30 MB), whose
# new part is written twice (into its temporary, then copied to the end in the kernel).
#
# Usage: bench/append.sh        (env: MW_CLI, MW_CLI_BASE, REPS)
set -euo pipefail

DEFAULT_REPS=7
source "$(dirname "$0")/bench_common.sh"

head -c $((200 * 1024 * 1024)) /dev/zero | tr '\0' '\n' >"$TMP/collection.txt"
"$CLI" export "$ROOT/examples/demo.lwa" -o "$TMP/demo-record.txt"
awk 'BEGIN { for (i = 0; i < 1500000; i++) printf "%.4f %d.5\n", 100000 + i * 0.05, i % 1000 }' \
  >"$TMP/big.dat"
"$CLI" export "$TMP/big.dat" -o "$TMP/big-record.txt"

for scan in "$ROOT/examples/demo.lwa" "$TMP/big.dat"; do
  record=$TMP/demo-record.txt
  [ "$scan" = "$TMP/big.dat" ] && record=$TMP/big-record.txt
  echo "== $(basename "$scan"): a record of $(wc -c <"$record") bytes onto a 200 MB file"
  echo "-- mwbench-cli export (A) vs a copy of the file renamed over it (B)"
  farm-bench -n "$REPS" --timeout 600 \
    --vs "sh -c 'cp $TMP/collection.txt $TMP/copy.tmp && cat $record >> $TMP/copy.tmp && mv $TMP/copy.tmp $TMP/copied.txt'" \
    -- "$CLI" export "$scan" -o "$TMP/collection.txt"
  if [ -n "${MW_CLI_BASE:-}" ]; then
    echo "-- mwbench-cli export (A) vs $MW_CLI_BASE export (B)"
    farm-bench -n "$REPS" --timeout 600 --vs "$MW_CLI_BASE export $scan -o $TMP/base.txt" \
      -- "$CLI" export "$scan" -o "$TMP/collection.txt"
  fi
done
