# The Windows build (cross-built with mingw-w64 on Debian, see
# tools/dev.sh windows): GoogleTest from source, the tests under Wine, and
# the programs' icons. Included before the folders are added.

# Debian ships GoogleTest for Linux only, but also its sources.
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  set(googletest_source /usr/src/googletest/googletest CACHE PATH "GoogleTest sources built along for Windows")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()

if(CMAKE_CROSSCOMPILING)
  # Every test program runs under Wine through this script, which gives it a
  # Wine prefix (and, for the real windows platform, a display of its own).
  # The DLLs the programs need: Qt's and the mingw runtime's.
  set(WINDOWS_RUNTIME_DLLS)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
      OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
      message(FATAL_ERROR "the mingw runtime has no ${dll}")
    endif()
    list(APPEND WINDOWS_RUNTIME_DLLS ${found})
  endforeach()
  # The folders the Qt and mingw runtime DLLs come from (tests and installer).
  set(WINDOWS_DLL_DIRS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
  foreach(dll ${WINDOWS_RUNTIME_DLLS})
    get_filename_component(dir ${dll} DIRECTORY)
    list(APPEND WINDOWS_DLL_DIRS ${dir})
  endforeach()
  list(REMOVE_DUPLICATES WINDOWS_DLL_DIRS)
  set(wine_path_options)
  foreach(dir ${WINDOWS_DLL_DIRS})
    list(APPEND wine_path_options --path "Z:${dir}")
  endforeach()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/windows/wine-test.sh
    --root ${CMAKE_BINARY_DIR}/wine ${wine_path_options} --)
  # Under Wine a GoogleTest program is one test (not one per case), run as
  # an Arabic Windows (code page 1256) and as an English one.
  function(add_cross_gtest target)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "LC_ALL=ar_SA.UTF-8")
    add_test(NAME ${target}_english COMMAND ${target})
    set_tests_properties(${target}_english PROPERTIES ENVIRONMENT "LC_ALL=en_US.UTF-8")
  endfunction()

  # Qt's offscreen platform on Windows finds fonts only in QT_QPA_FONTDIR:
  # one folder with the faces the Linux build substitutes.
  set(test_fonts ${CMAKE_BINARY_DIR}/test-fonts)
  file(MAKE_DIRECTORY ${test_fonts})
  file(GLOB faces
    /usr/share/fonts/truetype/liberation/LiberationSerif-*.ttf
    /usr/share/fonts/truetype/liberation/LiberationMono-*.ttf
    /usr/share/fonts/truetype/noto/Noto*Arabic-*.ttf
    /usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-*.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf
    /usr/share/wine/fonts/tahoma*.ttf)
  foreach(face ${faces})
    get_filename_component(face_name ${face} NAME)
    file(CREATE_LINK ${face} ${test_fonts}/${face_name} SYMBOLIC)
  endforeach()
  string(APPEND FORM_TEST_ENV ";QT_QPA_FONTDIR=${test_fonts}")

  # Each form test runs a second time on Qt's real windows platform, as an
  # Arabic Windows (code page 1256). (Wine lacks the per-monitor DPI calls:
  # Qt's complaints about them in the log are Wine's, not ours.)
  function(add_windows_platform_test name)
    add_test(NAME ${name}_windows COMMAND ${name})
    set_tests_properties(${name}_windows PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=windows;LC_ALL=ar_SA.UTF-8;WINE_TEST_DISPLAY=own"
      TIMEOUT 300 LABELS windows_platform)
  endfunction()
endif()
