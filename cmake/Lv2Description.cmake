# Run after the LV2 bundle's files are written (cmake -DBUNDLE=... -P this file).
#
# The framework's description of the plug-in reads well enough for most hosts,
# but it is not what the LV2 schemas allow, and hosts that follow the schemas
# miss what it means. This rewrites the bundle's three files in place, keeping
# every port, URI, parameter and preset as they are:
#
# - manifest.ttl: the editor sizes its own window in a plug-in host, and says so
#   in ui.ttl (ui:noUserResize), but hosts built on lilv read the manifest alone
#   when they ask whether the user may resize the window: a GTK host that thinks
#   so keeps a grown window grown. The manifest's UI entry gets the same word.
# - dsp.ttl: a parameter is no port, so it cannot carry port properties. Its
#   range stays atom:Float, the type the framework's wrapper announces every
#   value in (patch:Set on the plug-in's output): a host that reads a value only
#   in the type the range gives (Qtractor) would show a switch or a list of
#   another type at 0 whatever the plug-in holds. A switch keeps its bounds 0
#   and 1 and its two scale points; a list runs from 0 to its last choice with a
#   scale point naming each choice at its own number (the framework puts them at
#   0..1 while the range runs over the choice numbers, so a host that lists them
#   would send the wrong choice). The plug-in takes every numeric atom a host
#   sends, and a value between two choices goes to the nearer. The plug-in is
#   also the doap project its maintainer and release belong to, and the
#   property the factory presets store their program number under is described.
#   The two switches the host itself sets, free-wheeling and enabled, are not
#   for automation: Ardour 7.3 offers any other control input as an automation
#   lane, but its window never makes a lane for one it hides, and it aborts
#   opening a session in which such a lane is in Touch.
# - ui.ttl: the resize flag is a feature and the options interface is extension
#   data, each listed once where it belongs.
cmake_minimum_required(VERSION 3.22)

if(NOT IS_DIRECTORY "${BUNDLE}")
    message(FATAL_ERROR "no LV2 bundle at ${BUNDLE}")
endif()

function(vesk_replace_once file text from to done)
    string(FIND "${text}" "${done}" already)
    if(NOT already EQUAL -1)
        return()
    endif()
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the LV2 description ${file} has no\n${from}")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
    set(text "${text}" PARENT_SCOPE)
endfunction()

# ---- manifest.ttl
set(manifest "${BUNDLE}/manifest.ttl")
file(READ "${manifest}" text)
set(uiKind "\ta ui:X11UI ;\n")
set(feature "\tlv2:optionalFeature ui:noUserResize ;\n")
vesk_replace_once("${manifest}" "${text}" "${uiKind}" "${uiKind}${feature}" "${uiKind}${feature}")
file(WRITE "${manifest}" "${text}")

# ---- ui.ttl
set(ui "${BUNDLE}/ui.ttl")
file(READ "${ui}" text)
vesk_replace_once("${ui}" "${text}"
    "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;"
    "\t\topts:interface ,\n\t\tui:resize ;"
    "\t\topts:interface ,\n\t\tui:resize ;")
vesk_replace_once("${ui}" "${text}"
    "\t\tui:noUserResize ,\n\t\topts:interface ,\n\t\topts:options ;"
    "\t\tui:noUserResize ,\n\t\topts:options ;"
    "\t\tui:noUserResize ,\n\t\topts:options ;")
file(WRITE "${ui}" "${text}")

# ---- dsp.ttl
set(dsp "${BUNDLE}/dsp.ttl")
file(READ "${dsp}" text)

