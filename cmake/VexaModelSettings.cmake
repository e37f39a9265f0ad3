# Build settings of the model framework, written into a generated header of the build tree
# (never into committed source).
#
# VEXA_DRM_PASSPHRASE: the passphrase of the enciphered resource files. The environment
# variable of the same name overrides it at run time. It is never logged.
set(VEXA_DRM_PASSPHRASE "" CACHE STRING "Passphrase of the enciphered resource files")
mark_as_advanced(VEXA_DRM_PASSPHRASE)
if(NOT VEXA_DRM_PASSPHRASE MATCHES "^[A-Za-z0-9]*$")
    message(FATAL_ERROR "VEXA_DRM_PASSPHRASE may hold ASCII letters and digits only")
endif()

# vexa_model_settings(<target>): generate the settings header and put it on the target's
# private include path as "VexaModelSettings.h".
function(vexa_model_settings target)
    set(VEXA_BUNDLE_VERSION "${PROJECT_VERSION}")
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VexaModelSettings.h.in ${dir}/VexaModelSettings.h @ONLY)
    target_include_directories(${target} PRIVATE ${dir})
endfunction()
