# Run after the LV2 bundle's files are written (cmake -DMANIFEST=... -P this file).
#
# The editor sizes its own window in a plug-in host, and says so in ui.ttl
# (ui:noUserResize), but hosts built on lilv read the manifest alone when they
# ask whether the user may resize the window: a GTK host that thinks so keeps a
# grown window grown. The manifest's UI entry gets the same word.
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "no LV2 manifest at ${MANIFEST}")
endif()

file(READ "${MANIFEST}" text)
set(uiKind "\ta ui:X11UI ;\n")
set(feature "\tlv2:optionalFeature ui:noUserResize ;\n")

string(FIND "${text}" "${uiKind}${feature}" already)
if(already EQUAL -1)
    string(FIND "${text}" "${uiKind}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the LV2 manifest ${MANIFEST} has no X11 UI entry")
    endif()
    string(REPLACE "${uiKind}" "${uiKind}${feature}" text "${text}")
    file(WRITE "${MANIFEST}" "${text}")
endif()
