# cmake -DBUILD=<build> -DKIND=system|user -DURI=<the LV2 URI> -DWORK=<empty folder> -P InstallTest.cmake
# Installs the build into WORK and checks that the app, the bundles, the desktop
# entry and the icon are where the desktop and the hosts look, and that nothing
# else was written anywhere.
#   system: prefix /usr/local under DESTDIR=WORK/root; HOME (WORK/home) stays empty.
#   user:   VESK_USER_INSTALL=1, prefix WORK/home/.local; the bundles go into
#           WORK/home/.lv2 and WORK/home/.vst3, where hosts look for one user.
set(home "${WORK}/home")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${home}")
file(REMOVE "${BUILD}/install_manifest.txt")

if(KIND STREQUAL "system")
    set(prefix "/usr/local")
    set(root "${WORK}/root")
    set(environment "DESTDIR=${root}" VESK_USER_INSTALL=0)
    set(lv2 "${root}/usr/local/lib/lv2")
    set(vst3 "${root}/usr/local/lib/vst3")
    set(allowed "${prefix}/")
else()
    set(prefix "${home}/.local")
    set(root "")
    set(environment --unset=DESTDIR VESK_USER_INSTALL=1)
    set(lv2 "${home}/.lv2")
    set(vst3 "${home}/.vst3")
    set(allowed "${prefix}/" "${lv2}/" "${vst3}/")
endif()

set(failures)
macro(fail text)
    list(APPEND failures "${text}")
endmacro()

execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "HOME=${home}" ${environment}
            "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

# What the desktop and the hosts look for.
set(app "${root}${prefix}/bin/vesk-tolvane")
set(desktop "${root}${prefix}/share/applications/vesk-tolvane.desktop")
set(icon "${root}${prefix}/share/icons/hicolor/256x256/apps/vesk-tolvane.png")
file(GLOB vst3_binary "${vst3}/vesk-tolvane.vst3/Contents/*-linux/vesk-tolvane.so")
foreach(file "${app}" "${desktop}" "${icon}" "${lv2}/vesk-tolvane.lv2/manifest.ttl"
             "${lv2}/vesk-tolvane.lv2/vesk-tolvane.so")
    if(NOT EXISTS "${file}")
        fail("missing ${file}")
    endif()
endforeach()
if(NOT vst3_binary)
    fail("missing ${vst3}/vesk-tolvane.vst3/Contents/<arch>-linux/vesk-tolvane.so")
endif()
execute_process(COMMAND test -x "${app}" RESULT_VARIABLE not_executable)
if(not_executable)
    fail("${app} is not executable")
endif()

# The icon is a PNG of the size its folder names (width and height at bytes 16 to 23).
if(EXISTS "${icon}")
    file(READ "${icon}" header LIMIT 24 HEX)
    if(NOT header STREQUAL "89504e470d0a1a0a0000000d494844520000010000000100")
        fail("${icon} is no 256x256 PNG: ${header}")
    endif()
endif()

# The entry starts the installed app by its path under the prefix, and is valid.
if(EXISTS "${desktop}")
    file(STRINGS "${desktop}" exec REGEX "^Exec=")
    if(NOT exec STREQUAL "Exec=\"${prefix}/bin/vesk-tolvane\"")
        fail("the entry runs ${exec}")
    endif()
    find_program(validate desktop-file-validate)
    if(validate)
        execute_process(COMMAND "${validate}" "${desktop}" RESULT_VARIABLE invalid OUTPUT_VARIABLE why ERROR_VARIABLE why)
        if(invalid)
            fail("desktop-file-validate: ${why}")
        endif()
    endif()
endif()

# An LV2 host finds the installed bundle: in the folder it was put in, and for
# one user through the default search path alone.
find_program(lv2info lv2info)
if(lv2info)
    if(KIND STREQUAL "system")
        set(search "LV2_PATH=${lv2}")
    else()
        set(search --unset=LV2_PATH)
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "HOME=${home}" ${search} "${lv2info}" "${URI}"
                    OUTPUT_VARIABLE info ERROR_QUIET)
    string(FIND "${info}" "file://${lv2}/vesk-tolvane.lv2/" found)
    if(found EQUAL -1)
        fail("lv2info does not find the bundle in ${lv2}")
    endif()
endif()

# Nothing lands outside the allowed folders: neither by the install's own account
# (its manifest names every file it wrote) nor in the work folder.
file(STRINGS "${BUILD}/install_manifest.txt" written)
if(NOT written)
    fail("the install wrote no manifest")
endif()
file(GLOB_RECURSE present LIST_DIRECTORIES false "${WORK}/*")
string(LENGTH "${root}" root_length)
foreach(file ${written} ${present})
    # A file found in the work folder is named without the DESTDIR it lies under.
    set(path "${file}")
    string(FIND "${file}" "${WORK}/" in_work)
    if(in_work EQUAL 0 AND root_length GREATER 0)
        string(FIND "${file}" "${root}/" at_root)
        if(at_root EQUAL 0)
            string(SUBSTRING "${file}" ${root_length} -1 path)
        endif()
    endif()
    set(inside FALSE)
    foreach(folder ${allowed})
        string(FIND "${path}" "${folder}" at)
        if(at EQUAL 0)
            set(inside TRUE)
        endif()
    endforeach()
    if(NOT inside)
        fail("${file} lies outside ${allowed}")
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "INSTALL  |  ${KIND}\n  ${text}\n${output}")
endif()
