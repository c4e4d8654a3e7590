# The bootstrap executable, its embedded archives and resources, and the
# pieces its tests need beyond src/ (the fake operating system, helper programs).

if(WIN32)
  # Random names come from the system's generator.
  target_link_libraries(velmora PUBLIC bcrypt)
endif()

# --- The executable --------------------------------------------------------
# Both archives are needed; without them only the library and tests build.
if(VELMORA_CHECKER_JAR AND VELMORA_INSTALLER_JAR)
  # Only the executable compiles src/app/, so only its objects depend on the archives.
  add_executable(velmora-native-bootstrap src/app/main_${VELMORA_OS}.cc ${velmora_app_sources})
  target_link_libraries(velmora-native-bootstrap PRIVATE velmora)
  set(velmora_archives "${VELMORA_CHECKER_JAR}" "${VELMORA_INSTALLER_JAR}")
  if(WIN32)
    set(VELMORA_RESOURCES "${CMAKE_SOURCE_DIR}/resources")
    configure_file(resources/velmora.rc.in ${CMAKE_BINARY_DIR}/velmora.rc @ONLY)
    target_sources(velmora-native-bootstrap PRIVATE ${CMAKE_BINARY_DIR}/velmora.rc)
    set_source_files_properties(${CMAKE_BINARY_DIR}/velmora.rc PROPERTIES OBJECT_DEPENDS
      "${velmora_archives};${VELMORA_RESOURCES}/velmora.ico;${VELMORA_RESOURCES}/velmora.manifest")
    # Graphical subsystem, wWinMain, no mingw DLLs beside the executable; no
    # link time in the headers, so every build of one commit is the same bytes.
    target_link_options(velmora-native-bootstrap PRIVATE -mwindows -municode -static -Wl,--no-insert-timestamp)
    # The loader reads DependentLoadFlags only through the load configuration
    # directory, which this linker leaves empty: fill it in after linking.
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    string(REGEX REPLACE "windres$" "nm" velmora_nm "${CMAKE_RC_COMPILER}")
    add_custom_command(TARGET velmora-native-bootstrap POST_BUILD
      COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/resources/set-load-config.py
              $<TARGET_FILE:velmora-native-bootstrap> ${velmora_nm}
      VERBATIM)
  else()
    set_source_files_properties(src/app/embedded_archives_posix.cc
      PROPERTIES OBJECT_DEPENDS "${velmora_archives}")
    target_compile_definitions(velmora-native-bootstrap PRIVATE VELMORA_EMBED_ARCHIVES
      "VELMORA_CHECKER_JAR_PATH=\"${VELMORA_CHECKER_JAR}\""
      "VELMORA_INSTALLER_JAR_PATH=\"${VELMORA_INSTALLER_JAR}\"")
  endif()
endif()

# --- Tests -------------------------------------------------------------------
# Test-only sources live in tests/; the test target is defined after the parts
# are included, so they are added once the directory has been processed.
function(velmora_add_test_support)
  if(NOT TARGET velmora_tests)
    return()
  endif()
  target_sources(velmora_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/fake_os.cc)
  target_include_directories(velmora_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)

  # The child program the process tests start (a PE program under Wine).
  add_executable(velmora_test_child ${CMAKE_SOURCE_DIR}/tests/test_child.cc)
  add_dependencies(velmora_tests velmora_test_child)
  set(child "${CMAKE_BINARY_DIR}/velmora_test_child${CMAKE_EXECUTABLE_SUFFIX}")
  if(WIN32)
    target_link_options(velmora_test_child PRIVATE -municode -static)
    # Wine sees the build tree through drive Z:.
    string(REPLACE "/" "\\\\" child "Z:${child}")
  endif()
  target_compile_definitions(velmora_tests PRIVATE "VELMORA_TEST_CHILD=\"${child}\"")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmora_add_test_support)
