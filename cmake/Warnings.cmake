# velomir_warnings(<target>): the warning set every target of ours is built with.
function(velomir_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(VELOMIR_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
