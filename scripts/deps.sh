#!/usr/bin/env bash
# Installs the Debian packages Tindlebay needs to build, run and test, when missing.
# Usage: scripts/deps.sh [run|package|windows|web|test]   (package adds what building the
# Debian package needs; windows what cross-building and packaging for Windows needs; web
# what building the browser version and its browser tests need; test adds all of that and
# the test-only packages)
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev
  libglew-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libxrandr-dev
  # PortAudio is built from Debian's source with the project's patches
  # (scripts/build-portaudio.sh): fetching, unpacking and patching it, and what it links.
  ca-certificates curl xz-utils patch libasound2-dev libjack-jackd2-dev
)
# -DTINDLEBAY_SYSTEM_PORTAUDIO=ON links the system's PortAudio instead.
[ "${TINDLEBAY_SYSTEM_PORTAUDIO:-}" = ON ] && packages+=(portaudio19-dev)
mode=${1:-run}
if [ "$mode" = package ] || [ "$mode" = test ]; then
  packages+=(dpkg-dev file)
fi
if [ "$mode" = windows ] || [ "$mode" = test ]; then
  # The -posix compilers have std::thread; the third-party libraries are built from
  # their pinned sources (third_party/sources.txt) with autotools; NSIS makes the installer.
  packages+=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
    autoconf automake libtool make patch dpkg-dev nsis zip unzip
  )
fi
if [ "$mode" = web ] || [ "$mode" = test ]; then
  # Debian's emscripten (its JavaScript tools need node-acorn), the zip; the browser
  # tests drive Debian's Chromium and Firefox ESR (on an Xvfb display) through
  # puppeteer-core from npm, and compare pictures with ImageMagick against the Linux
  # build's, taken on Xvfb. The screen reader's test has Orca hear the page, speaking
  # through speech-dispatcher to ALSA's null device, on buses of its own.
  packages+=(
    emscripten node-acorn zip unzip dpkg-dev patch
    chromium firefox-esr xvfb xauth xdotool imagemagick
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng at-spi2-core dbus
    # WebKitGTK's WebDriver and MiniBrowser; a private PipeWire (ALSA's default device
    # pointed at it) gives Firefox and WebKitGTK somewhere to play.
    webkit2gtk-driver pipewire pipewire-bin wireplumber pipewire-alsa
  )
  # npm installs puppeteer-core for the tests; a Node.js from elsewhere brings its own.
  command -v npm >/dev/null || packages+=(npm)
fi
if [ "$mode" = test ]; then
  # Wine runs the Windows build: its X and GL libraries are only recommended, and
  # libasound2-plugins carries ALSA's jack device the sound is recorded through.
  packages+=(
    wine wine64 libxrandr2 libxi6 libxcursor1 libxrender1 libxxf86vm1 libxcomposite1
    libxinerama1 libxfixes3 libgl1 libasound2-plugins
  )
  # googletest's sources are built with mingw-w64 for the Windows platform tests;
  # ccache keeps every build the test command makes quick on a nearby commit.
  packages+=(
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth xdotool x11-apps x11-xserver-utils imagemagick jackd2
    pipewire pipewire-bin wireplumber pipewire-alsa dbus
    ffmpeg python3 python3-pil
    clang libclang-rt-14-dev desktop-file-utils ccache
    lintian appstream fonts-sil-charis
  )
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# A fresh desktop's automatic updates often hold the package lock for minutes after boot.
lock_wait=(-o DPkg::Lock::Timeout=300)
echo "(apt waits up to 5 minutes for a package lock another program holds)"
"${sudo_cmd[@]}" apt-get "${lock_wait[@]}" update -q
"${sudo_cmd[@]}" apt-get "${lock_wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
