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

# The layers of src/ from the bottom up, each a folder and a static library
# numerov_<folder> (numerov_<folder><suffix> for a second form), linked to
# the layers its sources include:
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

foreach(layer IN LISTS NUMEROV_LAYERS)
  file(GLOB NUMEROV_LAYER_${layer}_SOURCES CONFIGURE_DEPENDS ${NUMEROV_SOURCE_ROOT}/src/${layer}/*.cpp)
endforeach()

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

# numerov_add_layers([SUFFIX suffix] [SOFT_WIDE] LAYERS layer...)
# The static libraries numerov_<layer><suffix> for the layers named, each
# linked to those below it; SOFT_WIDE computes the Wide intermediates in
# software. The layers a layer uses must be among those named. The screen
# needs numerov_add_font_data() first.
function(numerov_add_layers)
  cmake_parse_arguments(PARSE_ARGV 0 arg "SOFT_WIDE" "SUFFIX" "LAYERS")
  foreach(layer IN LISTS arg_LAYERS)
    set(target numerov_${layer}${arg_SUFFIX})
    add_library(${target} STATIC ${NUMEROV_LAYER_${layer}_SOURCES})
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${NUMEROV_SOURCE_ROOT}/src>)
    foreach(used IN LISTS NUMEROV_LAYER_${layer}_USES)
      target_link_libraries(${target} PUBLIC numerov_${used}${arg_SUFFIX})
    endforeach()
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
