#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
# Sourced by ./test and ./run; PML_PACKAGES may be extended before calling pml_install_deps.
PML_PACKAGES=(
  cmake ninja-build g++ clang qt6-base-dev qt6-image-formats-plugins libgtest-dev libgmock-dev
  libbenchmark-dev fonts-liberation2 fonts-dejavu-core fonts-urw-base35 libclang-rt-14-dev
  zbar-tools python3 python3-vobject python3-ldap python3-fonttools xvfb xauth texlive-base libcups2-dev poppler-utils
  libsqlite3-dev wamerican ghostscript xclip
  locales # the sources of the de_DE.UTF-8 locale that the decimal-comma tests build
  libzint-dev # the barcode benchmark's peer only; the program does not link it
  stress-ng # the load the acceptance journeys are run under (tools/acceptance-under-load.sh)
)

pml_install_deps() {
  local missing=()
  local p
  for p in "${PML_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
