# The one shared JUCE target. JUCE's module targets are INTERFACE libraries that add their
# sources to every consumer, so they are linked PRIVATE here (compiled once, in vexa_juce) and
# only their include directories and definitions are passed on. Consumers must see the same
# definitions as the JUCE sources: several of them change class layouts.
#
# Later subsystems extend these two lists (juce_audio_*, JUCE_USE_CURL=1 with CURL::libcurl).
set(VEXA_JUCE_MODULES
    juce_core
    juce_events
    juce_data_structures
    juce_graphics
    juce_gui_basics
    juce_gui_extra
    juce_audio_basics
    juce_audio_devices
    juce_audio_processors
    juce_audio_utils)

set(VEXA_JUCE_DEFINITIONS
    JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=1
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_DISPLAY_SPLASH_SCREEN=0)

list(TRANSFORM VEXA_JUCE_MODULES PREPEND juce:: OUTPUT_VARIABLE _vexa_juce_targets)

add_library(vexa_juce STATIC)
target_link_libraries(vexa_juce PRIVATE ${_vexa_juce_targets})
# Debian's JUCE decodes and encodes PNG and JPEG with the system libraries.
target_link_libraries(vexa_juce PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(vexa_juce
    PRIVATE ${VEXA_JUCE_DEFINITIONS}
    INTERFACE $<TARGET_PROPERTY:vexa_juce,COMPILE_DEFINITIONS>)
# SYSTEM: JUCE's headers do not add warnings to our -Wall -Wextra builds.
target_include_directories(vexa_juce SYSTEM
    INTERFACE $<TARGET_PROPERTY:vexa_juce,INCLUDE_DIRECTORIES>)
target_compile_features(vexa_juce PUBLIC cxx_std_17)
# The web browser's GTK and WebKit headers; JUCE opens both libraries at run time, so nothing
# links them.
target_include_directories(vexa_juce SYSTEM PRIVATE
    $<TARGET_PROPERTY:juce::pkgconfig_JUCE_BROWSER_LINUX_DEPS,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(vexa_juce PRIVATE
    $<TARGET_PROPERTY:juce::pkgconfig_JUCE_BROWSER_LINUX_DEPS,INTERFACE_COMPILE_OPTIONS>)
# JUCE's own sources are not ours to fix; their warnings are not shown.
target_compile_options(vexa_juce PRIVATE -w)
