# The size and SHA-256 of every file of eSpeak NG's data, computed when the build is configured
# from the files that are shipped, into a C++ source `out` defining the table of EspeakData.h.
# Configuring again follows any change to those files.
function(lirrato_espeak_data_table data_dir out)
  file(GLOB_RECURSE files RELATIVE "${data_dir}" "${data_dir}/*")
  if(NOT files)
    message(FATAL_ERROR "No eSpeak NG data in ${data_dir} (scripts/build-deps puts it there)")
  endif()
  list(SORT files)
  set(rows "")
  foreach(name ${files})
    file(SIZE "${data_dir}/${name}" size)
    file(SHA256 "${data_dir}/${name}" sha)
    string(APPEND rows "    {\"${name}\", ${size}u, \"${sha}\"},\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${data_dir}/${name}")
  endforeach()
  list(LENGTH files count)
  string(CONCAT text "// Generated from the eSpeak NG data shipped, when the build was configured.\n"
         "#include \"EspeakData.h\"\n\n"
         "const TEspeakDataFile EspeakShippedFiles[] = {\n${rows}};\n"
         "const std::size_t EspeakShippedFileCount = ${count};\n")
  # Written only when it changed, so that configuring again rebuilds nothing else.
  file(CONFIGURE OUTPUT "${out}" CONTENT "${text}" @ONLY)
endfunction()
