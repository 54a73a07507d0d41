# Debian package installation shared by the scripts; source it, then call
#   ensure_packages <caller name> <package>...
# which installs with apt-get only the packages not yet installed, quietly, and shows
# apt-get's output only when it fails (then it exits with status 1).

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "need root (or sudo) to run: $*" >&2
        exit 1
    fi
}

# Prints those of the given packages that are not installed, one a line.
missing_packages() {
    local package status
    for package in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || echo "$package"
    done
}

ensure_packages() {
    local caller=$1
    shift
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "$caller: this script installs Debian packages; install the equivalents of: $*" >&2
        exit 1
    fi
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "$caller: installing Debian packages: ${missing[*]}"
    local apt_log
    apt_log=$(mktemp)
    if ! as_root apt-get update -qq >"$apt_log" 2>&1 ||
        ! as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
            --no-install-recommends "${missing[@]}" >>"$apt_log" 2>&1; then
        cat "$apt_log" >&2
        rm -f "$apt_log"
        echo "$caller: apt-get could not install: ${missing[*]}" >&2
        exit 1
    fi
    rm -f "$apt_log"
}
