// Models from .glb files: a file written here with the glTF library loads
// back as a template with the same meshes and materials; a missing or
// damaged file is one error line and a stand-in that still draws.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include <tiny_gltf.h>

#include "engine/core/engine.h"
#include "engine/render3d/render3d.h"
#include "tests/support/engine_fixture.h"

namespace {

// Appends raw bytes to the model's only buffer and returns an accessor on them.
int add_accessor(tinygltf::Model& m, const void* data, size_t bytes, size_t count, int component, int type,
                 int target) {
  // Buffer 0 must already exist. The padding starts each view on a 4-byte boundary, because glTF
  // wants data aligned to its component size. The blocks written here (48, 48, 32 and 12 bytes)
  // keep that alignment by themselves; a block of another size might not.
  tinygltf::Buffer& b = m.buffers[0];
  while (b.data.size() % 4) b.data.push_back(0);
  tinygltf::BufferView v;
  v.buffer = 0;
  // Taken after the padding and before the insert, so it is where the new bytes will start.
  v.byteOffset = b.data.size();
  v.byteLength = bytes;
  v.target = target;
  const auto* p = static_cast<const unsigned char*>(data);
  b.data.insert(b.data.end(), p, p + bytes);
  m.bufferViews.push_back(v);
  tinygltf::Accessor a;
  a.bufferView = static_cast<int>(m.bufferViews.size() - 1);
  a.componentType = component;
  a.type = type;
  // Counts elements, not bytes: the six 16-bit indices are 12 bytes but a count of 6.
  a.count = count;
  m.accessors.push_back(a);
  return static_cast<int>(m.accessors.size() - 1);
}

// A "sign": two flat-shaded quads (a red board above, a glowing strip below),
// one primitive and one material each, on a node moved to (1, 2, 3).
void write_sign(const std::filesystem::path& file) {
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.buffers.resize(1);
  tinygltf::Image palette;
  // The palette is only a name in the file; no such image is written, and the tests compare its
  // path alone.
  palette.uri = "palette.png";
  m.images.push_back(palette);
  tinygltf::Texture tex;
  tex.source = 0;
  m.textures.push_back(tex);
  tinygltf::Material board;
  board.name = "Board";
  board.pbrMetallicRoughness.baseColorFactor = {0.8, 0.1, 0.1, 1.0};
  // The index goes to the texture list, whose entry points on to the image. The glow material sets
  // none, which the loading test checks.
  board.pbrMetallicRoughness.baseColorTexture.index = 0;
  tinygltf::Material glow;
  glow.name = "Glow";
  glow.pbrMetallicRoughness.baseColorFactor = {0.0, 0.0, 0.0, 1.0};
  glow.emissiveFactor = {0.0, 1.0, 0.5};
  m.materials = {board, glow};

  tinygltf::Mesh mesh;
  mesh.name = "Sign";
  for (int part = 0; part < 2; ++part) {
    // The board covers y 1 to 2 and the strip y 0 to 1, so the whole mesh is 2 high.
    const float y0 = part == 0 ? 1.0f : 0.0f;
    const float pos[12] = {0, y0, 0, 1, y0, 0, 1, y0 + 1, 0, 0, y0 + 1, 0};
    const float nrm[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // All four corners share one texture coordinate, so a quad takes a single palette colour.
    const float uv[8] = {0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f};
    // Both triangles run counter-clockwise seen from +z, the glTF front side, and so agree with
    // the normal (0, 0, 1).
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    tinygltf::Primitive p;
    p.attributes["POSITION"] =
        add_accessor(m, pos, sizeof pos, 4, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    // back() is the position accessor just added, so the limits must be set before the next
    // add_accessor call. glTF requires them for positions.
    m.accessors.back().minValues = {0, y0, 0};
    m.accessors.back().maxValues = {1, y0 + 1, 0};
    p.attributes["NORMAL"] =
        add_accessor(m, nrm, sizeof nrm, 4, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    p.attributes["TEXCOORD_0"] =
        add_accessor(m, uv, sizeof uv, 4, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
    p.indices = add_accessor(m, idx, sizeof idx, 6, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR,
                             TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    p.material = part;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    mesh.primitives.push_back(p);
  }
  m.meshes.push_back(mesh);
  tinygltf::Node node;
  node.name = "SignNode";
  node.mesh = 0;
  node.translation = {1, 2, 3};
  m.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes = {0};
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  tinygltf::TinyGLTF writer;
  // The flags mean: images not embedded, buffers embedded, no pretty printing, binary output. The
  // palette therefore stays an outside reference while the geometry travels inside the .glb. A
  // failed ASSERT leaves this function only, and the calling test goes on.
  ASSERT_TRUE(writer.WriteGltfSceneToFile(&m, file.string(), false, true, false, true));
}

class ModelGltfTest : public testsupport::EngineTest {
 protected:
  // Puts a copy of the template at the origin, in view of a perspective camera at z -10, runs one
  // step and returns the counters of that step. glm::quat takes w first, so (1, 0, 0, 0) is no
  // rotation.
  engine::RenderStats draw(engine::GameObject* model_template) {
    eng().input().set_screen_size(500, 500);
    engine::GameObject* cam = engine::create_object("Camera");
    cam->transform().set_position({0, 0, -10});
    cam->add_component<engine::Camera>()->orthographic = false;
    engine::instantiate(*model_template, glm::vec3(0), glm::quat(1, 0, 0, 0));
    step();
    return engine::render_stats();
  }
};

TEST_F(ModelGltfTest, AWrittenModelLoadsBackWithItsMeshesAndMaterials) {
  const auto file = data_dir() / "sign.glb";
  write_sign(file);
  engine::GameObject* t = engine::load_model(file.string());
  ASSERT_TRUE(t);
  EXPECT_EQ(engine::load_model(file.string()), t) << "a model is read once";
  ASSERT_EQ(t->transform().child_count(), 1);
  engine::GameObject& node = t->transform().child(0)->game_object();
  EXPECT_EQ(node.name, "SignNode");
  // The file's right-handed x is mirrored into the engine's axes.
  EXPECT_EQ(node.transform().local_position(), glm::vec3(-1, 2, 3));

  auto* filter = node.get_component<engine::MeshFilter>();
  auto* renderer = node.get_component<engine::MeshRenderer>();
  ASSERT_TRUE(filter && filter->mesh() && renderer);
  const engine::Mesh& mesh = *filter->mesh();
  // The two primitives become one mesh with two sub-meshes: 2 * 4 vertices and 2 * 2 triangles.
  // The second sub-mesh starts after the six indices of the first.
  EXPECT_EQ(mesh.vertex_count(), 8);
  EXPECT_EQ(mesh.triangle_count(), 4);
  ASSERT_EQ(mesh.submesh_count(), 2);
  EXPECT_EQ(mesh.submesh(1).first_index, 6u);
  // The file's x range 0 to 1 becomes -1 to 0 when mirrored.
  EXPECT_NEAR(mesh.bounds().min.x, -1, 1e-6);
  EXPECT_NEAR(mesh.bounds().max.y, 2, 1e-6);
  EXPECT_EQ(mesh.uvs[0], glm::vec2(0.25f, 0.75f));
  // Mirrored, each face still has its outward side along its normal.
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    // Mirroring x alone would turn the cross product to -z while the normal stays (0, 0, 1). A
    // positive dot product shows that the corner order was reversed as well.
    const glm::vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                    c = mesh.positions[mesh.indices[i + 2]];
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), mesh.normals[mesh.indices[i]]), 0) << "triangle " << i / 3;
  }

  ASSERT_EQ(renderer->materials.size(), 2u);
  const engine::Material& board = *renderer->materials[0];
  const engine::Material& glow = *renderer->materials[1];
  EXPECT_EQ(board.name, "Board");
  EXPECT_EQ(board.shader, engine::kShaderLit);
  EXPECT_NEAR(board.color().r, 0.8f, 1e-6);
  EXPECT_NEAR(board.color().g, 0.1f, 1e-6);
  ASSERT_TRUE(board.get_texture("_MainTex"));
  // The file holds a bare name, which the loader resolves against the folder of the model.
  EXPECT_EQ(std::filesystem::path(board.get_texture("_MainTex")->file), data_dir() / "palette.png");
  // glTF emission has three components; the alpha of 1 is added on loading.
  EXPECT_EQ(glow.get_color("_EmissionColor"), glm::vec4(0, 1, 0.5f, 1));
  EXPECT_FALSE(glow.get_texture("_MainTex"));

  const engine::RenderStats s = draw(t);
  EXPECT_EQ(s.draw_calls, 2);
  EXPECT_EQ(s.triangles, 4);
}

TEST_F(ModelGltfTest, AMissingOrDamagedFileIsOneErrorLineAndAStandIn) {
  const auto good = data_dir() / "good.glb";
  write_sign(good);
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* name;
    std::string contents;  // empty: no file at all
  };
  const Case cases[] = {
      {"missing.glb", ""},
      {"garbage.glb", "this is not a model at all, only some words"},
      {"truncated.glb", bytes.substr(0, bytes.size() / 2)},
  };
  // Each case starts with a restarted engine and an empty log, so the error and draw counts below
  // belong to that case alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    clear_logs();
    const auto file = data_dir() / c.name;
    if (!c.contents.empty()) std::ofstream(file, std::ios::binary) << c.contents;
    engine::GameObject* t = engine::load_model(file.string());
    // The second load is there for the count below: a file that failed once must not be reported
    // again.
    engine::load_model(file.string());
    ASSERT_TRUE(t);
    EXPECT_EQ(count_logged(c.name, engine::LogLevel::Error), 1);
    EXPECT_EQ(count_logged("", engine::LogLevel::Error), 1) << "one line, nothing else";
    auto* r = t->get_component_in_children<engine::MeshRenderer>(true);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->material(), engine::stand_in_material());
    EXPECT_EQ(r->mesh(), engine::stand_in_mesh().get());
    EXPECT_EQ(draw(t).draw_calls, 1) << "the stand-in is visible";
  }
}

