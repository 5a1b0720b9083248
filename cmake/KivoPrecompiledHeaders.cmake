# Precompiled headers shared between the test programs.
#
# Every test program is one source file that includes <QtTest>, and through it the whole of
# Qt Core (with Qt Gui's and Qt Widgets' test helpers when it links them): reading those headers
# is most of a test's compile time. Each test folder therefore parses <QtTest> once, in one of
# its programs (the host), and its other programs reuse that precompiled header.
#
# GCC takes a precompiled header only where every macro it depends on is defined the same way,
# and CMake builds with -Winvalid-pch, an error under KIVO_WERROR: a header shared where the
# definitions differ would fail the build rather than silently cost the time back. Programs
# share one only when their compile definitions and options match, which depends on the folder
# (Qt Test defines QT_TESTCASE_SOURCEDIR and QT_TESTCASE_BUILDDIR from it) and on the Qt modules
# the program links (QT_WIDGETS_LIB and the like). A program alone in its kind gets none: a
# precompiled header used once costs more than it saves.
#
# KIVO_PCH=OFF builds without them, to check that each test file includes what it uses.

option(KIVO_PCH "Share precompiled headers between the test programs" ON)

# _kivo_usage_requirements(TARGET OUT): the compile definitions and options TARGET gets, from
# itself and from everything it links, as one sorted list of their unevaluated texts. Two
# targets of one folder whose lists are equal compile with the same definitions.
function(_kivo_usage_requirements target out)
  set(found)
  foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(value ${target} ${property})
    if(value)
      list(APPEND found ${value})
    endif()
  endforeach()
  get_target_property(pending ${target} LINK_LIBRARIES)
  if(NOT pending)
    set(pending)
  endif()
  set(seen)
  while(pending)
    list(POP_FRONT pending item)
    # A static library's private dependencies reach its users for linking alone.
    if(item MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET "${item}")
      continue()
    endif()
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    foreach(property INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS)
      get_target_property(value "${item}" ${property})
      if(value)
        list(APPEND found ${value})
      endif()
    endforeach()
    get_target_property(next "${item}" INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND pending ${next})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# kivo_share_precompiled_headers(TARGETS...): groups the test programs by folder and usage
# requirements; in each group of two or more, the first precompiles <QtTest> and the others
# reuse it.
function(kivo_share_precompiled_headers)
  if(NOT KIVO_PCH)
    return()
  endif()
  set(groups)
  foreach(target IN LISTS ARGN)
    get_target_property(folder ${target} SOURCE_DIR)
    _kivo_usage_requirements(${target} requirements)
    string(MD5 group "${folder};${requirements}")
    if(NOT group IN_LIST groups)
      list(APPEND groups ${group})
      set(host_${group} ${target})
      set(guests_${group})
    else()
      list(APPEND guests_${group} ${target})
    endif()
  endforeach()
  foreach(group IN LISTS groups)
    if(NOT guests_${group})
      continue()
    endif()
    target_precompile_headers(${host_${group}} PRIVATE <QtTest>)
    foreach(guest IN LISTS guests_${group})
      target_precompile_headers(${guest} REUSE_FROM ${host_${group}})
    endforeach()
  endforeach()
endfunction()
