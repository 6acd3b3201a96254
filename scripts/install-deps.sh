#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the console and qel-devserver need.
# Safe to run again: apt-get only installs what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates openssl ccache mold
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-l10n-tools qt6-translations-l10n
  libgl-dev libegl-dev libxkbcommon-dev
  qcoro-qt6-dev qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus
  libgrpc++-dev libprotobuf-dev protobuf-compiler protobuf-compiler-grpc
  nlohmann-json3-dev libcpp-httplib-dev libssl-dev libsqlite3-dev
  libturbojpeg0-dev libxlsxwriter-dev libsimdjson-dev libqrencode-dev libfontconfig-dev
  fonts-material-design-icons-iconfont fonts-noto-cjk
  libvips-tools imagemagick unzip
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "all packages present"
fi
