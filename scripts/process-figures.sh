# Figures of a running process read from /proc, of the machine, and the medians and ratios of
# runs; sourced by the measuring scripts (scripts/perf.sh, scripts/perf-floor.sh,
# scripts/windows/perf-wine.sh).

# Peak resident memory, in MiB.
hwm() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
# CPU time of all the process's threads, in scheduler nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
# CPU_NS SECONDS: that CPU time over that many seconds, in % of one core.
cpu_percent() { awk -v d="$1" -v s="$2" 'BEGIN {printf "%.3f", 100 * d / 1e9 / s}'; }
# Context switches of all its threads.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s}'; }
# Voluntary context switches of all its threads: the times one went to sleep.
sleeps() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s}'; }
# Per thread: "name switches" lines.
thread_switches() {
  local t
  for t in /proc/"$1"/task/*; do echo "$(cat "$t/comm") $(awk '/ctxt_switches/ {s += $2} END {print s}' "$t/status")"; done
}
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
# The ratio of a figure to its floor; "-" when the floor is 0.
floor_ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b == 0) print "-"; else printf "%.2f", a / b}'; }
# Busy and total jiffies of the whole machine, from /proc/stat.
machine_jiffies() { awk '/^cpu / {t = 0; for (i = 2; i <= NF; i++) t += $i; print t - $5 - $6, t}' /proc/stat; }
# BUSY TOTAL: jiffies of machine_jiffies between two readings as % of the time busy.
busy_percent() { awk -v b="$1" -v t="$2" 'BEGIN {printf "%.1f", 100 * b / t}'; }
