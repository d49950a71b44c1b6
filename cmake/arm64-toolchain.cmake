# Builds the game and its tests for arm64, Android phones' main ABI, with Debian's aarch64
# cross compiler (g++-aarch64-linux-gnu) and its C library, against the arm64 builds of the
# game's libraries unpacked into RS_ARM64_SYSROOT (scripts/cross-arm64 fetches them there).
# Programs the build runs (the tests, their listing) run under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT RS_ARM64_SYSROOT)
  if(DEFINED ENV{RS_ARM64_SYSROOT})
    set(RS_ARM64_SYSROOT "$ENV{RS_ARM64_SYSROOT}")
  else()
    get_filename_component(RS_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-sysroot"
                           ABSOLUTE)
  endif()
endif()
set(RS_ARM64_SYSROOT "${RS_ARM64_SYSROOT}" CACHE PATH "The unpacked arm64 libraries")
set(RS_CROSS_C_LIBRARY /usr/aarch64-linux-gnu)
set(arm64_libs "${RS_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")

# Headers and libraries come from the unpacked libraries and the cross C library only.
set(CMAKE_FIND_ROOT_PATH "${RS_ARM64_SYSROOT}" "${RS_CROSS_C_LIBRARY}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${RS_ARM64_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${arm64_libs}/pkgconfig:${RS_ARM64_SYSROOT}/usr/share/pkgconfig")

set(arm64_flags "-isystem ${RS_ARM64_SYSROOT}/usr/include")
string(APPEND arm64_flags " -isystem ${RS_ARM64_SYSROOT}/usr/include/aarch64-linux-gnu")
set(CMAKE_C_FLAGS_INIT "${arm64_flags}")
set(CMAKE_CXX_FLAGS_INIT "${arm64_flags}")
set(arm64_link "-L${arm64_libs} -Wl,-rpath-link,${arm64_libs}")
string(APPEND arm64_link " -Wl,-rpath-link,${RS_ARM64_SYSROOT}/lib/aarch64-linux-gnu")
string(APPEND arm64_link " -Wl,-rpath-link,${arm64_libs}/pulseaudio")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${arm64_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${arm64_link}")

# The programs run with the unpacked arm64 system as their root: its loader, C and C++
# runtime and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${RS_ARM64_SYSROOT}")

# The cross binutils' linker: gcc for aarch64 does not find the host's lld.
set(RS_USE_LLD OFF CACHE BOOL "Link with lld when it is installed")
