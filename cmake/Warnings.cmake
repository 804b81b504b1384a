# Warnings are errors on our own code; applied per target with wendelo_warnings().
function(wendelo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
