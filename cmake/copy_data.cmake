# Copies the shipped data files into the data folder beside the program. A file the user already has
# there is never overwritten: month files, pictures or a holiday list the user changed stay as they are.
file(MAKE_DIRECTORY "${DST}")
file(GLOB _files RELATIVE "${SRC}" "${SRC}/*")
foreach(_f ${_files})
  if(NOT EXISTS "${DST}/${_f}")
    file(COPY "${SRC}/${_f}" DESTINATION "${DST}")
  endif()
endforeach()
