# Checks (or, with -DFIX=ON, applies) clang-format on every C++ source of the project: the
# layers of cmake/Layers.cmake and the other source directories it names.
#   cmake -DCLANG_FORMAT=clang-format -DSOURCE_DIR=. [-DFIX=ON] -P cmake/FormatCheck.cmake
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
if(NOT CLANG_FORMAT OR CLANG_FORMAT MATCHES "NOTFOUND$")
    message(FATAL_ERROR "clang-format is not installed; scripts/setup.sh installs it")
endif()
set(patterns)
foreach(dir IN LISTS STUBSMITH_LAYERS STUBSMITH_OTHER_SOURCE_DIRS)
    list(APPEND patterns ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.h)
endforeach()
file(GLOB_RECURSE sources ${patterns})
if(FIX)
    execute_process(COMMAND ${CLANG_FORMAT} -i ${sources} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "clang-format failed")
    endif()
    return()
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "clang-format would change these files "
        "(run scripts/format.sh):\n${errors}")
endif()
