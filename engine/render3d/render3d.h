// Everything of 3D drawing in one include: meshes, materials, renderers, the
// sun and scene lighting, LOD groups, static batching, 3D text, trails,
// models and the frame counts. Main thread only.
#pragma once

#include "engine/assets/model_gltf.h"
#include "engine/render2d/render.h"
#include "engine/render3d/render3d_light.h"
#include "engine/render3d/render3d_lod_group.h"
#include "engine/render3d/render3d_material.h"
#include "engine/render3d/render3d_mesh.h"
#include "engine/render3d/render3d_renderer.h"
#include "engine/render3d/render3d_settings.h"
#include "engine/render3d/render3d_static_batching.h"
#include "engine/render3d/render3d_stats.h"
#include "engine/render3d/render3d_text_mesh.h"
#include "engine/render3d/render3d_texture.h"
#include "engine/render3d/render3d_trail_renderer.h"
