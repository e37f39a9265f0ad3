# Compiler settings shared by every target. No fast-math: tests rely on NaN and infinity checks.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# C++14 sized deallocation, on by default in gcc, so that both compilers call the same
# operator delete (the tests' allocation counter replaces every form).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fsized-deallocation>)
endif()

# GCC's -O2 vectoriser (the "very cheap" model) skips every loop of unknown length or that needs
# a runtime aliasing check, which is most block loops; the dynamic model vectorises them. No
# reassociation and no FMA contraction (ISO mode): the same bits as the scalar loops.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fvect-cost-model=dynamic)
endif()

# Our libraries are static archives linked only into our own executables, so nothing can interpose
# a function: with -fPIC, GCC would otherwise never inline one of a unit's public functions into
# another (Clang inlines them anyway).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fno-semantic-interposition)
endif()

# -O3 pays in the reverb and dynamics loops but not in the drive family's. It brings no
# reassociation or contraction, so the baseline forms keep their bits.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(_vexa_o3_libraries "vexa_fx_time$<SEMICOLON>vexa_fx_dynamics")
    add_compile_options(
        "$<$<AND:$<CONFIG:Release,RelWithDebInfo>,$<IN_LIST:$<TARGET_PROPERTY:NAME>,${_vexa_o3_libraries}>>:-O3>")
endif()

set(VEXA_SANITIZE "" CACHE STRING "Sanitizers to enable, e.g. address,undefined")
if(VEXA_SANITIZE)
    add_compile_options(-fsanitize=${VEXA_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${VEXA_SANITIZE})
endif()

# Warnings as errors (CI), on every target.
option(VEXA_WERROR "Treat warnings as errors" OFF)

# JUCE's recommended warning set (find_package(JUCE) defines it), so our set follows JUCE's.
function(vexa_set_warnings target)
    target_link_libraries(${target} PRIVATE juce::juce_recommended_warning_flags)
    if(VEXA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Units named *Avx2.cpp hold a block's loops built for AVX2 with FMA, called only where
# vexa::vec::fusedForms() holds; their multiply-adds may fuse. Such a unit must inline all it
# uses (flatten its entry points): an out-of-line copy of an inline function built there could be
# the one the linker keeps for baseline callers. tools/check-isa-units.sh fails on any.
function(vexa_avx2_units)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
        set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -mavx2 -mfma -ffp-contract=fast)
    endif()
endfunction()

# Units named *Avx512.cpp, called only where the processor has AVX-512; the same rules, but they
# fuse only where the code says so (GCC contracts under AVX-512 even in ISO mode otherwise).
function(vexa_avx512_units)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -ffp-contract=off)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
        set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -mavx2 -mfma -mavx512f)
    endif()
endfunction()
