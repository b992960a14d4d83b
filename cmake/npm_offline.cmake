# zorvik_check_npm_tarball(TGZ LOCK KEY): a local copy of an npm package must be the one the lock
# file pins, byte for byte: its SHA-512 is the lock's "integrity" for KEY ("node_modules/NAME").
function(zorvik_check_npm_tarball tgz lock key)
  if(NOT EXISTS ${tgz})
    message(FATAL_ERROR "${tgz}: no such file")
  endif()
  file(READ ${lock} json)
  string(JSON integrity ERROR_VARIABLE missing GET "${json}" packages "${key}" integrity)
  if(missing OR NOT integrity MATCHES "^sha512-(.+)$")
    message(FATAL_ERROR "${lock}: no sha512 integrity for ${key}")
  endif()
  set(b64 "${CMAKE_MATCH_1}")
  execute_process(COMMAND sh -c "printf %s \"$0\" | base64 -d | od -An -v -tx1 | tr -d ' \\n'" "${b64}"
                  OUTPUT_VARIABLE want RESULT_VARIABLE code)
  file(SHA512 ${tgz} have)
  if(NOT code EQUAL 0 OR NOT have STREQUAL want)
    message(FATAL_ERROR "${tgz} is not the package ${lock} pins for ${key} (SHA-512 differs)")
  endif()
endfunction()
