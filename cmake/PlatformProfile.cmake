# The platform profile: what the build takes for one system, in cmake/platforms/<name>.cmake: the
# backend folder of each platform subsystem that has backends, how SDL2 and the text library are
# found and linked, the system libraries, the program's own resources, the object format of the
# assets and the settings of the tests. This is the one place the build asks which system it is
# for; everything after it reads the profile.
#
# A profile sets:
#   BRIKKON_BACKEND_<subsystem>   the folder src/platform/<subsystem>/backends/<folder>/ the build takes;
#                                 after it, folders whose files it takes for the interfaces the
#                                 folders before them do not implement (e.g. "linux null")
#   BRIKKON_LINKS_<subsystem>     system libraries the subsystem links (optional)
#   BRIKKON_SHIPPED_FILES         files the program brings along in its folder (optional): copied
#                                 beside each program the build makes (brikkon_ship_beside)
#   BRIKKON_ASSET_FORMAT          the object format the assets are laid out for (assets/src/<format>/)
#   BRIKKON_TEST_SYSTEM           the folder of the tests of its backends and of its test support
#                                 (tests/unit/<folder>/, tests/window/<folder>/, tests/support/<folder>/)
#   BRIKKON_TEST_LINKS            system libraries the test support links (optional)
#   BRIKKON_TEST_DEFINITIONS      preprocessor definitions of every test source (optional)
#   BRIKKON_TEST_E2E              whether the end-to-end tests in a real X server are added
#   BRIKKON_TEST_SOURCE_DIR       the source folder as the test programs see it (optional: as it is)
#   BRIKKON_TEST_LOCK             the test properties that keep tests apart (optional)
# and defines:
#   brikkon_platform_libraries()          links brikkon_sdl (SDL2) and brikkon_text (SDL2_ttf and
#                                         whatever text needs besides)
#   brikkon_platform_program(<target>)    what the program itself needs of the system (resources)
#   brikkon_platform_test_program(<target>)  what of it the window tests carry too (the icon)

# The toolchain's system, unless BRIKKON_PLATFORM names another profile.
if(WIN32)
  set(brikkon_toolchain_platform windows)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Emscripten")
  set(brikkon_toolchain_platform web)
else()
  set(brikkon_toolchain_platform linux)
endif()
set(BRIKKON_PLATFORM ${brikkon_toolchain_platform} CACHE STRING "The platform profile: cmake/platforms/<name>.cmake")

set(BRIKKON_PROFILE_DIR ${CMAKE_CURRENT_LIST_DIR}/platforms)
file(GLOB brikkon_profiles RELATIVE ${BRIKKON_PROFILE_DIR} CONFIGURE_DEPENDS ${BRIKKON_PROFILE_DIR}/*.cmake)
list(TRANSFORM brikkon_profiles REPLACE "\\.cmake$" "")
set_property(CACHE BRIKKON_PLATFORM PROPERTY STRINGS ${brikkon_profiles})
if(NOT BRIKKON_PLATFORM IN_LIST brikkon_profiles)
  list(JOIN brikkon_profiles ", " brikkon_known)
  message(FATAL_ERROR "BRIKKON_PLATFORM is '${BRIKKON_PLATFORM}', for which there is no profile "
                      "cmake/platforms/${BRIKKON_PLATFORM}.cmake. The profiles are: ${brikkon_known}.")
endif()
include(${BRIKKON_PROFILE_DIR}/${BRIKKON_PLATFORM}.cmake)
message(STATUS "Platform profile: ${BRIKKON_PLATFORM}")

# Every backend folder the profile names is there.
get_cmake_property(brikkon_variables VARIABLES)
list(FILTER brikkon_variables INCLUDE REGEX "^BRIKKON_BACKEND_")
foreach(brikkon_variable IN LISTS brikkon_variables)
  string(REGEX REPLACE "^BRIKKON_BACKEND_" "" brikkon_subsystem "${brikkon_variable}")
  foreach(brikkon_backend IN LISTS ${brikkon_variable})
    set(brikkon_folder src/platform/${brikkon_subsystem}/backends/${brikkon_backend})
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${brikkon_folder})
      message(FATAL_ERROR "The platform profile '${BRIKKON_PLATFORM}' (cmake/platforms/${BRIKKON_PLATFORM}.cmake) "
                          "takes the backend '${brikkon_backend}' for the subsystem '${brikkon_subsystem}', "
                          "but there is no folder ${brikkon_folder}/.")
    endif()
  endforeach()
endforeach()

# Copies the files the program brings along in its folder (BRIKKON_SHIPPED_FILES) beside target's
# program: the game and its tests find them where the game finds them when it is installed.
function(brikkon_ship_beside target)
  foreach(file IN LISTS BRIKKON_SHIPPED_FILES)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} $<TARGET_FILE_DIR:${target}>
      VERBATIM)
  endforeach()
endfunction()
