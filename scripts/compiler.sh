# Sourced by scripts/test, demo and app: the one compiler of the product and the tests, so
# that a warning or a fault of the compiler shows in the test run as in the program a user
# runs. clang compiles the sanitizer builds in about two thirds of g++'s processor time, and
# the fuzzers link the address-sanitizer build's libraries (libFuzzer is clang's).
PELLOX_CC=clang
PELLOX_CXX=clang++
compiler_args=(-DCMAKE_C_COMPILER="$PELLOX_CC" -DCMAKE_CXX_COMPILER="$PELLOX_CXX")

# fresh_for <build folder>: a folder configured with another compiler starts afresh; cmake
# would drop its cache on the change and with it the options given here.
fresh_for() {
  if [ -f "$1/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:.*$PELLOX_CXX\$" "$1/CMakeCache.txt"; then
    rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"
  fi
}
