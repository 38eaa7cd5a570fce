#!/usr/bin/env bash
# Usage: scripts/run_summary.sh RUNFOLDER RUNLOG
# The summary of one driver run (crv50 run RUNFOLDER > RUNLOG): each step's
# status and counts, a line when the run did not finish, the report and the
# plots.
# A folder holding the run mark (Rfi.unfinished) is a run that did not
# finish, killed, cancelled or failed: its results are said to be partial,
# whatever the log holds.
set -euo pipefail
run="${1%/}/"
log="$2"
# The driver prints one STEP.KEY=VALUE line per count; show them per step.
value() { if [ -f "$log" ]; then sed -n "s/^$1=//p" "$log"; fi; }
printf '  %-8s status %s, %s receiver points\n' Grid "$(value grid.status)" "$(value grid.points)"
printf '  %-8s status %s, %s A2/B2 case(s)\n' Evaluate "$(value evaluate.status)" "$(value evaluate.cases)"
printf '  %-8s status %s, %s case(s) of %s combination(s)\n' B1_2Sig "$(value b1-2sig.status)" \
  "$(value b1-2sig.cases)" "$(value b1-2sig.combinations)"
printf '  %-8s status %s, %s case(s) of %s combination(s)\n' B1_3Sig "$(value b1-3sig.status)" \
  "$(value b1-3sig.cases)" "$(value b1-3sig.combinations)"
if [ -e "$run/Rfi.unfinished" ] || [ -L "$run/Rfi.unfinished" ]; then
  echo "run:        UNFINISHED: the results below are partial ($(head -n 1 "$run/Rfi.unfinished" 2>/dev/null | tr -d '\r'))"
fi
if [ -f "$run/Rfi.txt" ]; then
  echo "report:     $run""Rfi.txt"
  plots=$(cd "$run" && find . -maxdepth 1 -name '*.plt' ! -name 'Rfi.plt' -printf '%f\n' | sort)
  echo "plots:      $(printf '%s\n' "$plots" | grep -c . || true) interference plot file(s) in the run folder"
  printf '%s\n' "$plots" | sed -n 's/^./            &/p'
else
  echo "report:     none (Rfi.txt is written by the evaluations)"
fi
