# The plug-in: one processor and one editor, as a standalone app, an LV2 and a VST3 plug-in.
include(Warnings)

# The LV2 plug-in's URI, by which hosts find it.
set(VESK_LV2_URI "https://quendral.example/plugins/vesk-tolvane")

juce_add_plugin(VeskTolvane
    PRODUCT_NAME "VESK TOLVANE"
    COMPANY_NAME "Quendral"
    COMPANY_WEBSITE "https://quendral.example"
    # The LV2 description writes this inside <...>: it must be a mailto: URI.
    COMPANY_EMAIL "mailto:plugins@quendral.example"
    VERSION 0.2.1
    FORMATS Standalone LV2 VST3
    LV2URI "${VESK_LV2_URI}"
    PLUGIN_MANUFACTURER_CODE Qndr
    PLUGIN_CODE Vskt
    # An instrument that takes MIDI and keeps its stereo input (LIVE, takes):
    # hosts list it among instruments and give a MIDI track its audio outputs.
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE)

# The LV2 bundle and its binary get file names without blanks, which LV2 tools
# and hosts handle badly. Hosts know the plug-in by its URI, and users by its
# name, the state keeps its keys: none of them follows the file names.
set(VESK_LV2_FILE_NAME "vesk-tolvane")
get_target_property(vesk_lv2_products VeskTolvane LIBRARY_OUTPUT_DIRECTORY)
set_target_properties(VeskTolvane_LV2 PROPERTIES
    PREFIX ""
    OUTPUT_NAME "${VESK_LV2_FILE_NAME}"
    LIBRARY_OUTPUT_DIRECTORY "${vesk_lv2_products}/LV2/${VESK_LV2_FILE_NAME}.lv2")
# A bundle left by a build from before, under the product's name, would offer the
# same URI a second time to every host that searches the folder.
if(CMAKE_BUILD_TYPE)
    file(REMOVE_RECURSE "${CMAKE_CURRENT_BINARY_DIR}/VeskTolvane_artefacts/${CMAKE_BUILD_TYPE}/LV2/VESK TOLVANE.lv2")
endif()

# The VST3 bundle likewise, and its binary, which must carry the bundle's own
# name. VST3 hosts know the plug-in by its class ID, made from the codes above.
set(VESK_VST3_FILE_NAME "vesk-tolvane")
set(vesk_vst3_bundle "${vesk_lv2_products}/VST3/${VESK_VST3_FILE_NAME}.vst3")
set_target_properties(VeskTolvane_VST3 PROPERTIES
    OUTPUT_NAME "${VESK_VST3_FILE_NAME}"
    LIBRARY_OUTPUT_DIRECTORY "${vesk_vst3_bundle}/Contents/${JUCE_TARGET_ARCHITECTURE}-linux"
    JUCE_PLUGIN_ARTEFACT_FILE "${vesk_vst3_bundle}")
if(CMAKE_BUILD_TYPE)
    file(REMOVE_RECURSE "${CMAKE_CURRENT_BINARY_DIR}/VeskTolvane_artefacts/${CMAKE_BUILD_TYPE}/VST3/VESK TOLVANE.vst3")
endif()

# The bundle's description is made to read as the LV2 schemas ask (after the
# framework has written the bundle's files, so this runs second).
add_custom_command(TARGET VeskTolvane_LV2 POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=$<TARGET_FILE_DIR:VeskTolvane_LV2>"
            -P "${CMAKE_SOURCE_DIR}/cmake/Lv2Description.cmake"
    VERBATIM)

# The shared code holds the framework's modules, compiled once (the plug-in's own
# code is in the layers, Layers.cmake). The framework's units keep their own
# warnings, and get again what the compiler does by default that -Wno-all and
# -Wno-extra would also turn off.
set(vesk_framework_warning_flags)
foreach(flag ${VESK_WARNING_FLAGS})
    if(flag MATCHES "^-W([^n].*|n[^o].*|no[^-].*)$")
        list(APPEND vesk_framework_warning_flags "-Wno-${CMAKE_MATCH_1}")
    endif()
endforeach()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND vesk_framework_warning_flags
        -Wnarrowing -Wreturn-type -Wstringop-overflow=2 -Wstringop-overread -Wtrigraphs)
else()
    list(APPEND vesk_framework_warning_flags -Wreturn-type)
endif()
file(GLOB vesk_framework_units "${JUCE_MODULES_DIR}/*/*.cpp")
set_source_files_properties(${vesk_framework_units} PROPERTIES
    COMPILE_OPTIONS "${vesk_framework_warning_flags}"
    SKIP_UNITY_BUILD_INCLUSION ON)

