# A ThreadSanitizer build: everything (the framework's modules included, so the
# sanitizer sees every lock and atomic) compiled and linked with -fsanitize=thread.
# Meant for a build folder of its own; .ci/tsan configures one and runs the
# suites that need no display. The suites that draw are left out of it.
option(VESK_TSAN "Build with ThreadSanitizer (the non-GUI test suites only)" OFF)

if(VESK_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=thread)
    add_compile_definitions(VESK_TSAN=1)
endif()
