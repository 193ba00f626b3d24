# velmar_library(<name> SOURCES ... [DEPS ...])
# One static library per folder; the project root is the include root, so headers
# are included as "runutil/Logging.h".
function(velmar_library name)
  cmake_parse_arguments(V "" "" "SOURCES;DEPS" ${ARGN})
  if(V_SOURCES)
    add_library(${name} STATIC ${V_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${V_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${V_DEPS})
  endif()
endfunction()

# velmar_tests(<name> SOURCES ... [DEPS ...])
# One GoogleTest program per folder, registered with CTest test by test.
function(velmar_tests name)
  cmake_parse_arguments(V "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${V_SOURCES})
  target_link_libraries(${name} PRIVATE ${V_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  include(GoogleTest)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()

# velmar_bench(<name> SOURCES ... [DEPS ...]): built, not run by CI.
function(velmar_bench name)
  cmake_parse_arguments(V "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${V_SOURCES})
  target_link_libraries(${name} PRIVATE ${V_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

# velmar_folder(<lib> [DEPS ...] [TEST_DEPS ...])
# The usual folder: every *.cpp of the folder makes the library, every *.cpp of its
# tests/ subfolder the test program <lib>_tests. Globbing keeps parallel work on one
# folder from fighting over this file.
function(velmar_folder lib)
  cmake_parse_arguments(V "" "" "DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${V_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/${ex}$")
  endforeach()
  velmar_library(${lib} SOURCES ${srcs} DEPS ${V_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    velmar_tests(${lib}_tests SOURCES ${tests} DEPS ${lib} ${V_TEST_DEPS})
  endif()
endfunction()

# platform_library(<name> [DEPS ...] [TEST_DEPS ...])
# A platform stand-in: public headers under include/, sources under src/ (any depth),
# tests under tests/. <name>_headers carries the include path alone.
function(platform_library name)
  cmake_parse_arguments(V "" "" "DEPS;TEST_DEPS" ${ARGN})
  add_library(${name}_headers INTERFACE)
  target_include_directories(${name}_headers INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${V_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${name}_headers ${V_DEPS})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    velmar_tests(${name}_tests SOURCES ${tests} DEPS ${name} ${V_TEST_DEPS})
    target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_compile_definitions(${name}_tests PRIVATE
      PLATFORM_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data" VELMAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endif()
endfunction()
