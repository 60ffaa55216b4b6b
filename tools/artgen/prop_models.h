// Street furniture and small things placed on their own: lights, benches,
// bins, hydrants, a tree and the sky's clouds. Called while the model set is
// built; props stand on y = 0 at their origin.
#pragma once

#include "tools/artgen/mesh_builder.h"

namespace artgen {

MeshBuilder street_light();  // a 6 m pole whose arm reaches toward +z
MeshBuilder bench();         // seat facing +z
MeshBuilder bin();
MeshBuilder hydrant();
MeshBuilder tree();   // a broadleaf tree
MeshBuilder cloud();  // flat-bottomed puffs, bottom at y = 0

// Trees shared by the woodland and park models, standing at `base`.
void broadleaf_tree(MeshBuilder& m, glm::vec3 base, float size, Swatch leaves);
void conifer_tree(MeshBuilder& m, glm::vec3 base, float size, Swatch needles);
void bench_at(MeshBuilder& m, glm::vec3 base, float yaw_degrees);
void street_light_at(MeshBuilder& m, glm::vec3 base, float yaw_degrees);

}  // namespace artgen
