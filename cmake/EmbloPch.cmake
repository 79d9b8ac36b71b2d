# Precompiled headers: Qt's and GoogleTest's headers are most of what each source costs
# to compile. There are three sets (cmake/pch/): core for the libraries below the
# windows, widgets for the windows, tests for the test programs. Each set is compiled
# once, by the first target that uses it; the others reuse it, which needs the same
# compiler flags, so a set only goes to targets built alike.
option(EMBLO_PCH "Compile with precompiled Qt and GoogleTest headers" ON)

# ccache leaves a source compiled with a precompiled header uncached unless told that
# the macros and __TIME__ the header was built with may be trusted; CMake's PCH is the
# header's own build, included with -include, as ccache needs.
function(emblo_pch_cacheable target)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endfunction()

# emblo_use_pch(set target...)
function(emblo_use_pch set)
  if(NOT EMBLO_PCH)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    emblo_pch_cacheable(${target})
    get_property(owner GLOBAL PROPERTY emblo_pch_owner_${set})
    if(owner)
      target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
      target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${set}.h)
      set_property(GLOBAL PROPERTY emblo_pch_owner_${set} ${target})
    endif()
  endforeach()
endfunction()

# emblo_own_pch(set target): the set compiled for the target alone, for a target whose
# own compile definitions differ from its set's other targets.
function(emblo_own_pch set target)
  if(EMBLO_PCH)
    emblo_pch_cacheable(${target})
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${set}.h)
  endif()
endfunction()

# Test code is compiled for debugging even in RelWithDebInfo: most of what its sources
# cost at -O2 is optimising GoogleTest's expansions, which run once, while the code under
# test keeps the build's own optimisation in its libraries.
function(emblo_test_optimisation target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og>)
endfunction()
