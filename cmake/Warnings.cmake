# One warning set for every target of ours; third-party headers come in as SYSTEM.
function(zelmor_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                           -Wno-missing-field-initializers)
    # clang has no "local" flavour of -Wshadow; its plain -Wshadow is too noisy for Qt code.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wshadow=local)
    endif()
endfunction()
