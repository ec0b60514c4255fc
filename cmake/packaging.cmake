# Installing Ledgerwright: the program in bin/, its manual page in
# share/man/man1/, an `uninstall` target, and a Debian package through CPack
# (which adds the copyright file and the changelog Debian asks of a package).
# Nothing else is installed: the layer libraries are static and linked into
# the program, and the tests and benchmarks stay in the build tree.

include(GNUInstallDirs)

# A file compressed as Debian keeps manual pages and changelogs (gzip -9n:
# best compression, no file name or time stamp, so that the same text always
# gives the same bytes), by the target `name` of every build.
find_program(LEDGERWRIGHT_GZIP gzip REQUIRED)
function(ledgerwright_gzip name source output what)
  get_filename_component(directory ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
    COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${LEDGERWRIGHT_GZIP} ${source} ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${what}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
endfunction()

set(ledgerwright_manual ${PROJECT_BINARY_DIR}/man/ledgerwright.1.gz)
ledgerwright_gzip(ledgerwright_manual ${PROJECT_SOURCE_DIR}/man/ledgerwright.1
                  ${ledgerwright_manual} "the manual page")
# The Debian package's changelog; it and the copyright file go into the
# package only (component ledgerwright_debian, left out of a plain
# `cmake --install`).
set(ledgerwright_changelog ${PROJECT_BINARY_DIR}/debian/changelog.gz)
ledgerwright_gzip(ledgerwright_changelog ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
                  ${ledgerwright_changelog} "the package's changelog")

# Before anything is installed: note the directories that the install is
# about to create, so that the uninstall can take them away again and leave
# directories that were there before (such as /usr/local/bin) alone.
set(ledgerwright_install_directories
    ${PROJECT_BINARY_DIR}/install_directories.txt)
install(
  CODE "set(ledgerwright_destinations \"${CMAKE_INSTALL_BINDIR};${CMAKE_INSTALL_LIBEXECDIR}/ledgerwright;${CMAKE_INSTALL_MANDIR}/man1\")
        set(ledgerwright_record \"${ledgerwright_install_directories}\")"
  COMPONENT ledgerwright)
install(
  CODE [[
    set(created "")
    foreach(destination IN LISTS ledgerwright_destinations)
      if(NOT IS_ABSOLUTE "${destination}")
        set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
      endif()
      set(directory "$ENV{DESTDIR}${destination}")
      while(NOT EXISTS "${directory}")
        list(APPEND created "${directory}")
        get_filename_component(directory "${directory}" DIRECTORY)
      endwhile()
    endforeach()
    # The package's staging area is thrown away whole: nothing to record.
    if(created AND NOT "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" MATCHES "/_CPack_Packages/")
      file(APPEND "${ledgerwright_record}" "")
      file(STRINGS "${ledgerwright_record}" recorded)
      list(APPEND recorded ${created})
      list(REMOVE_DUPLICATES recorded)
      list(JOIN recorded "\n" recorded)
      file(WRITE "${ledgerwright_record}" "${recorded}\n")
    endif()
  ]]
  COMPONENT ledgerwright)

install(TARGETS ledgerwright RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ledgerwright)
# The exporter (--xlsx, --pdf), which the program runs from ../libexec/ledgerwright.
install(TARGETS ledgerwright-export RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/ledgerwright
        COMPONENT ledgerwright)
install(FILES ${ledgerwright_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT ledgerwright)
# The hledger rules for the CSV of --csv=orders, which the manual page names.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${ledgerwright_changelog}
              ${PROJECT_SOURCE_DIR}/doc/hledger-orders.rules
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT ledgerwright_debian EXCLUDE_FROM_ALL)

# CMake has no uninstall of its own: this one removes what the last install
# wrote (install_manifest.txt) and the directories it created.
add_custom_target(
  uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -DDIRECTORIES=${ledgerwright_install_directories} -P
          ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the installed files"
  VERBATIM)

# The Debian package: `cpack -G DEB` in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ledgerwright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ledgerwright developers")
set(CPACK_PACKAGE_CONTACT "Ledgerwright developers <ledgerwright@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "full-screen order form for mail-order and telephone-order purchases")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Only the program, its manual page, the copyright file and the changelog,
# whatever else may carry install rules.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ledgerwright;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ledgerwright_debian;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) reads the libraries the program is linked with:
# the terminfo library (libtinfo6), the workbook's libxlsxwriter, the PDF's
# cairo, fontconfig and libpaper, the C and C++ runtimes, each with the
# lowest version that provides the symbols used.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The print command hands the form to lp; without it printing does nothing.
# libcups2, loaded when present, lets it ask the scheduler whether the
# printer took the job (a stopped printer, a queue refusing jobs); without
# it the printout is told as lp answered. --pdf needs a monospaced font with
# every code page 437 character (DejaVu Sans Mono), and says so when there
# is none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, libcups2, fonts-dejavu-core")
# The summary above is the first line of the Description field; this is the
# rest of it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Ledgerwright is a single-user order form for a text terminal. A blank
form opens at once: the order date, how the order was placed and paid,
the supplier, up to 14 line items, comments, charges and tax, with the
subtotal, tax and grand total kept up to date. A one-key command prompt
prints the form through the print spooler, saves it as a text file named
from the date and supplier, starts a fresh order or quits.
.
The form keeps the layout of an 80x25 PC text screen, with code page 437
line characters and the PC's sixteen colours, in any terminal of at
least 80 columns and 25 rows.")
include(CPack)
