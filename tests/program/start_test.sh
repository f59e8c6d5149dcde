#!/bin/sh
# Starting as a newcomer does: scripts/run without a display says how to get one before it builds
# anything; tn on the headless display says that it shows nothing, and SIGTERM ends it through
# Exit (exit status 0, the profile written).
# Usage: start_test.sh SOURCE_DIR PROGRAM_DIR
set -u
source_dir=$1
program_dir=$2
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
work=$(mktemp -d "${TMPDIR:-/tmp}/tn-start.XXXXXX") || exit 1
trap 'kill "$tn" 2>/dev/null; rm -rf "$work"' EXIT

# A check that is not made first would start a build; the time limit stops that.
env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 bash "$source_dir/scripts/run" >"$work/run.out" 2>"$work/run.err"
status=$?
[ "$status" -eq 1 ] || fail "scripts/run without a display ended with $status"
grep -q "DISPLAY" "$work/run.err" && grep -q "xvfb-run" "$work/run.err" ||
    fail "scripts/run does not say how to get a display: $(cat "$work/run.err")"

cp "$program_dir/tnipeng.dll" "$program_dir/tnhelp.hlp" "$work/"
"$program_dir/tn" --display=headless --program-dir="$work" 2>"$work/tn.err" &
tn=$!
# Running once the thread that takes the signals is there.
tries=0
until grep -qs "tn-signals" /proc/"$tn"/task/*/comm; do
    kill -0 "$tn" 2>/dev/null || fail "tn ended before it ran: $(cat "$work/tn.err")"
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || fail "tn did not start within 60 s"
    sleep 0.1
done
grep -q "shows nothing" "$work/tn.err" || fail "the headless display does not say that it shows nothing"
kill -TERM "$tn"
wait "$tn"
status=$?
[ "$status" -eq 0 ] || fail "tn ended with $status after SIGTERM"
[ -f "$work/TN.INI" ] || fail "SIGTERM did not write the profile"
echo "passed"
