# Run by the install step (Install.cmake): puts files and bundles in place whole or
# not at all. A disk that fills, or a folder that cannot be written, in the middle
# of a plain copy leaves a cut plug-in binary where hosts find it, and a host that
# loads one dies. So every piece is first copied beside its place under a hidden
# name, each file checked against its source; only when all of them are whole do
# they take their places, each by a rename. A failure removes every copy made and
# says so, and what was installed before stays as it was.
#
#   vesk_install_whole(<source> <destination> [<source> <destination>]...)
#
# Each source is a file or a folder (a bundle); each destination is its full path,
# without DESTDIR, which is put before it as the install step does. The files that
# end up in place are added to the install's manifest.

# The install script itself runs under no policies of the project's.
cmake_policy(VERSION 3.22)

function(vesk_remove path)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E rm -rf "${path}" RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
endfunction()

# Makes `folder` and those above it; sets `problem` when it cannot.
function(vesk_make_folder folder problem)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
                    RESULT_VARIABLE failed ERROR_VARIABLE why OUTPUT_QUIET)
    if(failed)
        string(STRIP "${why}" why)
        set(${problem} "${folder}: cannot make the folder (${why})" PARENT_SCOPE)
    endif()
endfunction()

# Copies `source` (a file or a folder) to `copy`; sets `problem` to what went
# wrong, and leaves it alone when the copy is whole.
function(vesk_copy_whole source copy problem)
    set(from "${source}")
    set(to "${copy}")
    if(IS_DIRECTORY "${source}")
        file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${source}" "${source}/*")
        file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE "${source}" "${source}/*")
        if(files)
            list(REMOVE_ITEM folders ${files})
        endif()
        foreach(folder "" ${folders})
            set(failed "")
            vesk_make_folder("${copy}/${folder}" failed)
            if(failed)
                set(${problem} "${failed}" PARENT_SCOPE)
                return()
            endif()
        endforeach()
        # An LV2 host takes any folder with a manifest.ttl for a bundle: the
        # manifest comes last, once everything it names is whole.
        if("manifest.ttl" IN_LIST files)
            list(REMOVE_ITEM files "manifest.ttl")
            list(APPEND files "manifest.ttl")
        endif()
        list(TRANSFORM files PREPEND "${source}/" OUTPUT_VARIABLE from)
        list(TRANSFORM files PREPEND "${copy}/" OUTPUT_VARIABLE to)
    endif()
    foreach(one written IN ZIP_LISTS from to)
        file(COPY_FILE "${one}" "${written}" RESULT copied)
        if(NOT copied STREQUAL "0")
            set(${problem} "${written}: ${copied}" PARENT_SCOPE)
            return()
        endif()
        file(SIZE "${one}" expected)
        file(SIZE "${written}" size)
        if(NOT size EQUAL expected)
            set(${problem} "${written}: ${size} of ${expected} bytes written" PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# The hidden names beside `destination` that its new copy and the earlier install
# take while it is being replaced.
function(vesk_aside destination new old)
    get_filename_component(folder "${destination}" DIRECTORY)
    get_filename_component(name "${destination}" NAME)
    set(${new} "${folder}/.${name}.new" PARENT_SCOPE)
    set(${old} "${folder}/.${name}.old" PARENT_SCOPE)
endfunction()

function(vesk_install_whole)
    set(root "$ENV{DESTDIR}")
    set(sources "")
    set(destinations "")
    set(arguments ${ARGN})
    while(arguments)
        list(POP_FRONT arguments source destination)
        list(APPEND sources "${source}")
        list(APPEND destinations "${root}${destination}")
    endwhile()

    # Every piece copied beside its place.
    set(staged "")
    set(problem "")
    foreach(source destination IN ZIP_LISTS sources destinations)
        vesk_aside("${destination}" new old)
        # An install ended between its two renames left the earlier one aside: it
        # goes back first. Then whatever else an ended install left goes.
        if(EXISTS "${old}" AND NOT EXISTS "${destination}")
            file(RENAME "${old}" "${destination}" RESULT ignored)
        endif()
        vesk_remove("${new}")
        vesk_remove("${old}")
        get_filename_component(folder "${destination}" DIRECTORY)
        vesk_make_folder("${folder}" problem)
        if(problem)
            break()
        endif()
        list(APPEND staged "${new}")
        vesk_copy_whole("${source}" "${new}" problem)
        if(problem)
            break()
        endif()
    endforeach()

    if(problem)
        foreach(copy ${staged})
            vesk_remove("${copy}")
        endforeach()
        message(FATAL_ERROR "INSTALL  |  NOT INSTALLED  |  ${problem}  |  WHAT WAS INSTALLED BEFORE IS AS IT WAS")
    endif()

    # All whole: each takes its place. A file replaces the earlier one in one
    # rename; a folder moves the earlier one aside, and that goes once the new one
    # is in. A rename that fails (it needs no room) leaves that piece as it was.
    macro(vesk_give_up why)
        foreach(each ${destinations})
            vesk_aside("${each}" new old)
            vesk_remove("${new}")
        endforeach()
        message(FATAL_ERROR "INSTALL  |  NOT INSTALLED  |  ${destination}: ${why}  |  IT IS AS IT WAS")
    endmacro()
    set(manifest "")
    string(LENGTH "${root}" root_length)
    foreach(destination ${destinations})
        vesk_aside("${destination}" new old)
        message(STATUS "Installing: ${destination}")
        if(IS_DIRECTORY "${new}" AND EXISTS "${destination}")
            file(RENAME "${destination}" "${old}" RESULT moved)
            if(NOT moved STREQUAL "0")
                vesk_give_up("${moved}")
            endif()
        endif()
        file(RENAME "${new}" "${destination}" RESULT moved)
        if(NOT moved STREQUAL "0")
            if(EXISTS "${old}")
                file(RENAME "${old}" "${destination}" RESULT ignored)
            endif()
            vesk_give_up("${moved}")
        endif()
        vesk_remove("${old}")

        if(IS_DIRECTORY "${destination}")
            file(GLOB_RECURSE installed LIST_DIRECTORIES false "${destination}/*")
        else()
            set(installed "${destination}")
        endif()
        foreach(file ${installed})
            string(SUBSTRING "${file}" ${root_length} -1 file)
            list(APPEND manifest "${file}")
        endforeach()
    endforeach()
    set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} ${manifest} PARENT_SCOPE)
endfunction()
