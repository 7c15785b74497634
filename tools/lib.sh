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

# tf_build DIR [cmake options...]: configure once, then build.
tf_build() {
    local dir="$1"
    shift
    if [ ! -f "$dir/build.ninja" ]; then
        # ccache, where the machine has it, serves rebuilds of other
        # checkouts and build folders of the same sources.
        local launcher=()
        if command -v ccache >/dev/null 2>&1; then
            launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        fi
        cmake -S "$TF_ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@"
    fi
    cmake --build "$dir" -j "$(nproc)"
}
