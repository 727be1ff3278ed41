# One warning set for every target of ours; third-party headers come in as SYSTEM.
function(zelmor_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                           -Wnon-virtual-dtor -Wno-missing-field-initializers)
endfunction()
