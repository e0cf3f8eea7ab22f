#!/usr/bin/env bash
# CPU used by the terminal console while it waits (at the first question and
# at the key wait after the density plot), over 10 s each, in tmux. The goal
# is under 1 % of a CPU: it sleeps in poll().
# usage: bench/terminal_idle_cpu.sh build/numerov
set -euo pipefail
binary=$(realpath "${1:?usage: $0 path/to/numerov}")
socket=numerov-idle-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true' EXIT
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "exec env -u DISPLAY '$binary' --terminal"
sleep 1.5
pid=$(tmux -L "$socket" list-panes -F '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
measure() {
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(ticks); sleep 10; after=$(ticks)
  echo "$1: $(( (after - before) * 100 / hz )) % of a CPU ($((after - before)) ticks of 1/$hz s in 10 s)"
}
measure "waiting for the first answer"
for answer in "" 1 1 0 -0.5 30 "" ""; do
  tmux -L "$socket" send-keys -l -- "$answer"
  tmux -L "$socket" send-keys Enter
  sleep 0.5
done
sleep 1
measure "waiting after the density plot"
