# The Debian package, `cpack -G DEB` in the build folder: the files of cmake/Install.cmake
# under /usr with the programs stripped, the run-time dependencies found by dpkg-shlibdeps,
# and the files that Debian's policy asks for (component "debian"): the manual pages
# compressed, the copyright file and the changelog.
set(debian_files ${PROJECT_BINARY_DIR}/debian)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/stubsmith)

# Compressed as Debian wants them, without a name or a time in the header.
find_program(GZIP gzip REQUIRED)
set(compressed)
foreach(source IN ITEMS ${PROJECT_BINARY_DIR}/man/stubsmith.1 ${PROJECT_BINARY_DIR}/man/stubsmith-cli.1
                        ${PROJECT_SOURCE_DIR}/data/debian/changelog)
    get_filename_component(name ${source} NAME)
    if(name STREQUAL "changelog")
        set(name changelog.Debian)
    endif()
    add_custom_command(OUTPUT ${debian_files}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${debian_files}
        COMMAND ${GZIP} -9n -c ${source} > ${debian_files}/${name}.gz
        DEPENDS ${source}
        VERBATIM)
    list(APPEND compressed ${debian_files}/${name}.gz)
endforeach()
add_custom_target(debian_files ALL DEPENDS ${compressed})

install(FILES ${debian_files}/stubsmith.1.gz ${debian_files}/stubsmith-cli.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${debian_files}/changelog.Debian.gz
    DESTINATION ${doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stubsmith)
set(CPACK_PACKAGE_VENDOR "Stubsmith developers")
set(CPACK_PACKAGE_CONTACT "Stubsmith developers <stubsmith-developers@googlegroups.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/stubsmith/stubsmith)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skeletons of classic Visual Basic procedures")
# The extended description as the control file shows it: lines within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Stubsmith writes the skeleton of a classic Visual Basic procedure
(VB4, VB5, VB6, VBA): a Sub, a Function or a Property, with its
declaration, local variables, recursion guard, error handler, trace
statements, property backing variable, enumerated values and remark
banner.

The package holds the wizard, which puts the code on the clipboard; the
host window over a Visual Basic project on disk, which inserts it into a
module's file; and the command line stubsmith-cli, which generates from
a JSON description or inserts into a module, for scripts and editors.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# One package of the program and the Debian files; the uncompressed manual pages stay out.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program debian)

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
