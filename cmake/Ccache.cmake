# Use ccache when it is installed; CCACHE_BASEDIR (set by .ci/run) lets a clone
# in another folder hit the same cache.
find_program(VESK_CCACHE ccache)
if(VESK_CCACHE)
    # With precompiled headers ccache can only hit when it may ignore the macros and
    # time macros it cannot see through the header, and when the preprocessed text
    # names the precompiled header instead of repeating it.
    set(vesk_ccache_launcher env CCACHE_SLOPPINESS=pch_defines,time_macros "${VESK_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${vesk_ccache_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${vesk_ccache_launcher})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-fpch-preprocess)
    endif()
endif()
