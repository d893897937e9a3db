# The web build, configured by scripts/web with emcmake: the kit and the game compiled by emcc
# against the libraries scripts/web-deps built, and two programs:
#   tsumiki      the game in a web page: tsumiki.js, tsumiki.wasm and tsumiki.data (the game
#                folder and the font), shown by index.html
#   tsumiki-run  the headless runner for node, on the host's files, with the native one's options
#
# Settings (scripts/web passes them):
#   TSUMIKI_WEB_DEPS    the prefix of the libraries
#   TSUMIKI_WEB_GAME    the game folder packaged into tsumiki.data
#   TSUMIKI_WEB_FONT    the font file packaged with it
#   TSUMIKI_WEB_OUTPUT  where the page and the programs go
foreach(setting TSUMIKI_WEB_DEPS TSUMIKI_WEB_GAME TSUMIKI_WEB_FONT TSUMIKI_WEB_OUTPUT)
  if(NOT ${setting})
    message(FATAL_ERROR "${setting} is not set: the web build is configured by scripts/web")
  endif()
endforeach()

set(WEB_DEPS ${TSUMIKI_WEB_DEPS})
set(WEB_INCLUDES ${WEB_DEPS}/include ${WEB_DEPS}/include/SDL2 ${WEB_DEPS}/include/pixman-1)
# Static archives, each before those it needs.
set(WEB_LIBRARIES
  ${WEB_DEPS}/lib/libSDL2_ttf.a ${WEB_DEPS}/lib/libharfbuzz.a ${WEB_DEPS}/lib/libfreetype.a
  ${WEB_DEPS}/lib/libSDL2_image.a ${WEB_DEPS}/lib/libpng16.a ${WEB_DEPS}/lib/libjpeg.a ${WEB_DEPS}/lib/libz.a
  ${WEB_DEPS}/lib/libpixman-1.a ${WEB_DEPS}/lib/libSDL2.a)
set(WEB_GAME_LIBRARIES ${WEB_DEPS}/lib/libgettextpo.a)
foreach(library ${WEB_LIBRARIES} ${WEB_GAME_LIBRARIES})
  if(NOT EXISTS ${library})
    message(FATAL_ERROR "${library} is missing: scripts/web-deps builds it")
  endif()
endforeach()

