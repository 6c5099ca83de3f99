# Sourced by the scripts that run the program in a window: a virtual display of the caller's own.
# qv_virtual_display <folder>: starts Xvfb (its log and display number go in the folder), sets
# DISPLAY to it and QV_XVFB to its process; returns 1, with nothing left running, when none starts.
qv_virtual_display() {
  local dir="$1" display=""
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  QV_XVFB=$!
  for _ in $(seq 200); do
    display="$(head -n 1 "$dir/display")"
    [ -n "$display" ] && break
    sleep 0.05
  done
  if [ -z "$display" ]; then
    kill "$QV_XVFB"
    return 1
  fi
  export DISPLAY=":$display"
}
