# Line editing at the typed-line prompts of the real console: libedit on a
# POSIX system, found with pkg-config; else the terminal's own line reading.
# PELKAN_LINE_EDITING: AUTO uses libedit when it can be linked into this
# build and says so when it cannot; ON fails without it; OFF never uses it.
# Sets LINE_EDITOR_SOURCE and LINE_EDITOR_LIBRARIES for the program, and
# LINE_EDITOR_NAME for the tests: libedit, none, or console on Windows.
set(LINE_EDITOR_SOURCE console/line_editor_none.cc)
set(LINE_EDITOR_LIBRARIES "")
set(LINE_EDITOR_NAME none)

if(NOT PELKAN_LINE_EDITING MATCHES "^(AUTO|ON|OFF)$")
  message(FATAL_ERROR "PELKAN_LINE_EDITING is AUTO, ON or OFF, not ${PELKAN_LINE_EDITING}")
endif()

set(line_editing_missing "")
if(WIN32)
  # The Windows console edits lines itself; line_editor_windows.cc adds Tab.
  set(LINE_EDITOR_SOURCE console/line_editor_windows.cc)
  set(LINE_EDITOR_NAME console)
  message(STATUS "Line editing: the Windows console's own, with Tab completing names")
  return()
elseif(PELKAN_LINE_EDITING STREQUAL "OFF")
  message(STATUS "Line editing: off (PELKAN_LINE_EDITING=OFF); lines are read as the terminal gives them")
  return()
endif()

find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(LIBEDIT QUIET libedit)
endif()
if(NOT PKG_CONFIG_FOUND)
  set(line_editing_missing "no pkg-config to find libedit with (Debian: pkg-config, libedit-dev)")
elseif(NOT LIBEDIT_FOUND)
  set(line_editing_missing "pkg-config finds no libedit (Debian: libedit-dev)")
else()
  # A static program needs every library libedit uses as a static one
  # (libedit.a, libtinfo.a behind -ltermcap, libbsd.a); a cross build may
  # have found the build machine's libedit. Linking a small program shows
  # whether this build can have it.
  if(PELKAN_LINKS_STATICALLY)
    set(libraries ${LIBEDIT_STATIC_LDFLAGS})
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  else()
    set(libraries ${LIBEDIT_LDFLAGS})
  endif()
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_INCLUDES ${LIBEDIT_INCLUDE_DIRS})
  set(CMAKE_REQUIRED_LIBRARIES ${libraries})
  set(CMAKE_REQUIRED_QUIET ON)
  unset(PELKAN_LIBEDIT_LINKS CACHE)
  check_cxx_source_compiles([[
    #include <histedit.h>
    #include <cstdio>
    int main() {
      EditLine* el = el_init("pelkan", stdin, stdout, stderr);
      HistoryW* history = history_winit();
      el_wset(el, EL_HIST, history_w, history);
      el_end(el);
      return 0;
    }]] PELKAN_LIBEDIT_LINKS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(CMAKE_REQUIRED_INCLUDES)
  unset(CMAKE_REQUIRED_LIBRARIES)
  unset(CMAKE_REQUIRED_QUIET)
  if(NOT PELKAN_LIBEDIT_LINKS)
    list(JOIN libraries " " shown)
    if(CMAKE_CROSSCOMPILING)
      set(line_editing_missing "libedit (${shown}) does not link into this cross build "
                               "for ${CMAKE_SYSTEM_PROCESSOR}: pkg-config found the build machine's")
    elseif(PELKAN_LINKS_STATICALLY)
      set(line_editing_missing "libedit (${shown}) does not link statically: Debian has its "
                               "static libraries in libedit-dev, libncurses-dev and libbsd-dev")
    else()
      set(line_editing_missing "libedit (${shown}) does not link into this build")
    endif()
  endif()
endif()

if(line_editing_missing)
  string(JOIN "" line_editing_missing ${line_editing_missing})
  if(PELKAN_LINE_EDITING STREQUAL "ON")
    message(FATAL_ERROR "Line editing: PELKAN_LINE_EDITING=ON, but ${line_editing_missing}")
  endif()
  message(STATUS "Line editing: none, ${line_editing_missing}; "
                 "lines are read as the terminal gives them")
  return()
endif()

set(LINE_EDITOR_SOURCE console/line_editor_libedit.cc)
set(LINE_EDITOR_LIBRARIES ${libraries})
set(LINE_EDITOR_NAME libedit)
set_source_files_properties(console/line_editor_libedit.cc PROPERTIES
                            INCLUDE_DIRECTORIES "${LIBEDIT_INCLUDE_DIRS}")
list(JOIN libraries " " shown)
if(PELKAN_LINKS_STATICALLY)
  message(STATUS "Line editing: libedit ${LIBEDIT_VERSION}, linked statically (${shown})")
else()
  message(STATUS "Line editing: libedit ${LIBEDIT_VERSION} (${shown})")
endif()
