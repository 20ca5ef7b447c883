# Sourced by the tests that need a virtual display.
#
# on_virtual_display COMMAND...: runs the command with DISPLAY set to a new Xvfb server of
# 1024 x 768 x 24, closed afterwards; gives the command's exit status. The server picks a free
# display number itself (-displayfd): tests started at the same moment never take one number,
# as two xvfb-run -a started together can.
on_virtual_display() {
  local here number server status=0
  here=$(mktemp -d)
  mkfifo "$here/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$here/display" 2>"$here/log" &
  server=$!
  if ! read -r -t 30 number <"$here/display"; then
    echo "no virtual display:" >&2
    cat "$here/log" >&2
    kill "$server" 2>/dev/null || true
    rm -rf "$here"
    return 1
  fi
  DISPLAY=":$number" "$@" || status=$?
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$here"
  return "$status"
}
