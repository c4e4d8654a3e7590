# The bootstrap executable, its embedded archives and resources, and the
# pieces its tests need beyond src/ (the fake operating system, helper programs).

# Test-only sources live in tests/; the test target is defined after the parts
# are included, so they are added once the directory has been processed.
function(velmora_add_test_support)
  if(TARGET velmora_tests)
    target_sources(velmora_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/fake_os.cc)
    target_include_directories(velmora_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmora_add_test_support)

if(WIN32)
  # Random names come from the system's generator.
  target_link_libraries(velmora PUBLIC bcrypt)
endif()
