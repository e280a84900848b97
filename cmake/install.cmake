# What `cmake --install` puts where, and the package CPack makes of it:
#   native build:   cpack -G DEB  ->  ren_<version>_<arch>.deb
#   Windows build:  cpack -G ZIP  ->  ren-<version>-win32.zip

configure_file(${PROJECT_SOURCE_DIR}/ren.1.in ${PROJECT_BINARY_DIR}/ren.1 @ONLY)

# What users get as the README with the program: the README's part for them,
# up to the line that starts the developers' part.
file(READ ${PROJECT_SOURCE_DIR}/README.md REN_README_TEXT)
string(FIND "${REN_README_TEXT}" "<!-- developers -->" REN_README_USER_END)
string(SUBSTRING "${REN_README_TEXT}" 0 ${REN_README_USER_END} REN_README_USER_TEXT)
set(REN_USER_README ${PROJECT_BINARY_DIR}/README-user.md)
file(WRITE ${REN_USER_README} "${REN_README_USER_TEXT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)

set(CPACK_PACKAGE_NAME ren)
set(CPACK_PACKAGE_VENDOR "the ren authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # One folder to unpack: the program, and the README and license as text
  # files a Windows user can open (CR LF line ends, .txt names).
  install(TARGETS ren RUNTIME DESTINATION .)
  configure_file(${REN_USER_README} ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/docs/reference.md ${PROJECT_BINARY_DIR}/REFERENCE.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/REFERENCE.txt
                ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ren-${PROJECT_VERSION}-win32)
else()
  install(TARGETS ${REN_INSTALLED_TARGET} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The manual page compressed, as man and Debian expect it.
  find_program(REN_GZIP gzip)
  if(REN_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/ren.1.gz
                       COMMAND ${REN_GZIP} -9 -n -c ${PROJECT_BINARY_DIR}/ren.1
                               > ${PROJECT_BINARY_DIR}/ren.1.gz
                       DEPENDS ${PROJECT_BINARY_DIR}/ren.1 VERBATIM)
    add_custom_target(ren_manual_page ALL DEPENDS ${PROJECT_BINARY_DIR}/ren.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/ren.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${PROJECT_BINARY_DIR}/ren.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
          RENAME copyright)
  install(FILES ${REN_USER_README} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README)
  # The full rules, which the README and the manual page point to.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/reference.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The changelog, compressed as Debian keeps it.
  if(REN_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
                       COMMAND ${REN_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog
                               > ${PROJECT_BINARY_DIR}/changelog.gz
                       DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
    add_custom_target(ren_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
    install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(REN_MAINTAINER "the ren authors <ren@users.noreply.example>" CACHE STRING
      "The Maintainer field of the Debian package")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${REN_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "A problem setter keeps the test cases of one task in a folder, as
sample.in/sample.out and test2.in/test2.out up to testN.in/testN.out.
Started in that folder, ren reads N from standard input, writes the info
file .info (N and 1000) and gives every pair the numbered names a judge
expects, from .1.in/.1.out up to .N.in/.N.out. It checks the folder
against the count before it changes anything, never overwrites a file,
never writes through a link, and its exit status says whether every file
was renamed.")
  # The installed program is linked against the shared C library: its
  # Depends come from dpkg-shlibdeps (Debian's dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# cpack installs into a staging folder of its own, and every install writes
# the list of what it put where, install_manifest.txt, anew: after cpack it
# would name the staged files at their installed paths (/usr/bin/ren), and
# `xargs rm < build/install_manifest.txt` would remove another copy's files.
# The list of a real `cmake --install` is put aside before cpack installs
# and back after; without one, cpack leaves none.
# Writes a script that moves the file from to to, or, where there is no
# from, removes to.
function(ren_write_move_script script from to)
  file(CONFIGURE OUTPUT ${script} CONTENT [[
file(REMOVE "@to@")
if(EXISTS "@from@")
  file(RENAME "@from@" "@to@")
endif()
]] @ONLY)
endfunction()
set(REN_INSTALL_MANIFEST ${PROJECT_BINARY_DIR}/install_manifest.txt)
ren_write_move_script(${PROJECT_BINARY_DIR}/cpack-manifest-aside.cmake ${REN_INSTALL_MANIFEST}
                      ${REN_INSTALL_MANIFEST}.aside)
ren_write_move_script(${PROJECT_BINARY_DIR}/cpack-manifest-back.cmake
                      ${REN_INSTALL_MANIFEST}.aside ${REN_INSTALL_MANIFEST})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-manifest-aside.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/cpack-manifest-back.cmake)

include(CPack)
