# Read by ctest after the discovered tests (tests/CMakeLists.txt), for what
# the discovery's properties cannot say per test or as a list.
#
# The terminal console's tests, headless (numerov_tests) and in xterm, get
# the label terminal beside their own.
foreach(test IN LISTS numerov_tests_TESTS)
  if(test MATCHES "^(Terminal|TmuxTest)")
    set_tests_properties(${test} PROPERTIES LABELS "unit;terminal")
  endif()
endforeach()
foreach(test IN LISTS numerov_xterm_tests_TESTS)
  set_tests_properties(${test} PROPERTIES LABELS "x11;terminal")
endforeach()
# The window tests run side by side, each with its own X server, except
# those under a window manager: they race it for the keyboard focus, which
# a busy machine loses.
foreach(test IN LISTS numerov_window_tests_TESTS)
  if(test MATCHES "^FullScreenWithWindowManagerTest")
    set_tests_properties(${test} PROPERTIES RUN_SERIAL TRUE)
  endif()
endforeach()
