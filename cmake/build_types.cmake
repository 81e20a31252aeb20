# Loaded as the compiler is set up, before any cache entry is made from these values; a
# -DCMAKE_CXX_FLAGS_RELEASE=... of the user's still wins.
# Release is the configuration the package is built from, with Debian's own optimisation and
# debug information (dpkg-buildflags: -g -O2); the debug information goes into a package of
# its own, the program is installed without it.
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-O2 -g -DNDEBUG")
