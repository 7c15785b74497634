# Shared by the tools: the project root and the package install step.
TF_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# tf_install_packages [LIST]: installs what LIST (tools/packages.txt by
# default) names and is missing.
tf_install_packages() {
    local list="${1:-$TF_ROOT/tools/packages.txt}"
    local missing=()
    local pkg
    while read -r pkg; do
        pkg="${pkg%%#*}"
        pkg="${pkg//[[:space:]]/}"
        [ -n "$pkg" ] || continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done < "$list"
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# tf_configure DIR [cmake options...]: configures DIR, unless it is already
# configured with each -DNAME=VALUE given.
tf_configure() {
    local dir="$1"
    shift
    tf_configured "$dir" "$@" && return 0
    # ccache, where the machine has it, serves rebuilds of other checkouts
    # and build folders of the same sources.
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$TF_ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@"
}

tf_configured() {
    local dir="$1"
    shift
    [ -f "$dir/build.ninja" ] && [ -f "$dir/CMakeCache.txt" ] || return 1
    local opt name line
    for opt in "$@"; do
        case "$opt" in
        -D*=*)
            name="${opt#-D}"
            name="${name%%=*}"
            line="$(grep -E "^${name}(:[A-Z]+)?=" "$dir/CMakeCache.txt")" || return 1
            [ "${line#*=}" = "${opt#*=}" ] || return 1
            ;;
        esac
    done
}

# tf_build DIR [cmake options...]: configures DIR as above and builds all.
tf_build() {
    tf_configure "$@"
    cmake --build "$1" -j "$(nproc)"
}

# The optimised build that tools/run starts, tools/screenshot pictures,
# tools/package packs and tools/bench measures: one folder, so that each of
# them builds only what another has not built yet. The benchmarks are
# built only when tools/bench asks for them.
TF_RELEASE_BUILD="$TF_ROOT/build/release"
TF_RELEASE_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DTF_BUILD_TESTS=OFF -DTF_BUILD_BENCH=ON
    -DCMAKE_INSTALL_PREFIX=/usr)
