# What a Debian package documents beside the program: the copyright file, the changelog
# and a manual page for each program, compressed as Debian wants them.
include_guard(GLOBAL)

set(_tarn_docs ${CMAKE_BINARY_DIR}/packaging/docs)
file(MAKE_DIRECTORY ${_tarn_docs})

# The agreement is the licence: its text as a copyright file's licence paragraph, each
# line behind one space and an empty line as " .".
file(READ ${PROJECT_SOURCE_DIR}/resources/eula.txt _tarn_eula)
string(STRIP "${_tarn_eula}" _tarn_eula)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" _tarn_eula "${_tarn_eula}")
string(REPLACE "\n" "\n " TARNSIM_EULA_TEXT " ${_tarn_eula}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/copyright.in ${_tarn_docs}/copyright @ONLY)

execute_process(COMMAND date -u -R -d "${TARNSIM_RELEASE_DATE} 12:00"
    OUTPUT_VARIABLE TARNSIM_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/changelog.in ${_tarn_docs}/changelog @ONLY)

set(_tarn_compressed ${_tarn_docs}/changelog.gz)
foreach(page tarnsim tarnsim-check tarnsim-rehearse)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${page}.1.in ${_tarn_docs}/${page}.1 @ONLY)
    list(APPEND _tarn_compressed ${_tarn_docs}/${page}.1.gz)
endforeach()
foreach(gz IN LISTS _tarn_compressed)
    string(REGEX REPLACE "\\.gz$" "" plain "${gz}")
    # -n: no name or time stamp inside, so that the package is reproducible.
    add_custom_command(OUTPUT ${gz} COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${plain} ${gz}
        DEPENDS ${plain} VERBATIM)
endforeach()
add_custom_target(tarnsim_debian_documents ALL DEPENDS ${_tarn_compressed})

install(FILES ${_tarn_docs}/copyright ${_tarn_docs}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnsim)
# What lintian is told to leave alone, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tarnsim)
install(FILES ${_tarn_docs}/tarnsim.1.gz ${_tarn_docs}/tarnsim-check.1.gz
    ${_tarn_docs}/tarnsim-rehearse.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

unset(_tarn_docs)
unset(_tarn_eula)
unset(_tarn_compressed)
