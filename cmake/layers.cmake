# The layers: one static library for each folder under src/ that is a part of
# its own, and who may use whom.
#
# ledgerwright_layer(name dir uses...) makes the library of src/<dir>, which
# links the layers it uses; a folder inside <dir> that is a layer of its own
# is made first and left out. ledgerwright_test_layer() makes one that only
# the tests, the benchmarks and the fuzz targets may link (the headless PC).
# ledgerwright_check_layers() then has every build check, for each layer and
# for the program's main, that its files include headers of its own folder
# and of the layers it uses, directly or through another, and of no other:
# the build says who may use whom, not only the linker (a header's inline
# code needs no library).

function(ledgerwright_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
  get_property(layers GLOBAL PROPERTY ledgerwright_layers)
  foreach(layer IN LISTS layers)
    get_property(inner GLOBAL PROPERTY ledgerwright_dir_${layer})
    if(inner MATCHES "^${dir}/")
      list(FILTER sources EXCLUDE REGEX "/src/${inner}/")
      list(FILTER headers EXCLUDE REGEX "/src/${inner}/")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ledgerwright_layers ${name})
  set_property(GLOBAL PROPERTY ledgerwright_dir_${name} ${dir})
  set_property(GLOBAL PROPERTY ledgerwright_uses_${name} ${ARGN})
  set_property(GLOBAL PROPERTY ledgerwright_files_${name} ${sources} ${headers})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

function(ledgerwright_test_layer name dir)
  ledgerwright_layer(${name} ${dir} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ledgerwright_test_layers ${name})
endfunction()

# The folders of `name` and of every layer it uses, directly or through another.
function(ledgerwright_folders_used out name)
  set(folders "")
  set(seen "")
  set(pending ${name})
  while(pending)
    list(POP_FRONT pending layer)
    if(layer IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${layer})
    get_property(dir GLOBAL PROPERTY ledgerwright_dir_${layer})
    if(dir)
      list(APPEND folders ${dir})
      get_property(uses GLOBAL PROPERTY ledgerwright_uses_${layer})
      list(APPEND pending ${uses})
    endif()
  endwhile()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Has every build of `target` check that `files` include headers of the
# folders `allowed` only, among the layers' folders.
function(ledgerwright_check_includes target files allowed)
  get_property(layers GLOBAL PROPERTY ledgerwright_layers)
  set(folders "")
  foreach(layer IN LISTS layers)
    get_property(dir GLOBAL PROPERTY ledgerwright_dir_${layer})
    list(APPEND folders ${dir})
  endforeach()
  set(list_file ${PROJECT_BINARY_DIR}/layers/${target}.cmake)
  set(stamp ${PROJECT_BINARY_DIR}/layers/${target}.checked)
  set(script ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
  # Written only when it changes, so that a new configure checks nothing anew.
  file(CONFIGURE OUTPUT ${list_file} CONTENT
       "set(target \"${target}\")\nset(files \"${files}\")\nset(folders \"${folders}\")\nset(allowed \"${allowed}\")\n")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DROOT=${PROJECT_SOURCE_DIR} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${list_file} ${script}
    COMMENT "Checking what ${target} includes"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# After every layer and the program are made: no layer uses a test layer, and
# each layer and the program's main include only what they may.
function(ledgerwright_check_layers program main)
  get_property(layers GLOBAL PROPERTY ledgerwright_layers)
  get_property(test_layers GLOBAL PROPERTY ledgerwright_test_layers)
  set(program_may "")
  foreach(layer IN LISTS layers)
    get_property(uses GLOBAL PROPERTY ledgerwright_uses_${layer})
    foreach(test_layer IN LISTS test_layers)
      if(test_layer IN_LIST uses)
        message(FATAL_ERROR "${layer} uses ${test_layer}, which only tests may link")
      endif()
    endforeach()
    get_property(files GLOBAL PROPERTY ledgerwright_files_${layer})
    ledgerwright_folders_used(allowed ${layer})
    ledgerwright_check_includes(${layer} "${files}" "${allowed}")
    if(NOT layer IN_LIST test_layers)
      get_property(dir GLOBAL PROPERTY ledgerwright_dir_${layer})
      list(APPEND program_may ${dir})
    endif()
  endforeach()
  ledgerwright_check_includes(${program} "${main}" "${program_may}")
endfunction()