target_compile_definitions(VeskTolvane
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_JACK=1
        JUCE_ALSA=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        "JucePlugin_LV2URI=\"${VESK_LV2_URI}\"")

# Bit-for-bit renders on one build: no fast-math, no fused multiply-add contraction.
target_compile_options(VeskTolvane PUBLIC -ffp-contract=off -fno-fast-math)

# The framework's modules are compiled here once; the layers get their headers and
# definitions without compiling the module sources again.
target_link_libraries(VeskTolvane
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_plugin_client
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_audio_basics
        juce::juce_gui_basics
        juce::juce_graphics
        juce::juce_data_structures
        juce::juce_events
        juce::juce_core
        juce::juce_recommended_config_flags
    PUBLIC
        PkgConfig::VESK_CODECS
        PkgConfig::VESK_EXPAT)

include(Layers)

vesk_add_layer(VeskFiles FOLDERS files
    MODULES juce_audio_formats juce_events)
vesk_add_layer(VeskEngine FOLDERS engine engine/drops engine/effects engine/sounds engine/params engine/timing engine/presets LAYERS VeskFiles
    MODULES juce_audio_formats)
vesk_add_layer(VeskParameters FOLDERS parameters LAYERS VeskEngine
    MODULES juce_audio_processors)
vesk_add_layer(VeskPad FOLDERS pad LAYERS VeskParameters
    MODULES juce_audio_processors)
vesk_add_layer(VeskProcessor FOLDERS processor LAYERS VeskParameters VeskPad
    MODULES juce_audio_processors juce_audio_formats FRAMEWORK_HEADERS)
# The processor tells a VST3 host of its own changes through the host's component
# handler (processor/Vst3HostEdits.cpp): the VST3 SDK's interfaces, as the
# framework's modules bring them.
target_include_directories(VeskProcessor SYSTEM PRIVATE "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
vesk_add_layer(VeskUi FOLDERS ui ui/pad LAYERS VeskProcessor
    MODULES juce_gui_basics REUSE_HEADERS VeskProcessor)
# The fonts, and the system's font library the embedded typefaces are read with.
target_link_libraries(VeskUi PUBLIC VeskTolvaneFonts PRIVATE juce::pkgconfig_juce_graphics_LINUX_DEPS)
vesk_add_layer(VeskEditor FOLDERS editor LAYERS VeskUi
    MODULES juce_audio_utils juce_audio_plugin_client REUSE_HEADERS VeskProcessor)
# The standalone app's settings and state files; its application and window are
# compiled into its executable alone (below).
vesk_add_layer(VeskStandalone FOLDERS standalone LAYERS VeskFiles
    SOURCES "${CMAKE_SOURCE_DIR}/standalone/SettingsLocation.cpp" "${CMAKE_SOURCE_DIR}/standalone/StateFileSave.cpp"
            "${CMAKE_SOURCE_DIR}/standalone/FileSizeSignal.cpp"
    MODULES juce_audio_utils juce_audio_plugin_client)

# The framework's entry point, which makes the processor and teaches it its editor,
# goes into each plug-in binary and the app. They take the layers' code to link
# only: the layers' definitions would clash with each format's own.
add_library(VeskPluginEntry STATIC "${CMAKE_SOURCE_DIR}/plugin/PluginEntry.cpp")
vesk_layer_root(VeskPluginEntry FOLDERS plugin)
target_include_directories(VeskPluginEntry PRIVATE "${VeskPluginEntry_ROOT}")
# The standalone app's files come along too: only the app calls into them, so only
# the app takes them from the archive.
target_link_libraries(VeskPluginEntry PRIVATE VeskEditor VeskStandalone juce::juce_recommended_config_flags)
target_compile_options(VeskPluginEntry PRIVATE ${VESK_WARNING_FLAGS})
set_target_properties(VeskPluginEntry PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
foreach(format Standalone LV2 VST3)
    target_link_libraries(VeskTolvane_${format} PRIVATE "$<LINK_ONLY:VeskPluginEntry>")
endforeach()

# The standalone app's own application and window live in its executable alone
# (the framework's wrapper makes the application through juce_CreateApplication).
set(VESK_STANDALONE_APP_SOURCES
    "${CMAKE_SOURCE_DIR}/standalone/StandaloneApp.cpp"
    "${CMAKE_SOURCE_DIR}/standalone/StandaloneWindow.cpp")
target_sources(VeskTolvane_Standalone PRIVATE ${VESK_STANDALONE_APP_SOURCES})
target_include_directories(VeskTolvane_Standalone PRIVATE "${VeskStandalone_ROOT}")
target_compile_definitions(VeskTolvane_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
set_source_files_properties(${VESK_STANDALONE_APP_SOURCES} PROPERTIES COMPILE_OPTIONS "${VESK_WARNING_FLAGS}")
