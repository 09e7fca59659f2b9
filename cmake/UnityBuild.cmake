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

# vesk_unity_groups(<name> <sources...>): the sources, in their order, in groups of
# at most VESK_UNITY_BATCH_SIZE named <name>-1, <name>-2, ... Sources that need
# other flags than their neighbours belong in groups of their own. A unit takes its
# target's precompiled header whatever its sources say (CMake gives a source's
# SKIP_PRECOMPILE_HEADERS to no unit), so code that must go without the header
# belongs in a target without one, as the layers that have none are.
function(vesk_unity_groups name)
    list(LENGTH ARGN count)
    if(count EQUAL 0)
        return()
    endif()
    # As many groups as the batch size asks for, as even as they can be.
    math(EXPR groups "(${count} + ${VESK_UNITY_BATCH_SIZE} - 1) / ${VESK_UNITY_BATCH_SIZE}")
    set(index 0)
    foreach(source ${ARGN})
        math(EXPR group "${index} * ${groups} / ${count} + 1")
        set_source_files_properties(${source} PROPERTIES UNITY_GROUP "${name}-${group}")
        math(EXPR index "${index} + 1")
    endforeach()
endfunction()
