# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors

# morvil_install_gzipped(FILE DESTINATION TARGET COMPONENT): installs FILE.gz,
# made at build time, with the package COMPONENT (cli or desktop). Debian keeps manuals and changelogs compressed; -n leaves out
# the name and time stamp, so that two builds give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(morvil_install_gzipped file destination target component)
  get_filename_component(name ${file} NAME)
  set(gz ${CMAKE_CURRENT_BINARY_DIR}/${target}/${name}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${target}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${file} > ${gz}
    DEPENDS ${file})
  add_custom_target(${target} ALL DEPENDS ${gz})
  install(FILES ${gz} DESTINATION ${destination} COMPONENT ${component})
endfunction()
