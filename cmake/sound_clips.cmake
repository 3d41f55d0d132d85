# kavix_sound_clips(<out-var>)
# Builds the host tool tools/make_sound_clips.cpp and runs it to write the source that carries
# the program's sound clips (generated/sound/stored_clips.cpp). The generated source's path is
# stored in <out-var> for the caller to add to kavix_core.
function(kavix_sound_clips out_var)
  add_executable(make_sound_clips ${CMAKE_SOURCE_DIR}/tools/make_sound_clips.cpp)
  set(out_cpp ${CMAKE_BINARY_DIR}/generated/sound/stored_clips.cpp)
  add_custom_command(
    OUTPUT ${out_cpp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/sound
    COMMAND make_sound_clips ${out_cpp}
    DEPENDS make_sound_clips
    COMMENT "Writing the sound clips"
    VERBATIM)
  set(${out_var} ${out_cpp} PARENT_SCOPE)
endfunction()
