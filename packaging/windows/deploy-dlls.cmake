# Installs every DLL that the given programs and plugins import, directly or
# through another DLL, when it is found in one of the search folders (Qt's
# and the mingw runtime's); the rest is Windows' own. Windows matches DLL
# names without case, which file(GET_RUNTIME_DEPENDENCIES) cannot do on a
# Linux host, hence this walk. Then strips every program and DLL installed
# in the destination (the mingw runtime comes with its debugging symbols).
# Run at install time with deploy_files, deploy_search_dirs,
# deploy_objdump, deploy_strip and deploy_destination set.

set(known_names)
set(known_paths)
foreach(dir ${deploy_search_dirs})
  file(GLOB dlls ${dir}/*.dll)
  foreach(dll ${dlls})
    get_filename_component(name ${dll} NAME)
    string(TOLOWER ${name} name)
    list(FIND known_names ${name} at)
    if(at LESS 0)
      list(APPEND known_names ${name})
      list(APPEND known_paths ${dll})
    endif()
  endforeach()
endforeach()

set(todo ${deploy_files})
set(seen)
set(found)
while(todo)
  list(POP_FRONT todo file)
  execute_process(COMMAND ${deploy_objdump} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot read the imports of ${file}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
  foreach(import ${imports})
    string(REGEX REPLACE "^DLL Name: " "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" name)
    list(FIND seen ${name} at)
    if(at GREATER_EQUAL 0)
      continue()
    endif()
    list(APPEND seen ${name})
    list(FIND known_names ${name} at)
    if(at GREATER_EQUAL 0)
      list(GET known_paths ${at} path)
      list(APPEND found ${path})
      list(APPEND todo ${path})
    endif()
  endforeach()
endwhile()

file(INSTALL ${found} DESTINATION ${deploy_destination})

file(GLOB_RECURSE binaries ${deploy_destination}/*.dll ${deploy_destination}/*.exe)
foreach(binary ${binaries})
  execute_process(COMMAND ${deploy_strip} --strip-unneeded ${binary} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${binary}")
  endif()
endforeach()
