# Debian's JUCE ships without its bundled codecs: the system libraries stand in.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VESK_CODECS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)
