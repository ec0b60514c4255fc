# Removes what the last install wrote: every file in MANIFEST
# (install_manifest.txt), then those directories in DIRECTORIES (recorded by
# the install as ones it created) that hold installed files and are empty now.
# Run as `cmake --build <build> --target uninstall`.

if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist (run the install first)")
endif()

file(STRINGS "${MANIFEST}" installed_files)
set(failed "")
foreach(installed IN LISTS installed_files)
  if(EXISTS "${installed}" OR IS_SYMLINK "${installed}")
    message(STATUS "Removing ${installed}")
    file(REMOVE "${installed}")
    if(EXISTS "${installed}" OR IS_SYMLINK "${installed}")
      list(APPEND failed "${installed}")
    endif()
  else()
    message(STATUS "Already gone: ${installed}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "Could not remove: ${failed}")
endif()

# A recorded directory is taken away only when an installed file lay inside
# it: the record may also name directories of other installs (other
# prefixes, the package's staging area).
if(EXISTS "${DIRECTORIES}")
  file(STRINGS "${DIRECTORIES}" created)
  # Deepest first, so that a directory is empty by the time its turn comes.
  list(SORT created ORDER DESCENDING)
  set(kept "")
  foreach(directory IN LISTS created)
    set(ours FALSE)
    foreach(installed IN LISTS installed_files)
      string(FIND "${installed}" "${directory}/" at)
      if(at EQUAL 0)
        set(ours TRUE)
        break()
      endif()
    endforeach()
    if(NOT ours)
      list(APPEND kept "${directory}")
      continue()
    endif()
    file(GLOB left LIST_DIRECTORIES true "${directory}/*" "${directory}/.*")
    if(IS_DIRECTORY "${directory}" AND NOT left)
      message(STATUS "Removing ${directory}")
      file(REMOVE_RECURSE "${directory}")
    elseif(IS_DIRECTORY "${directory}")
      list(APPEND kept "${directory}")  # something else lives there now
    endif()
  endforeach()
  if(kept)
    list(JOIN kept "\n" kept)
    file(WRITE "${DIRECTORIES}" "${kept}\n")
  else()
    file(REMOVE "${DIRECTORIES}")
  endif()
endif()
