# Checks of the headless game's dump and preference store, for the scripts run with
# -DDUMP=<dump.json> -DPREFS=<prefs.json> -P <check>.cmake.
file(READ ${DUMP} dump)
file(READ ${PREFS} prefs)

# Fails the test when a number read is not the one expected.
function(expect what actual expected)
  if(NOT actual EQUAL expected)
    message(FATAL_ERROR "${what}: ${actual}, expected ${expected}")
  endif()
endfunction()

# The dump's value at the path of JSON members (the arguments after `expected`).
function(expect_dumped expected)
  string(JSON v ERROR_VARIABLE err GET "${dump}" ${ARGN})
  if(err)
    message(FATAL_ERROR "dumped ${ARGN}: ${err}")
  endif()
  expect("dumped ${ARGN}" ${v} ${expected})
endfunction()

# Each argument "key=value": the stored preference `key` holds `value`.
function(expect_stored)
  foreach(key_value ${ARGN})
    string(REPLACE "=" ";" pair ${key_value})
    list(GET pair 0 key)
    list(GET pair 1 value)
    string(JSON v ERROR_VARIABLE err GET "${prefs}" values ${key} value)
    if(err)
      message(FATAL_ERROR "stored ${key}: ${err}")
    endif()
    expect("stored ${key}" ${v} ${value})
  endforeach()
endfunction()

# The dumped number at the path of JSON members (the arguments after `most`) lies
# between `least` and `most`.
function(expect_dumped_between least most)
  string(JSON v ERROR_VARIABLE err GET "${dump}" ${ARGN})
  if(err)
    message(FATAL_ERROR "dumped ${ARGN}: ${err}")
  endif()
  if(v LESS least OR v GREATER most)
    message(FATAL_ERROR "dumped ${ARGN}: ${v}, expected between ${least} and ${most}")
  endif()
endfunction()

# The whole-metre part of coordinate `axis` (0 x, 1 y, 2 z) of the first dumped object
# whose path matches `regex`, in `out`; fails when there is none.
function(dumped_metres regex axis out)
  string(JSON count LENGTH "${dump}" objects)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON path GET "${dump}" objects ${i} path)
    if(path MATCHES "${regex}")
      string(JSON v GET "${dump}" objects ${i} position ${axis})
      string(REGEX REPLACE "\\..*$" "" v "${v}")
      set(${out} ${v} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no dumped object matches ${regex}")
endfunction()
