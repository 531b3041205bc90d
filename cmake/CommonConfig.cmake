# Flags every target of the project shares: warnings and Qt's strictness switches.
add_library(velmora_common_flags INTERFACE)
target_compile_features(velmora_common_flags INTERFACE cxx_std_20)
target_compile_options(velmora_common_flags INTERFACE -Wall -Wextra -pedantic-errors)
target_compile_definitions(velmora_common_flags INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CONTEXTLESS_CONNECT
)
