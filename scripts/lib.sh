# Shared by the scripts in this folder: package installation and paths.
ZELMOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs the Debian packages given as arguments that are not installed yet.
zelmor_require_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing Debian packages: ${missing[*]}" >&2
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "error: missing packages ${missing[*]} and no root or sudo to install them" >&2
            return 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

ZELMOR_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-translations-l10n libicu-dev nlohmann-json3-dev zlib1g-dev libxlsxwriter-dev
    libserialport-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libfreetype-dev fonts-lato
    libgtest-dev libgmock-dev libbenchmark-dev
    locales tzdata ccache
    librsvg2-bin gzip
)

# Independent readers that the tests check written files with, and Debian's validators of the
# installed desktop entry and metainfo.
ZELMOR_TEST_PACKAGES=(
    python3 python3-openpyxl poppler-utils
    desktop-file-utils appstream
)

# What CPack's Debian package needs: dpkg-deb and dpkg-shlibdeps (dpkg-dev), and file, with which
# CPack finds the programs and libraries to compute their dependencies from.
ZELMOR_PACKAGE_PACKAGES=(
    dpkg-dev file
)
