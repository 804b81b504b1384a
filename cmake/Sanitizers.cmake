# WENDELO_SANITIZE: empty, "address,undefined" or "thread".
set(WENDELO_SANITIZE "" CACHE STRING "Sanitizers to build with (address,undefined | thread)")
if(WENDELO_SANITIZE)
  add_compile_options(-fsanitize=${WENDELO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${WENDELO_SANITIZE})
  add_compile_definitions(WENDELO_SANITIZED=1)
endif()
