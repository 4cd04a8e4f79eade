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

: >"$casa/direto"; : >"$casa/linha"; : >"$casa/gravar"
for ((i = 0; i < n; i++)); do
  uma /bin/bash -c "$comando" >>"$casa/direto"
  HOME="$casa/com" uma "$programa" >>"$casa/linha"
  HOME="$casa/sem" uma "$programa" >>"$casa/gravar"
done
direto=$(mediana <"$casa/direto")
linha=$(mediana <"$casa/linha")
gravar=$(mediana <"$casa/gravar")

printf 'execuções de cada: %d (medianas)\n' "$n"
printf 'comando direto (bash -c %s):  %7d µs\n' "$comando" "$direto"
printf 'trelvo-linha com o comando:   %7d µs\n' "$linha"
printf 'trelvo-linha só gravando:     %7d µs\n' "$gravar"
printf 'custo próprio do programa:    %7d µs\n' "$((linha - direto))"
