# The project's one set of compiler warnings.
function(tessary_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${TESSARY_WARNINGS_AS_ERRORS}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                               $<$<BOOL:${TESSARY_WARNINGS_AS_ERRORS}>:-Werror>)
    endif()
endfunction()
