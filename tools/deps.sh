# Sourced by ./run and ./test: installs the Debian packages the build needs that are missing.
MO_PACKAGES=(
  cmake ninja-build g++ clang pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
  libspng-dev libdeflate-dev libpng-dev libbox2d-dev libtweeny-dev nlohmann-json3-dev
  libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev librsvg2-bin
  googletest libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev xvfb xauth
)

mo_install_deps() {
  local missing=()
  for p in "${MO_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then return 0; fi
  echo "installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
