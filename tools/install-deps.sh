#!/usr/bin/env bash
# Installs everything the build, the tests and the benchmarks need on Debian 12.
set -euo pipefail

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git python3
  # hash implementations
  libssl-dev libgcrypt20-dev librust-blake3-dev libxxhash-dev libisal-dev zlib1g-dev
  # core libraries
  nlohmann-json3-dev libbrotli-dev brotli
  # signature checks: GPGME with gpg, which checks OpenPGP signatures, and libsodium's Ed25519 for
  # minisign and signify; the signing tools the signature tests compare against
  libgpgme-dev gpg gpgv gpg-agent gpgconf libsodium-dev minisign signify-openbsd
  # tests and benchmarks, with the reference tools the tests compare against
  libgtest-dev libgmock-dev libbenchmark-dev openssl b3sum xxhash rhash
  # the clang build and the fuzz targets: libFuzzer and the sanitizer runtimes, and the symbolizer
  # for their stack traces
  clang libclang-rt-14-dev llvm
  # the desktop program: toolkit and web view, help document, icons, packaging checks
  libgtk-3-dev libwebkit2gtk-4.1-dev groff netpbm ghostscript imagemagick desktop-file-utils appstream
  # its manual pages and Debian package, and the package's test: lintian, the manual reader, and
  # xdg-mime with the shared MIME database reader that desktops install beside it
  scdoc help2man dpkg-dev lintian man-db xdg-utils libfile-mimeinfo-perl
  # its end-to-end tests and start-up benchmark: WebDriver, a virtual X server, a D-Bus session,
  # and a GTK drag source for the drag-and-drop test
  webkit2gtk-driver xvfb xauth xdotool dbus dbus-x11 python3-gi gir1.2-gtk-3.0
  # the window as the desktop draws it: a window manager for its title bar, the X tools that read
  # its properties, and GNOME's interface settings (its monospace font)
  metacity x11-utils gsettings-desktop-schemas
  # the accessibility bus and its Python reader, for the screen-reader test
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # the engine and the command-line tool for Windows: mingw-w64 (POSIX threads), libgcrypt for
  # Windows, GoogleTest's sources to build for it, and wine to run the results
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libgcrypt-mingw-w64-dev googletest wine64
)

export DEBIAN_FRONTEND=noninteractive
as_root apt-get update -qq
as_root apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
