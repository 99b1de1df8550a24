# Installs the Debian packages the build needs, only those that are missing (sourced by run, test, bench).
tv_install_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

TV_BUILD_PACKAGES=(build-essential cmake pkg-config qt6-base-dev libicu-dev libgtest-dev libbenchmark-dev
                   libxxhash-dev libfontconfig-dev libqpdf-dev libical-dev fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n)
TV_TEST_PACKAGES=(poppler-utils desktop-file-utils appstream)

tv_jobs() { nproc 2>/dev/null || echo 2; }
