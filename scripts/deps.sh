#!/usr/bin/env bash
# Installs the Debian packages Tindlebay needs to build, run and test, when missing.
# Usage: scripts/deps.sh [run|package|test]   (package adds what building the Debian
# package needs; test adds that and the test-only packages)
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev
  libglew-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libxrandr-dev
  # PortAudio is built from Debian's source with the project's patches
  # (scripts/build-portaudio.sh): fetching and patching it, and what it links.
  dpkg-dev patch libasound2-dev libjack-jackd2-dev
)
# -DTINDLEBAY_SYSTEM_PORTAUDIO=ON links the system's PortAudio instead.
[ "${TINDLEBAY_SYSTEM_PORTAUDIO:-}" = ON ] && packages+=(portaudio19-dev)
mode=${1:-run}
if [ "$mode" = package ] || [ "$mode" = test ]; then
  packages+=(dpkg-dev file)
fi
if [ "$mode" = test ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-apps x11-xserver-utils imagemagick jackd2
    pipewire pipewire-bin wireplumber pipewire-alsa dbus
    ffmpeg python3 python3-pil
    clang libclang-rt-14-dev desktop-file-utils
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
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
