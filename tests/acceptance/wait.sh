# Sourced by the scripts that drive the program under a real X server; each defines fail WHAT, which reports
# and ends the script.

# wait_for WHAT COMMAND...: runs the command until it succeeds, for about 10 s, then fails with WHAT; so that
# nothing goes out before what it is meant for has come or gone.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 50); do
    "$@" && return 0
    sleep 0.2
  done
  fail "$what"
}
