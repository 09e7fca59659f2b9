# The layers of the program, one library each, bottom first:
#
#   VeskFiles       files/                  reading and writing outside files and documents
#   VeskEngine      engine/ (drops/ effects/ sounds/ params/ timing/ presets/) the sound engine
#   VeskParameters  parameters/             the parameters as hosts see them, made from the engine's table
#   VeskPad         pad/                    the pad's engine and templates
#   VeskProcessor   processor/              the plug-in's processor
#   VeskUi          ui/ (ui/pad/)           the look, the views, the pad's window
#   VeskEditor      editor/                 the editor
#   VeskStandalone  standalone/             what the standalone app keeps beside the plug-in
#
# A layer sees the headers of its own folders and of the layers it links, and of
# the framework's modules it names (with those they need), nothing else: an
# include of a higher layer's header, or of a module the layer does not name,
# fails to compile, and a call into a layer it does not link fails to link.
#
# Each layer's folders and modules are offered to the compiler through a folder of
# links of its own in the build tree, since the layers' folders sit side by side in
# the source tree and the framework's modules side by side in its.

# The framework's modules are compiled once, in the plug-in's shared code
# (VeskTolvane, Plugin.cmake). VeskFramework gives the layers what they compile
# against: its definitions and options, and the shared code to link.
add_library(VeskFramework INTERFACE)
target_link_libraries(VeskFramework INTERFACE VeskTolvane)
target_compile_definitions(VeskFramework INTERFACE "$<TARGET_PROPERTY:VeskTolvane,COMPILE_DEFINITIONS>")
# Bit-for-bit renders on one build: no fast-math, no fused multiply-add contraction.
target_compile_options(VeskFramework INTERFACE -ffp-contract=off -fno-fast-math)

# vesk_framework_modules(<out> <modules...>): the modules with every module they need.
function(vesk_framework_modules out)
    set(found)
    set(pending ${ARGN})
    while(pending)
        list(POP_FRONT pending module)
        string(REGEX REPLACE "^juce::" "" module "${module}")
        if(module IN_LIST found OR NOT module MATCHES "^juce_" OR NOT EXISTS "${JUCE_MODULES_DIR}/${module}/${module}.h")
            continue()
        endif()
        list(APPEND found ${module})
        get_target_property(needs juce::${module} INTERFACE_LINK_LIBRARIES)
        if(needs)
            list(APPEND pending ${needs})
        endif()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# vesk_layer_root(<target> FOLDERS <folders...> MODULES <modules...>): a folder of
# links under which the compiler finds the given source folders and framework
# modules by their own names; returns its path in <target>_ROOT.
function(vesk_layer_root target)
    cmake_parse_arguments(PARSE_ARGV 1 root "" "" "FOLDERS;MODULES")
    set(dir "${CMAKE_BINARY_DIR}/layers/${target}")
    file(REMOVE_RECURSE "${dir}")
    file(MAKE_DIRECTORY "${dir}/framework")
    foreach(folder ${root_FOLDERS})
        get_filename_component(parent "${folder}" DIRECTORY)
        file(MAKE_DIRECTORY "${dir}/${parent}")
        file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${dir}/${folder}" SYMBOLIC)
    endforeach()
    vesk_framework_modules(modules ${root_MODULES})
    foreach(module ${modules})
        file(CREATE_LINK "${JUCE_MODULES_DIR}/${module}" "${dir}/framework/${module}" SYMBOLIC)
    endforeach()
    set(${target}_ROOT "${dir}" PARENT_SCOPE)
endfunction()

# vesk_add_layer(<target> FOLDERS <folders...> [SOURCES <sources...>] LAYERS <layers below...>
#                MODULES <framework modules...> [FRAMEWORK_HEADERS | REUSE_HEADERS <layer>])
# A static library of the folders' sources (each folder's own *.cpp, compiled a few
# at a time as one unit), linking the layers below it. FRAMEWORK_HEADERS: its units
# read the framework's headers from a precompiled header; REUSE_HEADERS takes
# another layer's, for a layer that sees everything that one does.
function(vesk_add_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 layer "FRAMEWORK_HEADERS" "REUSE_HEADERS" "FOLDERS;SOURCES;LAYERS;MODULES")
    set(sources ${layer_SOURCES})
    if(NOT layer_SOURCES)
        foreach(folder ${layer_FOLDERS})
            file(GLOB folder_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
            string(REPLACE "/" "-" group "${folder}")
            list(APPEND sources ${folder_sources})
            vesk_unity_groups(${group} ${folder_sources})
        endforeach()
    endif()
    # A folder inside another of the layer's comes along with that one's link.
    set(tops)
    foreach(folder ${layer_FOLDERS})
        get_filename_component(parent "${folder}" DIRECTORY)
        if(NOT parent OR NOT parent IN_LIST layer_FOLDERS)
            list(APPEND tops ${folder})
        endif()
    endforeach()
    vesk_layer_root(${target} FOLDERS ${tops} MODULES ${layer_MODULES})

    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${${target}_ROOT}" "${${target}_ROOT}/framework")
    target_link_libraries(${target} PUBLIC ${layer_LAYERS} VeskFramework
                                     PRIVATE juce::juce_recommended_config_flags)
    target_compile_options(${target} PRIVATE ${VESK_WARNING_FLAGS})
    # Compiled as the shared code it is linked into: position independent, and
    # showing nothing outside the plug-in's binary.
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
    if(NOT layer_SOURCES)
        vesk_unity_build(${target})
    endif()
    if(layer_REUSE_HEADERS)
        vesk_reuse_framework_headers(${target} ${layer_REUSE_HEADERS})
    elseif(layer_FRAMEWORK_HEADERS)
        vesk_precompile_framework_headers(${target})
    endif()
endfunction()
