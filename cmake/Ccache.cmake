# Use ccache when it is installed; CCACHE_BASEDIR (set by .ci/run) lets a clone
# in another folder hit the same cache.
find_program(VESK_CCACHE ccache)
if(VESK_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${VESK_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${VESK_CCACHE}")
endif()
