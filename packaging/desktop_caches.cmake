# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors

# Run at the end of `cmake --install`: the desktop reads file types, menu
# entries and icons from caches, which a source install must bring up to
# date itself. A staged install (DESTDIR, as cpack makes) leaves them alone:
# the package system's triggers do it on the machine that installs it.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(share "${CMAKE_INSTALL_PREFIX}/share")
foreach(step "update-mime-database;${share}/mime"
             "update-desktop-database;-q;${share}/applications"
             "gtk-update-icon-cache;-q;-t;-f;${share}/icons/hicolor")
  list(POP_FRONT step tool)
  find_program(tool_path ${tool})
  if(tool_path)
    execute_process(COMMAND ${tool_path} ${step} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(WARNING "${tool} failed; run it again as README.md says")
    endif()
  else()
    message(STATUS "${tool} is not installed: the desktop may need a new session to see MORVIL")
  endif()
  unset(tool_path CACHE)
  unset(tool_path)
endforeach()
