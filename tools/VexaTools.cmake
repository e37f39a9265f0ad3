# Shared by the tests, the benchmarks and the render tool; included from each, defined once.
#   vexa_fxrun       drives a registry effect block by block; test signals; float mode (tools/fxrun)
#   vexa_render_lib  WAV files, the render tool's options and its renderer (tools/render)
include_guard(GLOBAL)

file(GLOB vexa_fxrun_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fxrun/*.cpp ${CMAKE_CURRENT_LIST_DIR}/fxrun/*.h)
add_library(vexa_fxrun STATIC ${vexa_fxrun_sources})
target_include_directories(vexa_fxrun PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vexa_fxrun PUBLIC vexa_dsp)
vexa_set_warnings(vexa_fxrun)

file(GLOB vexa_render_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/render/*.cpp ${CMAKE_CURRENT_LIST_DIR}/render/*.h)
list(FILTER vexa_render_sources EXCLUDE REGEX "RenderTool\\.cpp$")
add_library(vexa_render_lib STATIC ${vexa_render_sources})
target_link_libraries(vexa_render_lib PUBLIC vexa_fxrun)
vexa_set_warnings(vexa_render_lib)
