# Unity builds: a target's own sources compiled a few at a time as one unit, so
# the project's and the framework's headers are read, and their inline code
# optimised, once per unit instead of once per file. Every file still compiles on
# its own (VESK_UNITY_BUILD=OFF), which is how a missing include is caught.
option(VESK_UNITY_BUILD "Compile the project's own sources as a few large units" ON)
# Larger units cost less in all (a cold build of the shared code's own sources took
# 173 s of compile time in units of 4, 126 s in units of 8, 77 s in units of 16 and
# 59 s in units of 32), but a unit is compiled again whole after an edit to any of
# its files: 16 keeps that near ten seconds.
set(VESK_UNITY_BATCH_SIZE 16 CACHE STRING "The most sources of one folder compiled as one unit")

# vesk_unity_build(<target>): sources of <target> that have a UNITY_GROUP are
# compiled together, group by group; the others stay one unit each.
function(vesk_unity_build target)
    if(VESK_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    endif()
endfunction()

# vesk_unity_groups(<name> [TARGET <target>] <sources...>): the sources, in their
# order, in groups of at most VESK_UNITY_BATCH_SIZE named <name>-1, <name>-2, ...
# Sources that need other settings than their neighbours (precompiled header or
# not, flags of their own) belong in groups of their own. With TARGET, sources
# that already skip the precompiled header have their units skip it as well.
function(vesk_unity_groups name)
    cmake_parse_arguments(PARSE_ARGV 1 unity "" "TARGET" "")
    list(LENGTH unity_UNPARSED_ARGUMENTS count)
    if(count EQUAL 0)
        return()
    endif()
    # As many groups as the batch size asks for, as even as they can be.
    math(EXPR groups "(${count} + ${VESK_UNITY_BATCH_SIZE} - 1) / ${VESK_UNITY_BATCH_SIZE}")
    set(index 0)
    foreach(source ${unity_UNPARSED_ARGUMENTS})
        math(EXPR group "${index} * ${groups} / ${count} + 1")
        set_source_files_properties(${source} PROPERTIES UNITY_GROUP "${name}-${group}")
        math(EXPR index "${index} + 1")
    endforeach()
    # A unit made of sources that go without the precompiled header goes without
    # it too (the build writes each group's unit as Unity/unity_<group>_cxx.cxx).
    list(GET unity_UNPARSED_ARGUMENTS 0 first)
    get_source_file_property(skip_header ${first} SKIP_PRECOMPILE_HEADERS)
    if(skip_header AND unity_TARGET)
        foreach(group RANGE 1 ${groups})
            set_source_files_properties(
                "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${unity_TARGET}.dir/Unity/unity_${name}-${group}_cxx.cxx"
                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endforeach()
    endif()
endfunction()
