# Warnings on our own code; applied per target with wendelo_warnings().
# Warnings are errors where they help (CI, developers' Debug builds) and never where they hurt: a
# user's or packager's build must not fail on a warning that a newer compiler brings.
set(_wendelo_werror_default OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR DEFINED ENV{CI})
  set(_wendelo_werror_default ON)
endif()
option(WENDELO_WERROR "Treat compiler warnings as errors" ${_wendelo_werror_default})

function(wendelo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(WENDELO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
