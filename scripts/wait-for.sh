# Sourced by the scripts that start X servers and programs: wait_for CONDITION SECONDS is true
# once the shell condition holds, false when it still fails after that many seconds.
wait_for() {
  local deadline=$((SECONDS + $2))
  until eval "$1"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}
