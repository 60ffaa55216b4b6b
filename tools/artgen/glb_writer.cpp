/*
 * Turns the loose triangles of a MeshBuilder into an indexed binary glTF file. write_glb merges
 * equal corners, reorders triangles and vertices for the GPU, splits the vertices into one array
 * per attribute and stores these in a single buffer. The parts of a glTF model refer to each other
 * by list index (accessor to view, primitive to accessor, node to mesh), so each part is added
 * before the one that names it. The helpers in glb work on the model passed to them and hold no
 * state of their own.
 */
#include "tools/artgen/glb_writer.h"

#include <meshoptimizer.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace artgen {

// Position and normal take three floats each and the two UV sets two each, ten in all. Padding
// would carry undefined bytes, and equal corners could then fail to merge.
static_assert(sizeof(Vertex) == 10 * sizeof(float), "vertices are compared byte by byte");

namespace glb {

// Appends raw data to the buffer as one buffer view and returns its index.
int add_view(tinygltf::Model& model, const void* data, size_t bytes, int target) {
  // buffers[0] must already exist. Padding to a multiple of four keeps float data aligned after a
  // view of 16-bit indices: after 6 bytes of indices the next view starts at 8.
  auto& buffer = model.buffers[0].data;
  while (buffer.size() % 4 != 0) buffer.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  // Read after the padding and before the insert, so it is the exact start of this view's data;
  // byteLength leaves the padding out.
  view.byteOffset = buffer.size();
  view.byteLength = bytes;
  view.target = target;
  const auto* p = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), p, p + bytes);
  model.bufferViews.push_back(view);
  return static_cast<int>(model.bufferViews.size()) - 1;
}

// Each accessor starts at the beginning of its view and reads it tightly packed. The count is in
// elements, so ten VEC3 positions count as 10, not as 30 floats.
int add_accessor(tinygltf::Model& model, int view, int component, int type, size_t count) {
  tinygltf::Accessor a;
  a.bufferView = view;
  a.componentType = component;
  a.type = type;
  a.count = count;
  model.accessors.push_back(a);
  return static_cast<int>(model.accessors.size()) - 1;
}

// The texture indices below are fixed at 0, so the palette has to be the model's first image,
// sampler and texture. An image added earlier by other code would make this block skip the
// palette.
void add_palette_material(tinygltf::Model& model, const std::string& name) {
  if (model.images.empty()) {
    tinygltf::Image image;
    image.uri = kPaletteFile;
    image.mimeType = "image/png";
    image.name = "palette";
    model.images.push_back(image);
    tinygltf::Sampler sampler;
    // Every face samples the middle of one swatch; nearest keeps it exact.
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
    model.samplers.push_back(sampler);
    tinygltf::Texture texture;
    texture.source = 0;
    texture.sampler = 0;
    model.textures.push_back(texture);
  }
  tinygltf::Material material;
  material.name = name;
  material.pbrMetallicRoughness.baseColorTexture.index = 0;
  material.pbrMetallicRoughness.baseColorTexture.texCoord = 0;
  // glTF takes a missing metallic factor as 1, which would shade the palette colours as metal.
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  material.pbrMetallicRoughness.roughnessFactor = 1.0;
  // The second UV set points lit faces at their glow and all others at black.
  material.emissiveTexture.index = 0;
  material.emissiveTexture.texCoord = 1;
  // The factor multiplies the emission texture and is black by default, so without this line
  // nothing would glow.
  material.emissiveFactor = {1.0, 1.0, 1.0};
  model.materials.push_back(material);
}

// The palette image is a file beside the model; nothing is embedded.
bool keep_image_uri(const std::string*, const std::string*, const tinygltf::Image*, bool, std::string*, void*) {
  return false;
}

