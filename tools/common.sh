# Shared set-up for tools/test, tools/run and tools/bench: installs what is missing,
# then configures a build tree. Sourced, not run.
set -euo pipefail
QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QV_JOBS="${QV_JOBS:-$(nproc)}"

qv_need_packages() {
  local missing=()
  for pkg in cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev libucl-dev \
             libvorbis-dev libogg-dev libpng-dev libturbojpeg0-dev ccache lld libsdl2-dev xvfb xauth xdotool libhwy-dev \
             "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

# qv_configure <build-dir> <cmake args...>
qv_configure() {
  local dir="$1"; shift
  cmake -S "$QV_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}
