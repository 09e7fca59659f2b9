# Debian's JUCE ships without its bundled codecs: the system libraries stand in.
# FFmpeg's libraries decode the compressed formats the framework cannot read here
# (mp3, m4a, caf).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VESK_CODECS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib
    libavformat libavcodec libavutil)

# Expat reads every XML document that comes from a file or a host, strictly,
# before the framework's classes see it.
pkg_check_modules(VESK_EXPAT REQUIRED IMPORTED_TARGET expat)