bool write_file(tinygltf::Model& model, const std::filesystem::path& path, std::string& error) {
  tinygltf::TinyGLTF writer;
  writer.SetImageWriter(keep_image_uri, nullptr);
  // The flags are, in order: embed images, embed buffers, pretty-print, write binary. The geometry
  // therefore travels inside the .glb while the palette stays a reference.
  if (!writer.WriteGltfSceneToFile(&model, path.string(), false, true, false, true)) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace glb

using glb::add_accessor;
using glb::add_view;

bool write_glb(const std::filesystem::path& path, const std::string& name, const MeshBuilder& mesh, WrittenModel& out,
               std::string& error) {
  const std::vector<Vertex>& soup = mesh.vertices();
  if (soup.empty()) {
    error = name + ": the model has no faces";
    return false;
  }
  // Corners of one flat face that coincide (a quad's shared diagonal) become
  // one vertex; corners of different faces never do, their normals differ.
  const size_t index_count = soup.size();
  std::vector<unsigned int> remap(index_count);
  // Without an index buffer, corner i simply counts as index i. The six corners of a flat quad map
  // to four vertices, while the index count stays at six.
  const size_t vertex_count =
      meshopt_generateVertexRemap(remap.data(), nullptr, index_count, soup.data(), index_count, sizeof(Vertex));
  std::vector<unsigned int> indices(index_count);
  meshopt_remapIndexBuffer(indices.data(), nullptr, index_count, remap.data());
  std::vector<Vertex> vertices(vertex_count);
  meshopt_remapVertexBuffer(vertices.data(), soup.data(), index_count, sizeof(Vertex), remap.data());
  // Triangles are ordered first and vertices second, because the fetch step numbers vertices by
  // their first use in the final triangle order. Every merged vertex is used by some corner, so
  // vertex_count still holds afterwards.
  meshopt_optimizeVertexCache(indices.data(), indices.data(), index_count, vertex_count);
  meshopt_optimizeVertexFetch(vertices.data(), indices.data(), index_count, vertices.data(), vertex_count,
                              sizeof(Vertex));
  // Must come before the indices are narrowed to uint16_t. At 65535 vertices the highest index is
  // 65534, which leaves out 65535, the value glTF reserves.
  if (vertex_count > std::numeric_limits<uint16_t>::max()) {
    error = name + ": too many vertices for 16-bit indices";
    return false;
  }

  std::vector<float> positions, normals, uv0, uv1;
  // Opposite extremes let the first vertex set both bounds; the soup is known not to be empty
  // here.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const Vertex& v : vertices) {
    positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
    normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
    uv0.insert(uv0.end(), {v.uv.x, v.uv.y});
    uv1.insert(uv1.end(), {v.emission_uv.x, v.emission_uv.y});
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  std::vector<uint16_t> short_indices(indices.begin(), indices.end());

  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "inkride artgen";
  model.buffers.emplace_back();
  // For one quad the views start at bytes 0, 48, 96 and 128, and the indices at 160.
  const int pos_view =
      add_view(model, positions.data(), positions.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
  const int nrm_view = add_view(model, normals.data(), normals.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
  const int uv0_view = add_view(model, uv0.data(), uv0.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
  const int uv1_view = add_view(model, uv1.data(), uv1.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
  const int idx_view = add_view(model, short_indices.data(), short_indices.size() * sizeof(uint16_t),
                                TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);

  const int pos = add_accessor(model, pos_view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertex_count);
  // glTF requires the bounds on the position accessor; the other attributes may go without.
  model.accessors[static_cast<size_t>(pos)].minValues = {lo.x, lo.y, lo.z};
  model.accessors[static_cast<size_t>(pos)].maxValues = {hi.x, hi.y, hi.z};
  const int nrm = add_accessor(model, nrm_view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertex_count);
  const int tc0 = add_accessor(model, uv0_view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, vertex_count);
  const int tc1 = add_accessor(model, uv1_view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, vertex_count);
  const int idx =
      add_accessor(model, idx_view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, index_count);

  glb::add_palette_material(model, "palette");

  tinygltf::Primitive primitive;
  primitive.attributes["POSITION"] = pos;
  primitive.attributes["NORMAL"] = nrm;
  primitive.attributes["TEXCOORD_0"] = tc0;
  primitive.attributes["TEXCOORD_1"] = tc1;
  primitive.indices = idx;
  primitive.material = 0;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh gmesh;
  gmesh.name = name;
  gmesh.primitives.push_back(primitive);
  model.meshes.push_back(gmesh);
  tinygltf::Node node;
  node.name = name;
  node.mesh = 0;
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.name = name;
  scene.nodes.push_back(0);
  model.scenes.push_back(scene);
  model.defaultScene = 0;

  if (!glb::write_file(model, path, error)) return false;
  // The result is filled in only after the file has been written, so on failure the caller's
  // values stay as they were.
  out.triangles = index_count / 3;
  out.vertices = vertex_count;
  out.min = lo;
  out.max = hi;
  return true;
}

}  // namespace artgen
