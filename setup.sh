#!/usr/bin/env bash
# Sets up a Debian 12 machine for VESK TOLVANE, builds it, and then either
# launches the standalone app (./setup.sh run: installs only what building and
# running need), installs the app and the plug-ins (./setup.sh install [PREFIX]:
# the same packages; without PREFIX for you alone) or runs every test
# (./setup.sh test: adds the test tools).
set -euo pipefail

mode="${1:-run}"
case "$mode" in
    run|test|install) ;;
    *) echo "usage: $0 [run | install [PREFIX] | test]" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${VESK_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

# What building and running the app need.
packages=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source
    libasound2-dev libjack-jackd2-dev libfreetype-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libavformat-dev libavcodec-dev libavutil-dev
    libexpat1-dev
)
# What the tests add: the test and benchmark libraries, clang's fuzzer, a virtual
# display, the JACK server and its example clients, LV2 hosts and tools, Ardour,
# Qtractor (its Qt platform plugins, and the D-Bus session and accessibility bus
# its test reads it through), SuperCollider's server (the reference engine the
# benchmarks compare with), the compiler cache that the three builds of a test
# run share, and the checker of the installed desktop entry.
if [ "$mode" = test ]; then
    packages+=(
        ccache desktop-file-utils
        googletest libgtest-dev libbenchmark-dev libxtst-dev
        clang libclang-rt-14-dev
        xvfb xauth
        jackd2 jalv lilv-utils procps
        ardour lv2-dev sordi liblilv-dev
        qtractor qt6-qpa-plugins dbus-daemon at-spi2-core libatspi2.0-dev
        supercollider-server
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# npm may come with a Node.js installed outside Debian's packages; any npm will do.
if ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
fi
if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The two open fonts come from npm packages; nothing but the TTF files is kept.
fonts="${XDG_CACHE_HOME:-$HOME/.cache}/vesk-tolvane/fonts"
fetch_font() {
    local package="$1" member="$2" target="$3"
    [ -s "$fonts/$target" ] && return 0
    local work
    work="$(mktemp -d)"
    (cd "$work" && npm pack --silent "$package" >/dev/null)
    tar -xzf "$work"/*.tgz -C "$work" "package/$member"
    mv "$work/package/$member" "$fonts/$target"
    rm -rf "$work"
}
mkdir -p "$fonts"
fetch_font "@expo-google-fonts/saira-condensed" "600SemiBold/SairaCondensed_600SemiBold.ttf" "SairaCondensedSemiBold.ttf"
fetch_font "@expo-google-fonts/syncopate" "700Bold/Syncopate_700Bold.ttf" "SyncopateBold.ttf"

# The suites are configured only for the tests: they need the test packages.
tests=OFF
if [ "$mode" = test ]; then
    tests=ON
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESK_FONT_DIR="$fonts" -DVESK_BUILD_TESTS="$tests"

if [ "$mode" = run ]; then
    cmake --build "$build" --target VeskTolvane_Standalone VeskTolvane_LV2 VeskTolvane_VST3 -j "$jobs"
    exec "$build/VeskTolvane_artefacts/Release/Standalone/VESK TOLVANE"
fi

if [ "$mode" = install ]; then
    cmake --build "$build" --target VeskTolvane_Standalone VeskTolvane_LV2 VeskTolvane_VST3 VeskTolvaneIcon -j "$jobs"
    prefix="${2:-}"
    if [ -z "$prefix" ]; then
        # For you alone: the app under ~/.local, the plug-ins in ~/.lv2 and ~/.vst3,
        # where hosts look for one user's plug-ins.
        VESK_USER_INSTALL=1 cmake --install "$build" --prefix "$HOME/.local"
    else
        # For everyone: asks for root only where the prefix is not yours to write.
        existing="$prefix"
        while [ ! -e "$existing" ]; do
            existing="$(dirname "$existing")"
        done
        if [ -w "$existing" ]; then
            cmake --install "$build" --prefix "$prefix"
        else
            "${sudo_cmd[@]}" cmake --install "$build" --prefix "$prefix"
        fi
    fi
    exit 0
fi

cmake --build "$build" -j "$jobs"

# Each step runs with a mark in its environment that every process it starts
# inherits. Nothing a test starts may outlive it: once the step is over, a process
# still carrying the mark fails the run, named by .ci/leftovers.
mark="$$-$(date +%s%N)"
step() {
    local status=0
    ( export VESK_TEST_RUN="$mark"; "$@" ) || status=$?
    "$root/.ci/leftovers" "$mark" || status=1
    return "$status"
}

every_suite() {
    cd "$build"
    # One server for every test process: -noreset keeps it from resetting (and
    # dropping the atoms the tests make, or a connection being opened) whenever
    # the processes connected at one moment have all left.
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
        ctest --output-on-failure --no-tests=error -j "$jobs"
}
step every_suite

# The suites that need no display once more, under ThreadSanitizer, then under
# AddressSanitizer with the undefined-behaviour checks.
step "$root/.ci/sanitize" thread
step "$root/.ci/sanitize" address
# Every reader of a sound file under libFuzzer, built with clang: the regression
# inputs, then a short bounded fuzzing pass per target.
step "$root/.ci/fuzz" "${VESK_FUZZ_SECONDS:-30}"