# Once written, the switches and lists carry no port property any more.
string(FIND "${text}" "\nplug:Program\n" rewritten)
if(rewritten EQUAL -1)
    set(out "")
    set(rest "${text}")
    set(switches 0)
    set(lists 0)
    while(NOT rest STREQUAL "")
        string(FIND "${rest}" "\n\n" end)
        if(end EQUAL -1)
            set(block "${rest}")
            set(rest "")
        else()
            math(EXPR cut "${end} + 2")
            string(SUBSTRING "${rest}" 0 ${cut} block)
            string(SUBSTRING "${rest}" ${cut} -1 rest)
        endif()

        string(FIND "${block}" "\ta lv2:Parameter ;\n" isParameter)
        string(FIND "${block}" "\tlv2:portProperty lv2:enumeration , lv2:toggled ;\n" isSwitch)
        string(FIND "${block}" "\tlv2:portProperty lv2:enumeration ;\n" isList)

        if(NOT isParameter EQUAL -1 AND NOT isSwitch EQUAL -1)
            math(EXPR switches "${switches} + 1")
        elseif(NOT isParameter EQUAL -1 AND NOT isList EQUAL -1)
            math(EXPR lists "${lists} + 1")

            # The choices are numbered from 0 to the range's maximum, one scale point each.
            string(REGEX MATCH "\tlv2:minimum ([^ \t\n]+)" found "${block}")
            set(minimum "${CMAKE_MATCH_1}")
            string(REGEX MATCH "\tlv2:maximum ([^ \t\n]+)" found "${block}")
            set(maximum "${CMAKE_MATCH_1}")
            set(points "")
            set(tail "${block}")
            set(index 0)
            while(TRUE)
                string(FIND "${tail}" "\trdf:value " at)
                if(at EQUAL -1)
                    break()
                endif()
                math(EXPR valueAt "${at} + 11")
                string(SUBSTRING "${tail}" 0 ${valueAt} head)
                string(SUBSTRING "${tail}" ${valueAt} -1 tail)
                string(FIND "${tail}" " ;" valueEnd)
                string(SUBSTRING "${tail}" ${valueEnd} -1 tail)
                string(APPEND points "${head}${index}")
                math(EXPR index "${index} + 1")
            endwhile()
            string(APPEND points "${tail}")
            math(EXPR last "${index} - 1")
            if(NOT minimum STREQUAL "0" OR NOT maximum STREQUAL "${last}")
                string(REGEX MATCH "^[^\n]*" name "${block}")
                message(FATAL_ERROR "${dsp}: ${name} has ${index} choices over ${minimum}..${maximum}")
            endif()
            set(block "${points}")
        endif()

        if(NOT isParameter EQUAL -1)
            string(REGEX REPLACE "\tlv2:portProperty [^\n]*\n" "" block "${block}")
            string(REPLACE "\t ;\n" " ;\n" block "${block}")
        endif()

        # The plug-in itself: a doap project as well.
        string(REGEX REPLACE "^(<[^>\n]+>\n(\tui:ui [^\n]+\n)?\ta lv2:[A-Za-z]*Plugin) ;\n" "\\1 , doap:Project ;\n" block "${block}")

        string(APPEND out "${block}")
    endwhile()

    set(hostSwitch "\t\tlv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI")
    set(notAutomatic " , pprop:notAutomatic")
    string(LENGTH "${out}" before)
    string(REPLACE "${hostSwitch} ;\n" "${hostSwitch}${notAutomatic} ;\n" out "${out}")
    string(LENGTH "${out}" after)
    string(LENGTH "${notAutomatic}" added)
    math(EXPR hostSwitches "(${after} - ${before}) / ${added}")

    string(FIND "${out}" "doap:Project ;" project)
    if(switches EQUAL 0 OR lists EQUAL 0 OR project EQUAL -1 OR NOT hostSwitches EQUAL 2)
        message(FATAL_ERROR "${dsp} is not laid out as expected (${switches} switches, ${lists} lists, ${hostSwitches} host switches)")
    endif()

    string(APPEND out
        "\nplug:Program\n"
        "\ta rdf:Property ;\n"
        "\trdfs:label \"factory program\" ;\n"
        "\trdfs:comment \"The number of the factory program a preset of this plug-in stands for.\" ;\n"
        "\trdfs:range xsd:int .\n")
    file(WRITE "${dsp}" "${out}")
endif()
