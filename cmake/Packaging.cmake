# What an installed mxdiff brings beside the library and the command: the
# comparison scripts and the layout-data schema, the README, a man page, a
# bash completion and a pkg-config file; and the Debian package CPack makes of all of it.
#
# The engines look for the scripts and the schema relative to the run folder
# (../../src/...), so they are installed below share/mxdiff/ in that same
# layout: one link from a workspace's src folder to share/mxdiff/src serves
# every run in it.

set(MXDIFF_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/mxdiff)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/compare/diffPdfFiles.py
        DESTINATION ${MXDIFF_SHARE_DIR}/src/lumen/testdata/Scripts/diffpdf)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/compare/DiffXlsx.py
        DESTINATION ${MXDIFF_SHARE_DIR}/src/lumen/testdata/Scripts/DiffXlsx)
# The serving mode of both scripts, which each imports from its own folder.
foreach(folder diffpdf DiffXlsx)
  install(FILES ${PROJECT_SOURCE_DIR}/scripts/compare/script_serving.py
          DESTINATION ${MXDIFF_SHARE_DIR}/src/lumen/testdata/Scripts/${folder})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/examples/src/hub/prod/templates/hub/wsdl/layoutDataXMLV3.xsd
        DESTINATION ${MXDIFF_SHARE_DIR}/src/hub/prod/templates/hub/wsdl)

# The README, which the man page points at, with the picture it shows.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/report.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/mxdiff.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME mxdiff)

# The prefix relative to the pkg-config file, so that the file holds wherever the tree is installed.
file(RELATIVE_PATH MXDIFF_PC_PREFIX_FROM_PCFILEDIR /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" MXDIFF_PC_PREFIX_FROM_PCFILEDIR "${MXDIFF_PC_PREFIX_FROM_PCFILEDIR}")
set(MXDIFF_HOMEPAGE "https://example.com/mxdiff")
configure_file(${PROJECT_SOURCE_DIR}/packaging/mxdiff.pc.in ${PROJECT_BINARY_DIR}/mxdiff.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/mxdiff.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The man page is the command's --help, as help2man lays it out.
find_program(MXDIFF_HELP2MAN help2man)
if(MXDIFF_HELP2MAN)
  set(MXDIFF_MAN_PAGE ${PROJECT_BINARY_DIR}/man/mxdiff.1)
  set(MXDIFF_HELP_FOR_MAN ${PROJECT_SOURCE_DIR}/packaging/help-for-man.sh)
  add_custom_command(OUTPUT ${MXDIFF_MAN_PAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env MXDIFF=$<TARGET_FILE:mxdiff_command>
            ${MXDIFF_HELP2MAN} --no-info --no-discard-stderr --section=1
            --name=compare\ the\ outputs\ of\ report\ test\ runs\ with\ their\ masters
            --output=${MXDIFF_MAN_PAGE} ${MXDIFF_HELP_FOR_MAN}
    DEPENDS mxdiff_command ${MXDIFF_HELP_FOR_MAN}
    COMMENT "Writing the man page mxdiff.1 from mxdiff --help"
    VERBATIM)
  add_custom_target(mxdiff_man_page ALL DEPENDS ${MXDIFF_MAN_PAGE})
  install(FILES ${MXDIFF_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no man page (scripts/setup installs it)")
endif()

# A Debian package of the install tree. Its dependencies are named here, from
# the libraries this build links, rather than worked out by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mxdiff)
set(CPACK_PACKAGE_VENDOR "mxdiff developers")
set(CPACK_PACKAGE_CONTACT "mxdiff developers <mxdiff@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compares the outputs of report test runs with their masters")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MXDIFF_HOMEPAGE})
string(REGEX MATCH "^[0-9]+\\.[0-9]+" MXDIFF_XERCES_SERIES "${XercesC_VERSION}")
string(REGEX MATCH "^[0-9]+" MXDIFF_ICU_MAJOR "${ICU_VERSION}")
# The command's libcrypto is found in its own folder; its version is asked again here.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
string(REGEX MATCH "^[0-9]+" MXDIFF_OPENSSL_MAJOR "${OPENSSL_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libgcc-s1, libstdc++6, libxerces-c${MXDIFF_XERCES_SERIES}, libicu${MXDIFF_ICU_MAJOR}, libspng0, libcsv3, libssl${MXDIFF_OPENSSL_MAJOR}, python3")
# The PDF and XLSX comparison scripts need these; every other format runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-pypdf, python3-openpyxl, python3-pycryptodome")
include(CPack)
