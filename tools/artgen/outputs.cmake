# The city's models are generated at build time into the build tree, so no
# binary art is kept in the repository. artgen refuses a name it has no model
# for; the list is every mesh index of the tile table (no hole up to 59) and
# the models the ride places on its own.
find_package(TinyGLTF REQUIRED)
find_package(meshoptimizer REQUIRED)
target_link_libraries(artgen PRIVATE TinyGLTF::TinyGLTF meshoptimizer::meshoptimizer)
target_include_directories(artgen PRIVATE /usr/include/stb)

set(INKRIDE_MODEL_DIR ${CMAKE_BINARY_DIR}/assets/models)
set(INKRIDE_MODELS)
foreach(_index RANGE 1 59)
  list(APPEND INKRIDE_MODELS tile_${_index})
endforeach()
list(APPEND INKRIDE_MODELS ground water street_light bench bin hydrant tree cloud)
# Vehicles and people: parts on their own nodes, the person skinned with clips.
list(APPEND INKRIDE_MODELS car_hatchback car_saloon car_estate van bicycle humanoid)
set(_model_files ${INKRIDE_MODELS})
list(TRANSFORM _model_files PREPEND ${INKRIDE_MODEL_DIR}/)
list(TRANSFORM _model_files APPEND .glb)
add_custom_command(OUTPUT ${_model_files} ${INKRIDE_MODEL_DIR}/palette.png ${INKRIDE_MODEL_DIR}/models.json
  COMMAND artgen ${INKRIDE_MODEL_DIR} ${INKRIDE_MODELS}
  DEPENDS artgen
  COMMENT "Generating the city's models")
add_custom_target(inkride_models ALL DEPENDS ${_model_files})
