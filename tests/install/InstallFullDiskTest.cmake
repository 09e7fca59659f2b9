# cmake -DBUILD=<build> -DURI=<the LV2 URI> -DWORK=<empty folder> -P InstallFullDiskTest.cmake
# Installs the build onto a small disk that fills during the copy (a tmpfs): first
# where nothing was installed, then over an install that fitted. Either way the
# install says it failed, leaves no cut file, above all no cut plug-in binary, for
# a host to load, and leaves the earlier install byte for byte as it was, its LV2
# still found by the hosts' library.
# Mounting needs root: the script runs itself again in a mount namespace of its own
# (unshare), so the tmpfs goes with it however it ends. Where it cannot mount, it
# says "INSTALL TEST SKIPPED" and why, which the test takes for a skip.
if(NOT INSIDE)
    file(REMOVE_RECURSE "${WORK}")
    file(MAKE_DIRECTORY "${WORK}/disk" "${WORK}/home")
    find_program(unshare unshare)
    if(NOT unshare)
        message("INSTALL TEST SKIPPED: no unshare to make a mount namespace with")
        return()
    endif()
    execute_process(
        COMMAND "${unshare}" --mount --propagation private
                "${CMAKE_COMMAND}" -DINSIDE=1 "-DBUILD=${BUILD}" "-DURI=${URI}" "-DWORK=${WORK}" -P "${CMAKE_CURRENT_LIST_FILE}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT output MATCHES "IN A MOUNT NAMESPACE OF ITS OWN")
        message("INSTALL TEST SKIPPED: no mount namespace of its own (root is needed): ${output}")
    elseif(result EQUAL 0)
        message("${output}")
    else()
        message(FATAL_ERROR "${output}")
    endif()
    return()
endif()

message("IN A MOUNT NAMESPACE OF ITS OWN")
set(disk "${WORK}/disk")
set(prefix "${disk}/prefix")
set(lv2 "${prefix}/lib/lv2")

# What one install takes on a tmpfs, which keeps a file in whole pages.
file(GLOB_RECURSE built LIST_DIRECTORIES false
     "${BUILD}/VeskTolvane_artefacts/Release/LV2/vesk-tolvane.lv2/*"
     "${BUILD}/VeskTolvane_artefacts/Release/VST3/vesk-tolvane.vst3/*"
     "${BUILD}/VeskTolvane_artefacts/Release/Standalone/*"
     "${BUILD}/icons/*")
set(one_install 65536)
foreach(file ${built})
    file(SIZE "${file}" size)
    math(EXPR one_install "${one_install} + (${size} + 4095) / 4096 * 4096")
endforeach()

set(failures)
macro(fail text)
    list(APPEND failures "${text}")
endmacro()

macro(mount_disk kilobytes)
    execute_process(COMMAND umount "${disk}" OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND mount -t tmpfs -o "size=${kilobytes}k" tmpfs "${disk}"
                    RESULT_VARIABLE not_mounted ERROR_VARIABLE why)
    if(not_mounted)
        message("INSTALL TEST SKIPPED: cannot mount a tmpfs: ${why}")
        return()
    endif()
endmacro()

function(install_onto_disk result output)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env "HOME=${WORK}/home" --unset=DESTDIR VESK_USER_INSTALL=0
                "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}"
        RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
    set(${result} "${code}" PARENT_SCOPE)
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

# Every file on the disk with its content's hash.
function(disk_files out)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${disk}" "${disk}/*")
    set(listing "")
    foreach(file ${files})
        file(SHA256 "${disk}/${file}" hash)
        list(APPEND listing "${file} ${hash}")
    endforeach()
    set(${out} "${listing}" PARENT_SCOPE)
endfunction()

macro(expect_a_failed_install when)
    install_onto_disk(result output)
    if(result EQUAL 0)
        fail("${when}: the install says it succeeded on a full disk")
    elseif(NOT output MATCHES "NOT INSTALLED" OR NOT output MATCHES "No space left on device")
        fail("${when}: the install does not say why it failed:\n${output}")
    endif()
endmacro()

# Nothing installed yet, and room for half of it.
math(EXPR half "${one_install} / 2 / 1024")
mount_disk(${half})
expect_a_failed_install("onto an empty disk")
disk_files(left)
if(left)
    fail("onto an empty disk: the failed install left files behind: ${left}")
endif()

# An install that fits, then another over it with room for half of one more.
math(EXPR room "${one_install} * 3 / 2 / 1024")
mount_disk(${room})
install_onto_disk(result output)
if(NOT result EQUAL 0)
    fail("the first install did not fit (${room} kB):\n${output}")
endif()
disk_files(earlier)
expect_a_failed_install("over an earlier install")
disk_files(after)
if(NOT after STREQUAL earlier)
    fail("over an earlier install: the disk holds\n  ${after}\ninstead of\n  ${earlier}")
endif()

find_program(lv2info lv2info)
if(lv2info)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "LV2_PATH=${lv2}" "${lv2info}" "${URI}"
                    OUTPUT_VARIABLE info ERROR_QUIET)
    string(FIND "${info}" "file://${lv2}/vesk-tolvane.lv2/" found)
    if(found EQUAL -1)
        fail("lv2info does not find the earlier bundle in ${lv2}")
    endif()
endif()

execute_process(COMMAND umount "${disk}")
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "INSTALL  |  onto a full disk\n  ${text}")
endif()