TEST_F(ModelGltfTest, AModelWrittenByTheEngineReadsBackTheSame) {
  engine::ModelData out;
  // A cube with separate faces has 6 * 6 = 36 indices, which the ranges below split into 24 and 12
  // without a gap.
  auto cube = engine::Mesh::cube({1, 2, 3});
  cube->name = "Block";
  // Two sub-meshes: the first four faces and the last two.
  cube->submeshes = {{0, 24}, {24, 12}};
  out.meshes = {cube};
  auto body = std::make_shared<engine::Material>();
  body->name = "Body";
  body->set_color({0.2f, 0.4f, 0.6f, 1});
  engine::TextureBinding palette;
  palette.file = (data_dir() / "palette.png").string();
  body->set_texture("_MainTex", palette);
  auto lamp = std::make_shared<engine::Material>();
  lamp->name = "Lamp";
  lamp->set_color("_EmissionColor", {1, 0.8f, 0.2f, 1});
  out.materials = {body, lamp};
  engine::ModelData::Node root;
  root.name = "Root";
  root.position = {1, 0, 2};
  // A turn about y changes direction when x is mirrored, so writer and reader must both convert it
  // for the angle to come back.
  root.rotation = engine::euler_to_quat({0, 30, 0});
  root.mesh = 0;
  // One material index per sub-mesh, in order. The child names the lamp twice, and the list must
  // come back as two entries, not one.
  root.materials = {0, 1};
  engine::ModelData::Node child;
  child.name = "Top";
  // An index into out.nodes, so root has to stay first in that list.
  child.parent = 0;
  child.position = {0, 2, 0};
  child.scale = {0.5f, 0.5f, 0.5f};
  child.mesh = 0;
  child.materials = {1, 1};
  out.nodes = {root, child};

  const auto file = data_dir() / "block.glb";
  std::string error;
  ASSERT_TRUE(engine::write_model_file(file, out, error)) << error;
  engine::ModelData in;
  ASSERT_TRUE(engine::read_model_file(file, in, error)) << error;

  ASSERT_EQ(in.nodes.size(), 2u);
  EXPECT_EQ(in.nodes[1].name, "Top");
  EXPECT_EQ(in.nodes[1].parent, 0);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(glm::length(in.nodes[i].position - out.nodes[i].position), 0, 1e-5f);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(in.nodes[i].rotation, out.nodes[i].rotation)), 1, 1e-5f);
    EXPECT_NEAR(glm::length(in.nodes[i].scale - out.nodes[i].scale), 0, 1e-5f);
  }
  // The two nodes use the mesh with different materials: two glTF meshes.
  ASSERT_EQ(in.meshes.size(), 2u);
  // The mesh is found through the node's own index, so the test does not depend on the order in
  // which meshes are stored.
  const engine::Mesh& m = *in.meshes[static_cast<size_t>(in.nodes[0].mesh)];
  ASSERT_EQ(m.positions.size(), cube->positions.size());
  EXPECT_EQ(m.submesh_count(), 2);
  EXPECT_EQ(m.submesh(1).index_count, 12u);
  // Compared index by index, so the vertex order must survive the round trip too.
  for (size_t i = 0; i < m.positions.size(); ++i) {
    EXPECT_NEAR(glm::length(m.positions[i] - cube->positions[i]), 0, 1e-6f) << i;
    EXPECT_NEAR(glm::length(m.normals[i] - cube->normals[i]), 0, 1e-6f) << i;
  }
  // The same triangles (by corner set and outward side) come back.
  ASSERT_EQ(m.indices.size(), cube->indices.size());
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    // The sign of the dot product does not depend on which corner a triangle starts with, only on
    // the direction in which its corners run.
    const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), m.normals[m.indices[i]]), 0) << "triangle " << i / 3;
  }
  EXPECT_EQ(in.nodes[0].materials, (std::vector<int>{0, 1}));
  EXPECT_EQ(in.nodes[1].materials, (std::vector<int>{1, 1}));
  ASSERT_EQ(in.materials.size(), 2u);
  EXPECT_EQ(in.materials[0]->name, "Body");
  EXPECT_NEAR(glm::length(in.materials[0]->color() - glm::vec4(0.2f, 0.4f, 0.6f, 1)), 0, 1e-6f);
  ASSERT_TRUE(in.materials[0]->get_texture("_MainTex"));
  EXPECT_EQ(std::filesystem::path(in.materials[0]->get_texture("_MainTex")->file), data_dir() / "palette.png");
  EXPECT_NEAR(glm::length(in.materials[1]->get_color("_EmissionColor") - glm::vec4(1, 0.8f, 0.2f, 1)), 0, 1e-6f);
}

}  // namespace
