# highlight.js comes from the npm registry, pinned in package-lock.json and installed into
# node_modules by `./dev setup` (npm ci). Only the core and the grammars the code view uses are
# compiled into the app, as resources under :/highlight/highlight.js/.
set(HIGHLIGHTJS_PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(HIGHLIGHTJS_DIR ${HIGHLIGHTJS_PACKAGE_DIR}/node_modules/highlight.js)

if(NOT EXISTS ${HIGHLIGHTJS_DIR}/lib/core.js)
  find_program(NPM_PROGRAM npm)
  if(NPM_PROGRAM)
    message(STATUS "Installing the pinned highlight.js (npm ci in ${HIGHLIGHTJS_PACKAGE_DIR})")
    execute_process(COMMAND ${NPM_PROGRAM} ci --ignore-scripts --no-audit --no-fund
                    WORKING_DIRECTORY ${HIGHLIGHTJS_PACKAGE_DIR} RESULT_VARIABLE npm_result)
  endif()
  if(NOT EXISTS ${HIGHLIGHTJS_DIR}/lib/core.js)
    message(FATAL_ERROR "highlight.js is missing from ${HIGHLIGHTJS_DIR}: run ./dev setup")
  endif()
endif()

# Grammar files the code view registers; keep in step with core/highlight/code_languages.cpp.
set(HIGHLIGHTJS_GRAMMARS bash python javascript typescript sql dart swift go rust ruby css json yaml xml)

# copyloom_bundle_highlightjs(<target> <our scripts, relative to the calling folder>...)
function(copyloom_bundle_highlightjs target)
  set(scripts ${ARGN})
  foreach(script ${scripts})
    get_filename_component(name ${script} NAME)
    set_source_files_properties(${script} PROPERTIES QT_RESOURCE_ALIAS ${name})
  endforeach()
  qt_add_resources(${target} highlight_scripts PREFIX /highlight FILES ${scripts})
  set(files lib/core.js LICENSE)
  foreach(grammar ${HIGHLIGHTJS_GRAMMARS})
    list(APPEND files lib/languages/${grammar}.js)
  endforeach()
  list(TRANSFORM files PREPEND ${HIGHLIGHTJS_DIR}/)
  qt_add_resources(${target} highlightjs PREFIX /highlight/highlight.js BASE ${HIGHLIGHTJS_DIR}
                   FILES ${files})
endfunction()
