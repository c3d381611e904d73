# Sourced by the console tests. `fail MESSAGE` prints it with the console's
# output and errors ($home/out, $home/err) and fails the test. `new_home NAME`
# sets NAME to a fresh home folder, removed when the script exits, that keeps
# a demo service port of its own. Every new home would otherwise ask for the console's one default
# port: under `ctest -j` one test would get it and the others a free port
# each, and a test that starts the console again on its home could find its
# port taken by then (the addresses its first run stored would not answer).
# The ports come from the script's process id, in a band below the kernel's
# ephemeral ports (32768 and up), which no port-0 listener takes.
_e2e_homes=()
trap 'rm -rf "${_e2e_homes[@]}"' EXIT
new_home() {
  local dir
  dir=$(mktemp -d) || exit 1
  _e2e_homes+=("$dir")
  echo $((20000 + ($$ % 1000) * 8 + ${#_e2e_homes[@]} - 1)) >"$dir/demo-service-port"
  printf -v "$1" %s "$dir"
}

fail() { echo "$1"; echo "--- output"; cat "$home/out"; echo "--- errors"; cat "$home/err"; exit 1; }
