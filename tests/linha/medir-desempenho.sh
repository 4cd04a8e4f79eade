#!/usr/bin/env bash
# Benchmark (not a test): what trelvo-linha adds to every status-line refresh.
# Runs, in alternation so that machine load hits all alike, a trivial previous
# command directly, the program running that command, and the program alone
# (recording only), each with the same status JSON on standard input, and
# prints the median time of each.
# Usage: tests/linha/medir-desempenho.sh [path/to/trelvo-linha] [N]
set -euo pipefail
programa=${1:-build/linha/trelvo-linha}
n=${2:-200}
[ -x "$programa" ] || { echo "programa não encontrado: $programa" >&2; exit 1; }
programa=$(readlink -f "$programa")

casa=$(mktemp -d)
trap 'rm -rf "$casa"' EXIT
mkdir -p "$casa/com/.trelvo" "$casa/sem/.trelvo"
comando='cat'
printf '{"type":"command","command":"%s"}' "$comando" >"$casa/com/.trelvo/linha-anterior.json"
entrada="$casa/entrada.json"
printf '%s' '{"session_id":"b","model":{"id":"claude","display_name":"Opus"},"workspace":{"current_dir":"/x"},"rate_limits":{"five_hour":{"used_percentage":23.5,"resets_at":1750003600},"seven_day":{"used_percentage":61,"resets_at":1750500000}}}' >"$entrada"

export CLAUDE_CODE_GIT_BASH_PATH=/bin/bash
unset USERPROFILE

# Time of one run in microseconds (EPOCHREALTIME: no extra process).
uma() {
  local a b
  a=${EPOCHREALTIME/[.,]/}
  "$@" <"$entrada" >/dev/null
  b=${EPOCHREALTIME/[.,]/}
  echo $((10#$b - 10#$a))
}
mediana() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

: >"$casa/vazio"; : >"$casa/direto"; : >"$casa/linha"; : >"$casa/gravar"
for ((i = 0; i < n; i++)); do
  uma /bin/true >>"$casa/vazio"
  uma /bin/bash -c "$comando" >>"$casa/direto"
  HOME="$casa/com" uma "$programa" >>"$casa/linha"
  HOME="$casa/sem" uma "$programa" >>"$casa/gravar"
done
vazio=$(mediana <"$casa/vazio")
direto=$(mediana <"$casa/direto")
linha=$(mediana <"$casa/linha")
gravar=$(mediana <"$casa/gravar")

# Processor time (user + system, children included) of N runs of each: it
# barely moves with machine load, unlike the wall clock.
cpu() { # comando...
  local TIMEFORMAT='%3U %3S' t
  t=$( { time (for ((i = 0; i < n; i++)); do "$@" <"$entrada" >/dev/null; done) ; } 2>&1 )
  awk -v n="$n" '{printf "%d", ($1 + $2) * 1000000 / n}' <<<"$t"
}
cpu_direto=$(cpu /bin/bash -c "$comando")
cpu_linha=$(HOME="$casa/com" cpu "$programa")
cpu_gravar=$(HOME="$casa/sem" cpu "$programa")

printf 'execuções de cada: %d (medianas do relógio; tempo de processador por execução)\n' "$n"
printf 'início de um processo (/bin/true): %7d µs\n' "$vazio"
printf 'comando direto (bash -c %s):  %7d µs  %7d µs cpu\n' "$comando" "$direto" "$cpu_direto"
printf 'trelvo-linha com o comando:   %7d µs  %7d µs cpu\n' "$linha" "$cpu_linha"
printf 'trelvo-linha só gravando:     %7d µs  %7d µs cpu\n' "$gravar" "$cpu_gravar"
printf 'custo próprio do programa:    %7d µs  %7d µs cpu\n' "$((linha - direto))" "$((cpu_linha - cpu_direto))"

# The work inside the program, without process starts.
medir_linha="$(dirname "$programa")/../tests/linha/medir_linha"
if [ -x "$medir_linha" ]; then
  echo "dentro do programa, sem iniciar processos:"
  "$medir_linha" 1000
fi
