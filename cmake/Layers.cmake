# The layers of the house, lowest first. Each layer links only to the layers below it and
# sees only their headers: stubsmith_layer() gives every layer an include directory of its
# own, so an include of a higher layer's header does not compile.
set(STUBSMITH_LAYERS core options generator platform wizard addin cli gui)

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
endfunction()
