# Sourced by the benchmark scripts: their figures as "ROW|..." lines that bench/run-all.sh
# gathers into one table. Fields: what | ours (median) | peer | peer (median) | ratio min |
# ratio median | peak MB | target | verdict. Ratios are taken run by run over interleaved pairs
# (ours, peer, ours, peer ...), so that load which comes and goes hits both sides alike.

# Reads "ours peer [peak_kb]" lines; bench_row WHAT PEER TARGET_RATIO PEAK_TARGET_MB ("-": none;
# a row without either target is shown for comparison only).
bench_row() {
  awk -v what="$1" -v peer="$2" -v target="$3" -v peaktarget="$4" '
    function median(a, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    NF >= 2 && $2 > 0 { n++; o[n] = $1; p[n] = $2; r[n] = $1 / $2; if ($3 > peak) peak = $3 }
    END {
      if (!n) { printf "ROW|%s|-|%s|-|-|-|-|<= %s x|NO DATA\n", what, peer, target; exit }
      rmin = r[1]; for (i = 2; i <= n; i++) if (r[i] < rmin) rmin = r[i]
      mo = median(o, n); mp = median(p, n); mr = median(r, n)
      ok = target == "-" || mr <= target
      peakmb = peak ? sprintf("%.1f", peak / 1024) : "-"
      goal = target == "-" ? "" : "<= " target " x"
      if (peaktarget != "-") { goal = goal (goal == "" ? "" : ", ") "<= " peaktarget " MB"; ok = ok && peak / 1024 <= peaktarget }
      verdict = goal == "" ? "-" : ok ? "met" : "MISSED"
      printf "ROW|%s|%.1f|%s|%.1f|%.2f|%.2f|%s|%s|%s\n", what, mo, peer, mp, rmin, mr, peakmb, goal == "" ? "-" : goal, verdict
    }'
}

# bench_memory_row WHAT RESIDENT_KB PEAK_KB TARGET_MB COMPLETE(1/0): a memory figure alone.
bench_memory_row() {
  awk -v what="$1" -v rss="$2" -v hwm="$3" -v target="$4" -v complete="$5" 'BEGIN {
    printf "ROW|%s (MB resident)|%.1f|-|-|-|-|%.1f|<= %s MB|%s\n", what, rss / 1024, hwm / 1024, target,
      (rss / 1024 <= target && complete) ? "met" : "MISSED"
  }'
}

# bench_time_kb COMMAND...: runs it (output thrown away) and prints "wall_ms peak_kb"; the wall
# time is taken around /usr/bin/time, whose own figure has only 10 ms steps.
bench_time_kb() {
  local out t0 t1
  out=$(mktemp)
  t0=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$out" "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  echo "$(((t1 - t0) / 1000)) $(tail -1 "$out")" | awk '{printf "%.1f %d\n", $1 / 1000, $2}'
  rm -f "$out"
}
