# The two open fonts are fetched by setup.sh (npm pack) into a cache folder and
# embedded as binary data; no font file is committed.
set(VESK_FONT_DIR "$ENV{HOME}/.cache/vesk-tolvane/fonts" CACHE PATH "Folder holding the two TTF fonts")

set(VESK_FONT_FILES
    "${VESK_FONT_DIR}/SairaCondensedSemiBold.ttf"
    "${VESK_FONT_DIR}/SyncopateBold.ttf")

foreach(font IN LISTS VESK_FONT_FILES)
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR "Missing font ${font}: run ./setup.sh (it fetches the fonts) "
                            "or pass -DVESK_FONT_DIR=<folder>.")
    endif()
endforeach()

juce_add_binary_data(VeskTolvaneFonts
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${VESK_FONT_FILES})
set_target_properties(VeskTolvaneFonts PROPERTIES POSITION_INDEPENDENT_CODE ON)
