# A sanitizer build: everything, the framework's modules included (so the sanitizer
# sees every lock, atomic and memory access), compiled and linked with -fsanitize.
# Meant for a build folder of its own; .ci/sanitize configures one and runs the
# suites that need no display.
# -g1 gives the reports their file and line (line tables only, no variables), at a
# fraction of the cost of full debug information. The optimisation stays at the
# build type's -O2: -O1 saves little compile time on the instrumented code, and the
# suites' timed tests keep their speed.
set(VESK_SANITIZER "" CACHE STRING
    "Build the non-GUI test suites under a sanitizer: 'thread', or 'address' (with undefined behaviour)")

if(VESK_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=thread)
elseif(VESK_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=address,undefined)
elseif(VESK_SANITIZER)
    message(FATAL_ERROR "VESK_SANITIZER must be empty, 'thread' or 'address'")
endif()
