# kavix_embed(<target-prefix> <symbol> <file> [<symbol> <file> ...])
# Turns each file into a generated C++ source defining
#   extern const unsigned char <symbol>[]; extern const std::size_t <symbol>_size;
# declared in generated/embedded/<symbol>.h. The sources are listed in <target-prefix>_SOURCES.
function(kavix_embed prefix)
  set(args ${ARGN})
  set(sources "")
  list(LENGTH args n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} symbol)
    list(GET args ${j} file)
    set(in ${CMAKE_SOURCE_DIR}/${file})
    set(out_cpp ${CMAKE_BINARY_DIR}/generated/embedded/${symbol}.cpp)
    set(out_h ${CMAKE_BINARY_DIR}/generated/embedded/${symbol}.h)
    add_custom_command(
      OUTPUT ${out_cpp} ${out_h}
      COMMAND ${CMAKE_COMMAND} -DIN=${in} -DOUT_CPP=${out_cpp} -DOUT_H=${out_h} -DSYMBOL=${symbol}
              -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
      DEPENDS ${in} ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
      COMMENT "Embedding ${file}"
      VERBATIM)
    list(APPEND sources ${out_cpp})
  endforeach()
  set(${prefix}_SOURCES ${sources} PARENT_SCOPE)
endfunction()
