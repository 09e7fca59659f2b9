# The install step. cmake --install build [--prefix P] puts
#   P/bin/vesk-tolvane                                   the standalone app
#   P/lib/lv2/vesk-tolvane.lv2, P/lib/vst3/vesk-tolvane.vst3   the plug-ins
#   P/share/applications/vesk-tolvane.desktop            the app in the desktop's menus
#   P/share/icons/hicolor/256x256/apps/vesk-tolvane.png  its icon
# The plug-in folders are the ones hosts search under /usr/local and /usr (LV2_PATH
# by default, Ardour's and Qtractor's VST3 paths). For one user, P = ~/.local, the
# hosts search ~/.lv2 and ~/.vst3 and nothing under ~/.local: with VESK_USER_INSTALL=1
# in the environment of the install, the two bundles go there instead.
include(GNUInstallDirs)

# The icon, drawn by the build in the default skin's colours.
add_executable(VeskAppIcon "${CMAKE_SOURCE_DIR}/icon/AppIcon.cpp")
target_link_libraries(VeskAppIcon PRIVATE VeskUi juce::juce_recommended_config_flags)
target_compile_options(VeskAppIcon PRIVATE ${VESK_WARNING_FLAGS})
set(VESK_ICON "${CMAKE_BINARY_DIR}/icons/256x256/vesk-tolvane.png")
add_custom_command(OUTPUT "${VESK_ICON}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/icons/256x256"
    COMMAND VeskAppIcon 256 "${VESK_ICON}"
    DEPENDS VeskAppIcon
    VERBATIM)
add_custom_target(VeskTolvaneIcon ALL DEPENDS "${VESK_ICON}")

# Everything is settled when the install runs, from its prefix, VESK_USER_INSTALL
# and HOME, and put in place whole or not at all (InstallWhole.cmake): the app, its
# icon, the two bundles and the desktop entry, which names the app by the path it
# is installed at.
set(VESK_LV2_BUNDLE "$<TARGET_FILE_DIR:VeskTolvane_LV2>")
# The VST3 binary lies two folders down in its bundle (Contents/<arch>-linux).
set(VESK_VST3_BINARY_DIR "$<TARGET_FILE_DIR:VeskTolvane_VST3>")
set(VESK_DESKTOP_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/vesk-tolvane.desktop.in")
set(VESK_DESKTOP_FILE "${CMAKE_BINARY_DIR}/vesk-tolvane.desktop")
set(VESK_INSTALL_WHOLE "${CMAKE_CURRENT_LIST_DIR}/InstallWhole.cmake")
string(CONFIGURE [[
set(vesk_user_install "$ENV{VESK_USER_INSTALL}")
if(vesk_user_install)
    if("$ENV{HOME}" STREQUAL "")
        message(FATAL_ERROR "INSTALL  |  NO HOME FOR ~/.lv2 AND ~/.vst3")
    endif()
    set(vesk_lv2_folder "$ENV{HOME}/.lv2")
    set(vesk_vst3_folder "$ENV{HOME}/.vst3")
else()
    set(vesk_lv2_folder "${CMAKE_INSTALL_PREFIX}/lib/lv2")
    set(vesk_vst3_folder "${CMAKE_INSTALL_PREFIX}/lib/vst3")
endif()
get_filename_component(vesk_lv2_bundle "@VESK_LV2_BUNDLE@" ABSOLUTE)
get_filename_component(vesk_vst3_bundle "@VESK_VST3_BINARY_DIR@/../.." ABSOLUTE)
get_filename_component(vesk_lv2_name "${vesk_lv2_bundle}" NAME)
get_filename_component(vesk_vst3_name "${vesk_vst3_bundle}" NAME)

set(VESK_APP_PATH "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_BINDIR@/vesk-tolvane")
configure_file("@VESK_DESKTOP_TEMPLATE@" "@VESK_DESKTOP_FILE@" @ONLY)

include("@VESK_INSTALL_WHOLE@")
vesk_install_whole(
    "$<TARGET_FILE:VeskTolvane_Standalone>" "${VESK_APP_PATH}"
    "@VESK_ICON@" "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/icons/hicolor/256x256/apps/vesk-tolvane.png"
    "${vesk_lv2_bundle}" "${vesk_lv2_folder}/${vesk_lv2_name}"
    "${vesk_vst3_bundle}" "${vesk_vst3_folder}/${vesk_vst3_name}"
    "@VESK_DESKTOP_FILE@" "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/applications/vesk-tolvane.desktop")
]] vesk_install_code @ONLY)
install(CODE "${vesk_install_code}")
