#!/usr/bin/env bash
# Churn soak, run by hand (not part of the test command). The sanitizer build samples every
# 0.1 s on the text display while processes start and end at a steady rate, some named with
# spaces, parentheses, newlines and bytes outside ASCII. At the end it checks: no sanitizer
# report, no negative or impossible rate in the frames, and RSS flat after the first minute.
#
#   tests/soak/churn_soak.sh [BUILD_DIR [SECONDS [STARTS_PER_SECOND]]]
#
# Defaults: build-asan, 600 seconds, 500 starts a second. Exit status 0 when every check holds.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-asan}
seconds=${2:-600}
rate=${3:-500}
program=$build/app/quorvan
if [ ! -x "$program" ]; then
  echo "no $program: build it first (scripts/test.sh makes build-asan)" >&2
  exit 2
fi
command -v python3 >/dev/null || { echo "python3 is needed for the churn" >&2; exit 2; }

work=$(mktemp -d /tmp/quorvan-soak.XXXXXX)
quorvan=""
churn=""
keep=0
cleanup() {
  [ -n "$churn" ] && kill "$churn" 2>/dev/null || true
  [ -n "$quorvan" ] && kill "$quorvan" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ "$keep" -eq 1 ]; then
    echo "== frames, standard error and RSS kept in $work"
  else
    case "$work" in /tmp/quorvan-soak.*) rm -rf -- "$work" ;; esac
  fi
}
trap cleanup EXIT

# Command names come from the file name run: links to sleep with hostile names.
sleep_path=$(command -v sleep)
names=("plain" "with space" "(paren)" ") (" "new
line" $'caf\xc3\xa9' $'bad\xff\xfe' "a(b)c) d" "tab	x")
for name in "${names[@]}"; do
  ln -s "$sleep_path" "$work/$name"
done

# Header and body fonts, the text display's metrics, and the interval.
printf '%s\n' "-13 700 Arial" "-11 700 Courier_New" "8 16 8 16" "0.1" >"$work/soak.qv"

echo "== $seconds s at 0.1 s on $program, $rate starts a second; output in $work"
ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16:abort_on_error=0 \
UBSAN_OPTIONS=print_stacktrace=1 QUORVAN_DRIVER=text LINES=200 COLUMNS=100 \
  QUORVAN_LOGSRV=$build/logsrv/htlogsrv "$program" "$work/soak.qv" >"$work/frames" 2>"$work/stderr" &
quorvan=$!

# The churn: each start lives 0.05 to 0.5 s; every end is reaped.
python3 - "$work" "$rate" "$seconds" <<'PY' &
import os, random, sys, time
work, rate, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
links = [os.path.join(work, n) for n in os.listdir(work) if os.path.islink(os.path.join(work, n))]
end = time.monotonic() + seconds
started = 0
next_start = time.monotonic()
while time.monotonic() < end:
    now = time.monotonic()
    while next_start <= now:
        link = random.choice(links)
        os.posix_spawn(link, [link, "%.2f" % random.uniform(0.05, 0.5)], os.environ)
        started += 1
        next_start += 1.0 / rate
    try:
        while os.waitpid(-1, os.WNOHANG)[0]:
            pass
    except ChildProcessError:
        pass
    time.sleep(0.002)
print("churn: %d processes started" % started, flush=True)
PY
churn=$!

# RSS of the watcher every 10 s.
: >"$work/rss"
for ((t = 10; t <= seconds; t += 10)); do
  sleep 10
  kill -0 "$quorvan" 2>/dev/null || break
  echo "$t $(awk '/^VmRSS:/ {print $2}' "/proc/$quorvan/status")" >>"$work/rss"
done
wait "$churn" || true
churn=""
kill -TERM "$quorvan" 2>/dev/null || true
status=0
wait "$quorvan" || status=$?
quorvan=""

failed=0
echo "== exit status $status"
[ "$status" -eq 0 ] || failed=1
if grep -E -q 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/stderr"; then
  echo "== sanitizer report:"
  grep -E -A20 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/stderr" | head -60
  failed=1
else
  echo "== no sanitizer report"
fi

# Rates: a negative figure anywhere in a row, or more than every processor gives (%CPU), or
# more than 10^7 a second of operations or faults, cannot be.
python3 - "$work/frames" "$(nproc)" <<'PY' || failed=1
import re, sys
text = open(sys.argv[1], "rb").read().decode("latin-1")
cpus = int(sys.argv[2])
frames = text.split("\f\n")
row = re.compile(r"^ (.{15}) +(-?[0-9.]+) +(-?[0-9.]+) +(-?[0-9.]+) +(-?[0-9.]+) +(-?[0-9]+) +(-?[0-9]+)$")
bad_frames = 0
kinds = {}
examples = {}
for frame in frames:
    bad = False
    for line in frame.split("\n"):
        m = row.match(line)
        if not m:
            continue
        name = m.group(1).strip()
        cpu, io, kb, pf = (float(m.group(i)) for i in range(2, 6))
        faults = []
        if min(cpu, io, kb, pf) < 0:
            faults.append("negative")
        # _Total and Idle are held to every processor exactly (to the shown decimal).
        exact = name in ("_Total", "Idle")
        if cpu > 100.0 * cpus * (1.0 if exact else 1.05) + (0.05 if exact else 0.0):
            faults.append("%CPU past every processor")
        if io > 1e7 or pf > 1e7:
            faults.append("over 10^7 a second")
        for fault in faults:
            kind = (fault, "_Total" if name == "_Total" else "a process")
            kinds[kind] = kinds.get(kind, 0) + 1
            examples.setdefault(kind, line)
            bad = True
    bad_frames += bad
print("== %d frames, %d with a negative or impossible rate" % (len(frames) - 1, bad_frames))
for (fault, who), count in sorted(kinds.items()):
    print("   %s, %s: %d rows, e.g. %s" % (fault, who, count, examples[(fault, who)].strip()))
sys.exit(1 if bad_frames else 0)
PY

# RSS flat after the first minute: the last figure within 10 % of the one at 60 s.
echo "== RSS (KB) every 10 s: $(awk '{printf "%s ", $2}' "$work/rss")"
python3 - "$work/rss" <<'PY' || failed=1
import sys
rows = [tuple(map(int, l.split())) for l in open(sys.argv[1]) if len(l.split()) == 2]
base = [r for t, r in rows if t >= 60]
if len(base) < 2:
    print("== too short to judge RSS after the first minute")
    sys.exit(0)
growth = (base[-1] - base[0]) / base[0]
print("== RSS from 60 s to the end: %d -> %d KB (%+.1f %%)" % (base[0], base[-1], 100 * growth))
sys.exit(1 if growth > 0.10 else 0)
PY
if [ "$failed" -eq 0 ]; then
  echo "== soak passed"
else
  keep=1
  echo "== soak FAILED"
fi
exit "$failed"
