# Precompiled framework headers. Most units of the upper layers and of the suites
# that draw or host the processor spend most of their compile time reading the same
# framework headers; each such target reads them once, into a precompiled header.
# Only the framework's public headers go in (never the project's own), so a missing
# include of ours still fails to compile, and the header is the same in any clone.
option(VESK_PRECOMPILE_HEADERS "Read the framework's headers once per target, through a precompiled header" ON)

set(VESK_FRAMEWORK_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_gui_basics/juce_gui_basics.h>)

# vesk_precompile_framework_headers(<target> [more headers...])
function(vesk_precompile_framework_headers target)
    if(VESK_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} PRIVATE ${VESK_FRAMEWORK_HEADERS} ${ARGN})
    endif()
endfunction()

# vesk_reuse_framework_headers(<target> <donor>): the donor's precompiled header,
# for a target compiled with the same flags.
function(vesk_reuse_framework_headers target donor)
    if(VESK_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${donor})
    endif()
endfunction()
