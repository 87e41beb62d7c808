# What `cmake --install` puts under the prefix: the two programs, the desktop entry, the
# metainfo and the icon under one application id, the manual pages and the completions of
# bash, zsh and fish. Every rule but the Debian files belongs to the component "program";
# the Debian package (cmake/Package.cmake) adds the component "debian", which a plain
# install leaves out.
include(GNUInstallDirs)

# The application id: the desktop entry, the metainfo and the icon are named by it.
set(STUBSMITH_APP_ID io.github.stubsmith.stubsmith)
set(data ${PROJECT_SOURCE_DIR}/data)

install(TARGETS stubsmith stubsmith-cli
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

install(FILES ${data}/${STUBSMITH_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
# The types of .vbp and .vbg files, which the desktop entry opens: a file manager opens a
# project in the host.
install(FILES ${data}/${STUBSMITH_APP_ID}.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages COMPONENT program)
install(FILES ${data}/${STUBSMITH_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/stubsmith.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${STUBSMITH_APP_ID}.svg COMPONENT program)

# The manual pages carry the version.
set(manual_pages stubsmith.1 stubsmith-cli.1)
foreach(page IN LISTS manual_pages)
    configure_file(${data}/man/${page}.in ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
endforeach()

install(FILES ${data}/completions/stubsmith-cli.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME stubsmith-cli COMPONENT program)
install(FILES ${data}/completions/_stubsmith-cli
    DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT program)
install(FILES ${data}/completions/stubsmith-cli.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT program)

# The JSON Schemas of descriptions and of members --json, for editors and scripts
# (stubsmith-cli help schema and help members-schema print the same).
install(FILES ${data}/description.schema.json ${data}/members.schema.json
    DESTINATION ${CMAKE_INSTALL_DATADIR}/stubsmith COMPONENT program)
