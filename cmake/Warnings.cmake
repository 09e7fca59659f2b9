# Warnings for the project's own sources (the framework's modules are compiled
# inside the shared-code target with their own flags).
set(VESK_WARNING_FLAGS
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers)
