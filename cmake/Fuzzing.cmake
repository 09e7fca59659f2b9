# A fuzzing build: clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer
# over every reader of outside input. Meant for a build folder of its own; .ci/fuzz
# configures one and runs the targets.
option(VESK_FUZZ "Build the libFuzzer targets in tests/fuzz (clang only)" OFF)

if(VESK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VESK_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    if(VESK_SANITIZER)
        message(FATAL_ERROR "VESK_FUZZ brings its own sanitizers; leave VESK_SANITIZER empty")
    endif()
    # Everything, the framework's modules and the system codecs' callers included,
    # is instrumented for coverage and checked; only the targets link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
endif()
