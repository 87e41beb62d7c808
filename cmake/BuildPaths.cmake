# The places of the trees as the binaries record them (__FILE__, the debug information): the
# source folder as ".", the build folder as "build". No program then holds the paths of the
# machine that built it, which an installed program or a package has no business knowing, and
# builds in different folders give the same binaries. A debugger finds the sources when it is
# started in the source folder (or told `directory SOURCE`).
add_compile_options(
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
