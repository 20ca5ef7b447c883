# The sonames of the codec libraries the engine opens on first use (AVI, MP3, compressed WAV),
# read from the libraries found on this machine, as compile definitions for the codecs' sources.
#   late_soname(LIBRARY DEFINITION) adds DEFINITION="<soname>" to LATE_CODEC_DEFINITIONS and the
#   library's path to LATE_CODEC_FILES; LATE_CODECS_LIBRARY_DIRS (pkg-config) are searched first.
function(late_soname library definition)
  find_library(LATE_${library}_PATH NAMES ${library} HINTS ${LATE_CODECS_LIBRARY_DIRS} REQUIRED)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${LATE_${library}_PATH} OUTPUT_VARIABLE dump
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT dump MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "no soname in ${LATE_${library}_PATH}")
  endif()
  set(LATE_CODEC_DEFINITIONS ${LATE_CODEC_DEFINITIONS} ${definition}="${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(LATE_CODEC_FILES ${LATE_CODEC_FILES} ${LATE_${library}_PATH} PARENT_SCOPE)
endfunction()
