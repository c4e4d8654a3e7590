# The runtime download: its compiled-in settings and the platform libraries
# behind HTTP and SHA-1 (libcurl, opened at run time, and OpenSSL on POSIX;
# WinHTTP and CNG on Windows).

set(VELMORA_RUNTIME_META_BASE "https://piston-meta.mojang.com" CACHE STRING
    "Base address of the Java runtime metadata service (scheme and host, no trailing slash)")
set(VELMORA_HOMEPAGE "https://velmora.net" CACHE STRING
    "The product's web address, shown in the user agent")
# Limits for waiting on a response head and for a body that must keep moving:
# no wait for its next piece longer than the stall limit, and once the floor's
# grace time has passed since the head, an average rate at or above the floor.
set(VELMORA_HTTP_HEAD_TIMEOUT_MS 30000 CACHE STRING "Time limit for a response head, in milliseconds")
set(VELMORA_HTTP_BODY_STALL_MS 30000 CACHE STRING
    "Longest wait for the next piece of a response body, in milliseconds")
set(VELMORA_HTTP_BODY_FLOOR_AFTER_MS 30000 CACHE STRING
    "Time after a response head from which a body's average rate must reach the floor, in milliseconds")
set(VELMORA_HTTP_BODY_FLOOR_BYTES_PER_S 16384 CACHE STRING
    "Lowest average rate of a response body once its grace time has passed, in bytes per second (0: none)")

configure_file(${CMAKE_SOURCE_DIR}/src/download/settings.h.in
               ${CMAKE_BINARY_DIR}/generated/download/settings.h @ONLY)
target_include_directories(velmora PUBLIC ${CMAKE_BINARY_DIR}/generated)

if(WIN32)
  target_link_libraries(velmora PUBLIC winhttp bcrypt)
else()
  find_package(CURL REQUIRED)
  find_package(OpenSSL REQUIRED)
  # libcurl is opened at run time when a client is built (curl_library_posix.cc),
  # so only its headers are used here: the download is the rare path, and
  # linking it would load its many libraries at every start.
  target_include_directories(velmora PUBLIC $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(velmora PUBLIC OpenSSL::Crypto ${CMAKE_DL_LIBS})
endif()

# The JSON reader's fuzz target: clang with libFuzzer and the address sanitizer.
option(VELMORA_BUILD_FUZZERS "Build the libFuzzer targets (clang only)" OFF)
if(VELMORA_BUILD_FUZZERS)
  add_executable(json_reader_fuzzer ${CMAKE_SOURCE_DIR}/fuzz/json_reader_fuzzer.cc
                 ${CMAKE_SOURCE_DIR}/src/json/json_reader.cc
                 ${CMAKE_SOURCE_DIR}/src/download/json_records.cc
                 ${CMAKE_SOURCE_DIR}/src/download/runtime_index.cc
                 ${CMAKE_SOURCE_DIR}/src/download/manifest.cc
                 ${CMAKE_SOURCE_DIR}/src/download/text_decoding.cc
                 ${CMAKE_SOURCE_DIR}/src/download/entry_name.cc
                 ${CMAKE_SOURCE_DIR}/src/base/utf8.cc)
  target_include_directories(json_reader_fuzzer PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(json_reader_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined -g -O1)
  target_link_options(json_reader_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
endif()

# The download tests talk to the test kit on loopback: a ctest fixture starts
# it before the suite and stops it afterwards; the suite finds it through
# VELMORA_TESTKIT_DIR (port file, and files/ served under /files/).
if(VELMORA_BUILD_TESTS)
  set(VELMORA_TESTKIT_DIR ${CMAKE_BINARY_DIR}/testkit)
  add_test(NAME testkit_start COMMAND bash ${CMAKE_SOURCE_DIR}/../scripts/testkit.sh start
           ${VELMORA_TESTKIT_DIR} --files ${VELMORA_TESTKIT_DIR}/files)
  add_test(NAME testkit_stop COMMAND bash ${CMAKE_SOURCE_DIR}/../scripts/testkit.sh stop ${VELMORA_TESTKIT_DIR})
  set_tests_properties(testkit_start PROPERTIES FIXTURES_SETUP velmora_testkit)
  set_tests_properties(testkit_stop PROPERTIES FIXTURES_CLEANUP velmora_testkit)
  function(velmora_use_testkit)
    foreach(suite IN ITEMS velmora_tests velmora_tests_real_limits)
      if(TEST ${suite})
        set_property(TEST ${suite} APPEND PROPERTY FIXTURES_REQUIRED velmora_testkit)
        set_property(TEST ${suite} APPEND PROPERTY ENVIRONMENT "VELMORA_TESTKIT_DIR=${VELMORA_TESTKIT_DIR}")
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmora_use_testkit)
endif()

# The download benchmark's driver (bench/download.sh), built on request only.
if(NOT WIN32)
  add_executable(velmora_download_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/src/download/main_download_bench.cc)
  target_link_libraries(velmora_download_bench PRIVATE velmora)
endif()
