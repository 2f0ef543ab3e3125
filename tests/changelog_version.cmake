# The game's version is the CMake project's; the package's changelog must name the same one,
# or a package would go out under a version the program and its manual page do not carry.
# Usage: cmake -DVERSION=x.y -DCHANGELOG=path/to/debian/changelog -P changelog_version.cmake
file(STRINGS "${CHANGELOG}" first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
  message(FATAL_ERROR "${CHANGELOG}: no version on the first line: ${first_line}")
endif()
set(package_version "${CMAKE_MATCH_1}")
# The upstream part: no epoch, no Debian revision.
string(REGEX REPLACE "^[0-9]+:" "" upstream "${package_version}")
string(REGEX REPLACE "-[^-]*$" "" upstream "${upstream}")
if(NOT upstream STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog is at ${package_version}, the project (CMakeLists.txt) at ${VERSION}: "
                      "add a changelog entry for ${VERSION} (dch -v ${VERSION})")
endif()
message(STATUS "debian/changelog agrees with the project version ${VERSION}")
