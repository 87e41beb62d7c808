# The layers of the house, lowest first. Each layer links only to the layers below it that it
# names, and sees only their headers: stubsmith_layer() gives every layer an include directory
# of its own, so an include of a higher layer's header, or of a lower one that it does not
# depend on, does not compile. toolkit and system stand side by side on core; formats uses
# system; environment uses formats; nothing below wizard uses the generator;
# operations (what the faces share) stands above addin and below cli; lsp (the language server
# and the agent tools) stands beside cli, on operations.
set(STUBSMITH_LAYERS
    core options generator toolkit system formats environment wizard addin operations cli lsp
    gui)

# Directories of C++ sources that are not layers but are formatted and checked alike.
set(STUBSMITH_OTHER_SOURCE_DIRS tests bench fuzz)

# stubsmith_layer(NAME SOURCES... DEPENDS LAYERS...): the library stubsmith_NAME of the layer
# in the directory NAME, whose headers are included as "NAME/header.h".
function(stubsmith_layer name)
    cmake_parse_arguments(L "" "" "SOURCES;DEPENDS" ${ARGN})
    set(include_root ${PROJECT_BINARY_DIR}/include/${name})
    file(MAKE_DIRECTORY ${include_root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${name} ${include_root}/${name} SYMBOLIC)
    add_library(stubsmith_${name} STATIC ${L_SOURCES})
    target_include_directories(stubsmith_${name} PUBLIC ${include_root})
    foreach(dependency IN LISTS L_DEPENDS)
        target_link_libraries(stubsmith_${name} PUBLIC stubsmith_${dependency})
    endforeach()
    # The layers it sees, directly or through another: the layer probes read them.
    set(seen)
    foreach(dependency IN LISTS L_DEPENDS)
        get_property(below GLOBAL PROPERTY STUBSMITH_SEES_${dependency})
        list(APPEND seen ${dependency} ${below})
    endforeach()
    list(REMOVE_DUPLICATES seen)
    set_property(GLOBAL PROPERTY STUBSMITH_SEES_${name} ${seen})
endfunction()