# Code page 932 as the build machine's glibc converts it: emscripten's C library has no CP932.
find_program(TSUMIKI_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(CP932_GENERATOR ${CMAKE_BINARY_DIR}/host/make_cp932_table)
set(CP932_TABLE ${CMAKE_BINARY_DIR}/generated/cp932_table.h)
add_custom_command(OUTPUT ${CP932_GENERATOR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${TSUMIKI_HOST_CXX} -std=c++20 -O2 -I${CMAKE_SOURCE_DIR}/src -o ${CP932_GENERATOR}
          ${CMAKE_SOURCE_DIR}/tools/cp932_table/make_cp932_table.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/cp932_table/make_cp932_table.cpp ${CMAKE_SOURCE_DIR}/src/kit/utf8.h
  COMMENT "Building the CP932 table generator for the build machine"
  VERBATIM)
add_custom_command(OUTPUT ${CP932_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${CP932_GENERATOR} ${CP932_TABLE}
  DEPENDS ${CP932_GENERATOR}
  COMMENT "Reading the CP932 table off the build machine's iconv"
  VERBATIM)
add_custom_target(cp932_table DEPENDS ${CP932_TABLE})

file(GLOB KIT_SOURCES CONFIGURE_DEPENDS src/kit/*.cpp)
add_library(tsumiki_kit STATIC ${KIT_SOURCES})
add_dependencies(tsumiki_kit cp932_table)
target_include_directories(tsumiki_kit PUBLIC src)
target_include_directories(tsumiki_kit SYSTEM PRIVATE ${WEB_INCLUDES})
target_compile_definitions(tsumiki_kit PRIVATE TSUMIKI_CP932_TABLE="${CP932_TABLE}")
target_link_libraries(tsumiki_kit PRIVATE ${WEB_LIBRARIES})

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
  src/records/*.cpp src/common/*.cpp src/progress/*.cpp src/party/*.cpp src/board/*.cpp src/actions/*.cpp
  src/battle/*.cpp src/conversation/*.cpp src/field/*.cpp src/app/*.cpp)
add_library(tsumiki_game STATIC ${GAME_SOURCES})
target_include_directories(tsumiki_game PUBLIC src)
target_link_libraries(tsumiki_game PUBLIC tsumiki_kit)
target_include_directories(tsumiki_game SYSTEM PRIVATE ${WEB_DEPS}/include)
target_link_libraries(tsumiki_game PRIVATE ${WEB_GAME_LIBRARIES})

file(GLOB RUN_SOURCES CONFIGURE_DEPENDS src/run/*.cpp)
list(FILTER RUN_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(tsumiki_run STATIC ${RUN_SOURCES})
target_link_libraries(tsumiki_run PUBLIC tsumiki_game)

set(WEB_LINK_OPTIONS -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=5242880)

# The page's program: the game folder at /game and the font at /font in its file system.
add_executable(tsumiki src/web/page_main.cpp)
target_link_libraries(tsumiki PRIVATE tsumiki_game)
# EM_ASM's JavaScript names its arguments $0, $1, ...
target_compile_options(tsumiki PRIVATE -Wno-dollar-in-identifier-extension)
file(GLOB_RECURSE WEB_GAME_FILES CONFIGURE_DEPENDS ${TSUMIKI_WEB_GAME}/*)
set_property(TARGET tsumiki APPEND PROPERTY LINK_DEPENDS ${WEB_GAME_FILES} ${TSUMIKI_WEB_FONT}
  ${CMAKE_SOURCE_DIR}/src/web/page_pre.js)
target_link_options(tsumiki PRIVATE ${WEB_LINK_OPTIONS} -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=[_main,_tsumiki_save_progress]" "-sEXPORTED_RUNTIME_METHODS=[FS]"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/web/page_pre.js"
  "SHELL:--preload-file ${TSUMIKI_WEB_GAME}@/game"
  "SHELL:--preload-file ${TSUMIKI_WEB_FONT}@/font/tsumiki.ttf")
set_target_properties(tsumiki PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TSUMIKI_WEB_OUTPUT} SUFFIX ".js")

# The runner for node: the same main as the native one, on the host's files (NODERAWFS), its font
# the same file as the page's, beside it.
add_executable(tsumiki-run src/run/main.cpp)
target_link_libraries(tsumiki-run PRIVATE tsumiki_run)
set_property(TARGET tsumiki-run APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/runner_pre.js)
target_link_options(tsumiki-run PRIVATE ${WEB_LINK_OPTIONS} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/web/runner_pre.js")
set_target_properties(tsumiki-run PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TSUMIKI_WEB_OUTPUT} SUFFIX ".js")
add_custom_command(TARGET tsumiki-run POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TSUMIKI_WEB_FONT} ${TSUMIKI_WEB_OUTPUT}/tsumiki-run.ttf
  VERBATIM)

# The page itself.
configure_file(${CMAKE_SOURCE_DIR}/src/web/index.html ${TSUMIKI_WEB_OUTPUT}/index.html COPYONLY)

# For tests/web/check: the web build's CP932 conversions, to compare with glibc's.
add_executable(cp932_dump tests/web/programs/cp932_dump.cpp src/kit/sjis.cpp)
add_dependencies(cp932_dump cp932_table)
target_include_directories(cp932_dump PRIVATE src)
target_compile_definitions(cp932_dump PRIVATE TSUMIKI_CP932_TABLE="${CP932_TABLE}")
target_link_options(cp932_dump PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1)
set_target_properties(cp932_dump PROPERTIES SUFFIX ".js")
