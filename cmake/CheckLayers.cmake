# Refuses any include that points up the floors of the source tree:
#   platform (0)  <-  bike, traffic, rider, shell (1)  <-  outside (2)  <-  rigs (3)  <-  scenes (4)  <-  app (5)
# A file may include its own floor and those below it. Bullet belongs to the physics area of the
# engine layer: its headers are included only there, and the Bullet-facing headers of that area
# (platform/physics/bullet/) only by the physics area itself. The other libraries the engine layer
# wraps have one owner each as well: OpenAL the audio area, OpenGL, EGL, libpng and SDL_ttf the
# renderer, SDL and Dear ImGui the program's window. Usage: cmake -DROOT=<project root> -P CheckLayers.cmake

function(floor_of path result)
  if(path MATCHES "^platform/")
    set(${result} 0 PARENT_SCOPE)
  elseif(path MATCHES "^(bike|traffic|rider|shell)/")
    set(${result} 1 PARENT_SCOPE)
  elseif(path MATCHES "^outside/")
    set(${result} 2 PARENT_SCOPE)
  elseif(path MATCHES "^rigs/")
    set(${result} 3 PARENT_SCOPE)
  elseif(path MATCHES "^scenes/")
    set(${result} 4 PARENT_SCOPE)
  elseif(path MATCHES "^app/")
    set(${result} 5 PARENT_SCOPE)
  else()
    set(${result} -1 PARENT_SCOPE)
  endif()
endfunction()

# Pairs of (library header pattern, the source folder that may include it, what the library is).
set(library_owners
  "^(bt|Bullet|LinearMath)" "^platform/physics/" "Bullet"
  "^AL/" "^platform/audio/" "OpenAL"
  "^(GL|EGL|GLES[0-9]*)/" "^platform/render/gl/" "OpenGL"
  "^png\\.h$" "^platform/render/gl/" "libpng"
  "^SDL2/SDL_ttf\\.h$" "^platform/render/gl/" "SDL_ttf"
  "^SDL2/" "^app/" "SDL"
  "^imgui" "^app/" "Dear ImGui"
  "^nlohmann/" "^(platform/scenefile|app)/" "nlohmann JSON")

function(check_library_header source header result)
  set(fault "")
  set(remaining ${library_owners})
  while(remaining)
    list(POP_FRONT remaining pattern owner library)
    if(header MATCHES "${pattern}")
      if(NOT source MATCHES "${owner}")
        string(REGEX REPLACE "\\^" "" folder "${owner}")
        set(fault "src/${source}: includes ${library}'s ${header} outside ${folder}")
      endif()
      break()
    endif()
  endwhile()
  set(${result} "${fault}" PARENT_SCOPE)
endfunction()

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "CheckLayers: pass -DROOT=<project root>")
endif()

get_filename_component(ROOT "${ROOT}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE ${ROOT}/src ${ROOT}/src/*.h ${ROOT}/src/*.cpp)
list(SORT sources)
set(faults "")
foreach(source IN LISTS sources)
  floor_of(${source} own)
  if(own EQUAL -1)
    continue()
  endif()
  file(STRINGS ${ROOT}/src/${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(included ${CMAKE_MATCH_1})
      floor_of(${included} theirs)
      if(theirs GREATER own)
        list(APPEND faults "src/${source}: includes ${included}, a floor above its own")
      elseif(included MATCHES "^platform/physics/bullet/" AND NOT source MATCHES "^platform/physics/")
        list(APPEND faults "src/${source}: includes ${included}, which only the physics area may include")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      check_library_header(${source} ${CMAKE_MATCH_1} fault)
      if(fault)
        list(APPEND faults "${fault}")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  # One fault per line, unwrapped, so an editor can jump to each file.
  list(JOIN faults "\n" report)
  message(NOTICE "${report}")
  message(FATAL_ERROR "Upward or foreign includes found")
endif()
