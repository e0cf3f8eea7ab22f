# The one definition of numerov's computing and dialogue sources, used by
# every build that compiles them: the native build (CMakeLists.txt), the
# WebAssembly build (web/CMakeLists.txt) and the stored-value check
# (tests/core/stored_values/), which builds the computing layers twice.
#
# Including it sets the language level and the compile rules for the
# directory, and defines:
#   numerov_add_font_data()     the font asset made C++ data; sets NUMEROV_FONT_DATA
#   numerov_add_layers(...)     one static library per folder of src/
# Set NUMEROV_WERROR before including it for warnings as errors.
include_guard(GLOBAL)

get_filename_component(NUMEROV_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Results must be the same at every optimisation level and in every build:
# no fused multiply-add, no value-changing shortcuts.
add_compile_options(-ffp-contract=off -fno-fast-math)
add_compile_options(-Wall -Wextra -Wfloat-conversion -Wdouble-promotion)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # clang counts float to long double as a promotion to warn about too; the
  # formulas widen every stored operand on purpose. GCC still warns of the
  # float to double promotions that would be slips.
  add_compile_options(-Wno-double-promotion)
endif()
if(NUMEROV_WERROR)
  add_compile_options(-Werror)
endif()

# The layers of src/, each a folder and a static library numerov_<name>
# (numerov_<name><suffix> for a second form), linked to the layers its
# sources use. A layer's folder is its name unless NUMEROV_LAYER_<name>_FOLDER
# says otherwise; NUMEROV_LAYER_<name>_NATIVE names the sources the web build
# leaves out. A new layer is a line in a list below and its _USES line (and
# a row of the layer table, tests/layering/include_direction_test.cpp, which
# checks these links too). The dialogue's layers, from the bottom up:
#   core      the two precisions, the faults and requests, the software Wide
#   text      number texts, answers, code page 437, dates
#   solver    the grid, the potentials, the Numerov integration
#   screen    the screen model, the device mapping, the rasterisers, the drawing, the font
#   plots     the radial and density plots
#   output    the output channels and the calculation's report on the screen
#   results   the results file
#   dialogue  the questions, the program flow
# The computing layers are core ... plots; output, results and dialogue use
# the console's and the file system's interfaces (header-only, in
# src/ports).
set(NUMEROV_LAYERS core text solver screen plots output results dialogue)
set(NUMEROV_COMPUTING_LAYERS core text solver screen plots)
set(NUMEROV_LAYER_core_USES)
set(NUMEROV_LAYER_text_USES core)
set(NUMEROV_LAYER_solver_USES core)
set(NUMEROV_LAYER_screen_USES core)
set(NUMEROV_LAYER_plots_USES core text solver screen)
set(NUMEROV_LAYER_output_USES core text solver screen)
set(NUMEROV_LAYER_results_USES core text solver output)
set(NUMEROV_LAYER_dialogue_USES core text solver screen plots output results)

# Above them: the platform (pure picture code, the operating system's
# services, the consoles' shared parts, the text stream), the consoles that
# are programs of their own (the terminal, the window), and the faces'
# layers (the level search, the user's formula, the explore view with its cairo renderer and
# its front ends, the command lines, the dialogue programs' start). Outside libraries are linked where the build
# finds them (CMakeLists.txt).
set(NUMEROV_PLATFORM_LAYERS pictures services consoles stream)
set(NUMEROV_UPPER_LAYERS terminal window levels formula explore explore_cairo explore_front explore_terminal explore_window cli start)
set(NUMEROV_LAYER_pictures_USES text screen)
set(NUMEROV_LAYER_services_USES pictures)
# libpng, and the install layout and the redirection check the page has no use for.
set(NUMEROV_LAYER_services_NATIVE png_file.cpp install_layout.cpp io_mode.cpp)
set(NUMEROV_LAYER_consoles_USES services)
set(NUMEROV_LAYER_stream_FOLDER consoles/stream)
set(NUMEROV_LAYER_stream_USES consoles)
set(NUMEROV_LAYER_terminal_FOLDER consoles/terminal)
set(NUMEROV_LAYER_terminal_USES consoles)
set(NUMEROV_LAYER_window_FOLDER consoles/window)
set(NUMEROV_LAYER_window_USES consoles)
set(NUMEROV_LAYER_levels_USES text solver)
set(NUMEROV_LAYER_formula_USES solver)
set(NUMEROV_LAYER_explore_USES levels)
set(NUMEROV_LAYER_explore_cairo_USES explore)
set(NUMEROV_LAYER_explore_front_USES explore_cairo results services cli)
set(NUMEROV_LAYER_explore_terminal_USES explore_front terminal)
set(NUMEROV_LAYER_explore_window_USES explore_front)
set(NUMEROV_LAYER_cli_USES text solver formula)
set(NUMEROV_LAYER_start_FOLDER programs/start)
set(NUMEROV_LAYER_start_USES consoles dialogue cli)

foreach(layer IN LISTS NUMEROV_LAYERS NUMEROV_PLATFORM_LAYERS NUMEROV_UPPER_LAYERS)
  if(NOT DEFINED NUMEROV_LAYER_${layer}_FOLDER)
    set(NUMEROV_LAYER_${layer}_FOLDER ${layer})
  endif()
  file(GLOB NUMEROV_LAYER_${layer}_SOURCES CONFIGURE_DEPENDS
       ${NUMEROV_SOURCE_ROOT}/src/${NUMEROV_LAYER_${layer}_FOLDER}/*.cpp)
endforeach()

# numerov_record_folder(target folder): the folder of src/ whose sources
# `target` builds, for the layer test's check of the link graph.
function(numerov_record_folder target folder)
  set_property(GLOBAL APPEND PROPERTY NUMEROV_TARGET_FOLDERS "${target}=${folder}")
endfunction()

# The font asset (src/screen/font8x8.txt) becomes C++ data at build time,
# by a generator built here; under Emscripten it runs with Node.
function(numerov_add_font_data)
  set(asset ${NUMEROV_SOURCE_ROOT}/src/screen/font8x8.txt)
  set(data ${CMAKE_CURRENT_BINARY_DIR}/generated/font_data.cpp)
  add_executable(make_font_data ${NUMEROV_SOURCE_ROOT}/tools/make_font_data.cpp)
  if(EMSCRIPTEN)
    find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
    target_link_options(make_font_data PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
    set(run ${NODE_EXECUTABLE} --no-experimental-fetch $<TARGET_FILE:make_font_data>)
  else()
    set(run make_font_data)
  endif()
  add_custom_command(
    OUTPUT ${data}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
    COMMAND ${run} ${asset} ${data}
    DEPENDS make_font_data ${asset}
    COMMENT "Generating the font data")
  set(NUMEROV_FONT_DATA ${data} PARENT_SCOPE)
endfunction()

# numerov_add_layers([SUFFIX suffix] [SOFT_WIDE] [WEB] LAYERS layer...)
# The static libraries numerov_<layer><suffix> for the layers named, each
# linked to those it uses; SOFT_WIDE computes the Wide intermediates in
# software. The layers a layer uses must be among those named, but for WEB,
# the page's build: it leaves out each layer's native sources, and a used
# layer it does not name stands for the layers that one uses. The screen needs numerov_add_font_data() first.
function(numerov_add_layers)
  cmake_parse_arguments(PARSE_ARGV 0 arg "SOFT_WIDE;WEB" "SUFFIX" "LAYERS")
  foreach(layer IN LISTS arg_LAYERS)
    set(target numerov_${layer}${arg_SUFFIX})
    set(sources ${NUMEROV_LAYER_${layer}_SOURCES})
    if(arg_WEB)
      foreach(native IN LISTS NUMEROV_LAYER_${layer}_NATIVE)
        list(REMOVE_ITEM sources ${NUMEROV_SOURCE_ROOT}/src/${NUMEROV_LAYER_${layer}_FOLDER}/${native})
      endforeach()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${NUMEROV_SOURCE_ROOT}/src>)
    # A used layer the web build leaves out stands for those it uses.
    set(uses ${NUMEROV_LAYER_${layer}_USES})
    while(uses)
      list(POP_FRONT uses used)
      if(NOT arg_WEB OR used IN_LIST arg_LAYERS)
        target_link_libraries(${target} PUBLIC numerov_${used}${arg_SUFFIX})
      else()
        list(APPEND uses ${NUMEROV_LAYER_${used}_USES})
      endif()
    endwhile()
    if(NOT arg_SUFFIX)
      numerov_record_folder(${target} ${NUMEROV_LAYER_${layer}_FOLDER})
    endif()
  endforeach()
  if("core" IN_LIST arg_LAYERS)
    if(arg_SOFT_WIDE)
      target_compile_definitions(numerov_core${arg_SUFFIX} PUBLIC NUMEROV_SOFT_WIDE=1)
    endif()
  endif()
  if("screen" IN_LIST arg_LAYERS)
    target_sources(numerov_screen${arg_SUFFIX} PRIVATE ${NUMEROV_FONT_DATA})
  endif()
endfunction()
