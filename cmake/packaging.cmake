# What `cmake --install` puts where, and the packages CPack makes of it.
#
# PELKAN_PACKAGE chooses the layout:
#   none    the system's directories under the install prefix: bin/pelkan,
#           the man page gzipped, LICENSE, README and CHANGELOG in share/doc
#   deb     the same under /usr, as Debian expects it: a machine-readable
#           copyright file and gzipped changelogs in /usr/share/doc/pelkan
#   tgz     one folder holding the program, its man page, README, LICENSE
#           and CHANGELOG: the static program for any Linux distribution
#   zip     pelkan.exe at the top beside README.txt, LICENSE.txt,
#           CHANGELOG.txt and the man page as pelkan.txt, all with CR LF
# and, for the last three, the package that `cmake --build <dir> --target
# package` writes into the build directory. Every file made here is made
# when CMake configures, and made again when its source changes.
set(PELKAN_PACKAGE "none" CACHE STRING "Install layout and package: none, deb, tgz or zip")
set_property(CACHE PELKAN_PACKAGE PROPERTY STRINGS none deb tgz zip)
if(NOT PELKAN_PACKAGE MATCHES "^(none|deb|tgz|zip)$")
  message(FATAL_ERROR "PELKAN_PACKAGE is none, deb, tgz or zip, not \"${PELKAN_PACKAGE}\"")
endif()
if(PELKAN_PACKAGE STREQUAL "zip" AND NOT WIN32)
  message(FATAL_ERROR "The zip holds pelkan.exe: configure with the MinGW-w64 toolchain file")
endif()
if(PELKAN_PACKAGE MATCHES "^(deb|tgz)$" AND WIN32)
  message(FATAL_ERROR "The ${PELKAN_PACKAGE} package holds a Linux program, not pelkan.exe")
endif()

include(GNUInstallDirs)
set(package_files ${CMAKE_CURRENT_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${package_files})

# The man page carries the version in its header line.
configure_file(doc/pelkan.1.in ${package_files}/pelkan.1 @ONLY)

# Writes `file` gzipped to `file`.gz; -n leaves out its name and time, so
# the same text always gives the same bytes.
function(pelkan_gzip file)
  execute_process(COMMAND gzip -9 -n -c ${file} OUTPUT_FILE ${file}.gz
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

# Copies the text file `source` to `target` with CR LF line ends.
function(pelkan_crlf_copy source target)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${target} "${text}")
endfunction()

if(PELKAN_PACKAGE MATCHES "^(none|deb)$")
  pelkan_gzip(${package_files}/pelkan.1)
  install(TARGETS pelkan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${package_files}/pelkan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(PELKAN_PACKAGE STREQUAL "none")
  install(FILES LICENSE README.md CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

elseif(PELKAN_PACKAGE STREQUAL "deb")
  # The copyright file in Debian's machine-readable form, made from LICENSE:
  # its copyright line, then the licence text as the License field's body
  # (each line indented by one space, an empty line written " .").
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
  file(STRINGS LICENSE license_lines)
  set(holder "")
  set(body "")
  foreach(line IN LISTS license_lines)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
      set(holder "${CMAKE_MATCH_1}")
    elseif(holder)
      if(line STREQUAL "")
        string(APPEND body " .\n")
      else()
        string(APPEND body " ${line}\n")
      endif()
    endif()
  endforeach()
  string(REGEX REPLACE "^ \\.\n" "" body "${body}")
  file(WRITE ${package_files}/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: PELKAN\n"
       "\n"
       "Files: *\n"
       "Copyright: ${holder}\n"
       "License: Expat\n"
       "${body}")

  # The upstream changelog, and Debian's own, dated as CHANGELOG.md dates
  # this version.
  set(PELKAN_MAINTAINER "PELKAN maintainers <maintainers@pelkan.invalid>" CACHE STRING
      "Maintainer of the Debian package: a name and a mail address")
  file(READ CHANGELOG.md changelog)
  if(NOT changelog MATCHES "\n## \\[${PROJECT_VERSION}\\] - ([0-9-]+)\n")
    message(FATAL_ERROR "CHANGELOG.md has no entry \"## [${PROJECT_VERSION}] - <date>\"")
  endif()
  execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_1} 12:00" OUTPUT_VARIABLE released
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  configure_file(CHANGELOG.md ${package_files}/changelog COPYONLY)
  file(WRITE ${package_files}/changelog.Debian
       "pelkan (${PROJECT_VERSION}-1) unstable; urgency=medium\n\n"
       "  * PELKAN ${PROJECT_VERSION}: see changelog.gz for what it brings.\n\n"
       " -- ${PELKAN_MAINTAINER}  ${released}\n")
  pelkan_gzip(${package_files}/changelog)
  pelkan_gzip(${package_files}/changelog.Debian)
  install(FILES ${package_files}/copyright ${package_files}/changelog.gz
                ${package_files}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})

elseif(PELKAN_PACKAGE STREQUAL "tgz")
  install(TARGETS pelkan RUNTIME DESTINATION .)
  install(FILES ${package_files}/pelkan.1 LICENSE README.md CHANGELOG.md DESTINATION .)

elseif(PELKAN_PACKAGE STREQUAL "zip")
  # Windows users read these in Notepad: CR LF, .txt names, and the man page
  # as plain text (groff's ASCII output without bold or underline, which
  # -c -b -o -u turn off instead of writing them as overstrikes).
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE
               ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
  pelkan_crlf_copy(LICENSE ${package_files}/LICENSE.txt)
  pelkan_crlf_copy(README.md ${package_files}/README.txt)
  pelkan_crlf_copy(CHANGELOG.md ${package_files}/CHANGELOG.txt)
  find_program(GROFF groff REQUIRED)
  execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-o -P-u ${package_files}/pelkan.1
                  OUTPUT_FILE ${package_files}/pelkan.man.txt RESULT_VARIABLE failed
                  ERROR_VARIABLE groff_errors)
  if(failed OR groff_errors)
    message(FATAL_ERROR "groff could not render the man page: ${groff_errors}")
  endif()
  pelkan_crlf_copy(${package_files}/pelkan.man.txt ${package_files}/pelkan.txt)
  install(TARGETS pelkan RUNTIME DESTINATION .)
  install(FILES ${package_files}/LICENSE.txt ${package_files}/README.txt
                ${package_files}/CHANGELOG.txt ${package_files}/pelkan.txt DESTINATION .)
endif()

if(PELKAN_PACKAGE STREQUAL "none")
  return()
endif()

set(CPACK_PACKAGE_NAME pelkan)
set(CPACK_PACKAGE_VENDOR "The PELKAN authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "carry binary files through text-only mail and news")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "PELKAN encodes a binary file into lines of printable characters that mail\n"
    "and news systems taking only text pass unharmed, splits a large encoding\n"
    "into numbered section files that fit a size limit, and decodes such text\n"
    "back into the original file, byte for byte, skipping the mail headers,\n"
    "signatures and cut lines around the data. It runs as a batch tool from\n"
    "the command line or through menus at the console.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 2)

if(PELKAN_PACKAGE STREQUAL "deb")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELKAN_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
elseif(PELKAN_PACKAGE STREQUAL "tgz")
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME pelkan-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME pelkan-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
include(CPack)
