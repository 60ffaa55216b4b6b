/*
 * Writes a part model as one binary glTF file. Rigid nodes come first, each with its own mesh,
 * followed by the skinned body, its joints, the skin and the clips. Face soups are packed,
 * deduplicated and indexed before they become primitives, and bounds and counts are gathered along
 * the way for the caller. Node indices are computed from the order in which nodes are pushed, so
 * that order has to stay in step with the children, skin and animation channels that refer to it.
 */
#include "tools/artgen/part_writer.h"

#include <meshoptimizer.h>
#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

namespace artgen {

namespace {

// A vertex as written: the builder's and, for skinned meshes, its joint.
struct PackedVertex {
  Vertex v;
  float joint;  // compared byte by byte with the rest, so stored as a float
};
// Vertices are merged by comparing raw bytes, so padding would make equal ones look different. The
// sum is 3 + 3 + 2 + 2 for the vertex plus 1 for the joint.
static_assert(sizeof(PackedVertex) == 11 * sizeof(float));

// One primitive from a face soup; returns false when the soup is empty or too big.
bool add_primitive(tinygltf::Model& model, const std::vector<PackedVertex>& soup, int material, bool skinned,
                   tinygltf::Primitive& out, glm::vec3& lo, glm::vec3& hi, size_t& vertex_total,
                   std::string& error) {
  // Leaves `error` untouched, so the caller can tell an empty soup from one that is too big and
  // word the message itself.
  if (soup.empty()) return false;
  const size_t index_count = soup.size();
  std::vector<unsigned int> remap(index_count);
  // Without an index buffer the soup is read as consecutive corners. The six corners of a flat
  // quad shrink to four vertices, while corners of faces with different normals stay separate.
  const size_t vertex_count = meshopt_generateVertexRemap(remap.data(), nullptr, index_count, soup.data(),
                                                          index_count, sizeof(PackedVertex));
  std::vector<unsigned int> indices(index_count);
  meshopt_remapIndexBuffer(indices.data(), nullptr, index_count, remap.data());
  std::vector<PackedVertex> vertices(vertex_count);
  meshopt_remapVertexBuffer(vertices.data(), soup.data(), index_count, sizeof(PackedVertex), remap.data());
  // Triangles are reordered for the vertex cache first, because the fetch step then lays out the
  // vertices in the order those triangles use them and rewrites the indices to match.
  meshopt_optimizeVertexCache(indices.data(), indices.data(), index_count, vertex_count);
  meshopt_optimizeVertexFetch(vertices.data(), indices.data(), index_count, vertices.data(), vertex_count,
                              sizeof(PackedVertex));
  // At most 65535 vertices pass, so the highest index is 65534 and 65535, the primitive restart
  // value that glTF forbids as an index, never appears. The check comes before anything is added
  // to the model.
  if (vertex_count > std::numeric_limits<uint16_t>::max()) {
    error = "too many vertices for 16-bit indices";
    return false;
  }
  std::vector<float> positions, normals, uv0, uv1, weights;
  std::vector<uint8_t> joints;
  glm::vec3 plo(std::numeric_limits<float>::max()), phi(std::numeric_limits<float>::lowest());
  for (const PackedVertex& p : vertices) {
    const Vertex& v = p.v;
    positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
    normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
    uv0.insert(uv0.end(), {v.uv.x, v.uv.y});
    uv1.insert(uv1.end(), {v.emission_uv.x, v.emission_uv.y});
    // Each vertex follows a single joint with full weight; the other three influences glTF expects
    // are zero. The byte limits joint numbers to 255.
    joints.insert(joints.end(), {static_cast<uint8_t>(p.joint), 0, 0, 0});
    weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
    plo = glm::min(plo, v.position);
    phi = glm::max(phi, v.position);
  }
  // Widens the caller's bounds instead of resetting them, so several primitives can share one
  // pair. The caller must start them inverted, at the largest and lowest float.
  lo = glm::min(lo, plo);
  hi = glm::max(hi, phi);
  vertex_total += vertex_count;
  std::vector<uint16_t> short_indices(indices.begin(), indices.end());
  using glb::add_accessor;
  using glb::add_view;
  const auto floats = [&](const std::vector<float>& data, int type) {
    const int view = add_view(model, data.data(), data.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
    return add_accessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, type, vertex_count);
  };
  const int pos = floats(positions, TINYGLTF_TYPE_VEC3);
  // glTF requires min and max on positions, and they must describe this primitive alone, hence plo
  // and phi and not the accumulated bounds.
  model.accessors[static_cast<size_t>(pos)].minValues = {plo.x, plo.y, plo.z};
  model.accessors[static_cast<size_t>(pos)].maxValues = {phi.x, phi.y, phi.z};
  out.attributes["POSITION"] = pos;
  out.attributes["NORMAL"] = floats(normals, TINYGLTF_TYPE_VEC3);
  out.attributes["TEXCOORD_0"] = floats(uv0, TINYGLTF_TYPE_VEC2);
  out.attributes["TEXCOORD_1"] = floats(uv1, TINYGLTF_TYPE_VEC2);
  if (skinned) {
    const int jview = add_view(model, joints.data(), joints.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
    out.attributes["JOINTS_0"] =
        add_accessor(model, jview, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, vertex_count);
    out.attributes["WEIGHTS_0"] = floats(weights, TINYGLTF_TYPE_VEC4);
  }
  const int iview = add_view(model, short_indices.data(), short_indices.size() * sizeof(uint16_t),
                             TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
  out.indices =
      add_accessor(model, iview, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, index_count);
  out.material = material;
  out.mode = TINYGLTF_MODE_TRIANGLES;
  return true;
}

// Gives every vertex of the mesh the same joint. Both calls below leave `m` at identity, so faces
// stay in the node's frame or in the bind pose.
std::vector<PackedVertex> packed(const MeshBuilder& mesh, int joint, const glm::mat4& m = glm::mat4(1.0f)) {
  MeshBuilder moved;
  moved.append(mesh, m);
  std::vector<PackedVertex> out;
  for (const Vertex& v : moved.vertices()) out.push_back({v, static_cast<float>(joint)});
  return out;
}

// `count` is in elements, not floats: two 4x4 matrices are 2 * 16 * 4 = 128 bytes. The target is 0
// because animation and skin data is neither a vertex nor an index buffer.
int add_floats(tinygltf::Model& model, const float* data, size_t count, int type, size_t floats_each) {
  const int view = glb::add_view(model, data, count * floats_each * sizeof(float), 0);
  return glb::add_accessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, type, count);
}

}  // namespace

// On failure it returns false with a message in `error` and leaves `out` unchanged. `error` should
// be empty on entry, since older text would be reported in place of the no-faces messages.
bool write_part_glb(const std::filesystem::path& path, const std::string& name, const PartModel& pm,
                    WrittenModel& out, std::string& error) {
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "inkride artgen";
  model.buffers.emplace_back();
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  size_t vertices = 0, triangles = 0;
  tinygltf::Scene scene;
  scene.name = name;

  // Rigid parts: one palette material, one mesh per part with faces. Bounds
  // are taken at rest in the model's frame.
  if (!pm.nodes.empty()) glb::add_palette_material(model, "palette");
  std::vector<glm::mat4> world(pm.nodes.size());
  for (size_t i = 0; i < pm.nodes.size(); ++i) {
    const PartNode& n = pm.nodes[i];
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), n.translation) * glm::mat4_cast(n.rotation);
    world[i] = n.parent >= 0 ? world[static_cast<size_t>(n.parent)] * local : local;
    tinygltf::Node node;
    node.name = n.name;
    node.translation = {n.translation.x, n.translation.y, n.translation.z};
    // glTF stores quaternions as x, y, z, w, whereas glm's constructor takes w first.
    node.rotation = {n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w};
    // A node without faces is still written, because children may hang from it and later indices
    // count it.
    if (n.mesh.triangle_count() > 0) {
      tinygltf::Primitive prim;
      // These bounds are in the part's own frame, so they are kept apart from lo and hi until the
      // corners have been transformed.
      glm::vec3 plo(std::numeric_limits<float>::max()), phi(std::numeric_limits<float>::lowest());
      size_t unused = 0;
      if (!add_primitive(model, packed(n.mesh, 0), 0, false, prim, plo, phi, unused, error)) {
        error = name + ": " + (error.empty() ? "a part has no faces" : error);
        return false;
      }
      vertices += unused;
      triangles += n.mesh.triangle_count();
      // The model's bounds at rest: the part's box carried into the model's frame.
      for (int c = 0; c < 8; ++c) {
        // The bits of c choose the corner: c = 5 (binary 101) takes phi.x, plo.y and phi.z. For a
        // rotated part the resulting box can be larger than the faces need.
        const glm::vec3 corner{c & 1 ? phi.x : plo.x, c & 2 ? phi.y : plo.y, c & 4 ? phi.z : plo.z};
        const glm::vec3 p = glm::vec3(world[i] * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      tinygltf::Mesh mesh;
      mesh.name = n.name;
      mesh.primitives.push_back(prim);
      model.meshes.push_back(mesh);
      node.mesh = static_cast<int>(model.meshes.size()) - 1;
    }
    model.nodes.push_back(node);
  }
  // Nodes were pushed one for one into an empty list, so a part's index is also its glTF node
  // index.
  for (size_t i = 0; i < pm.nodes.size(); ++i) {
    const int parent = pm.nodes[i].parent;
    if (parent >= 0) model.nodes[static_cast<size_t>(parent)].children.push_back(static_cast<int>(i));
    else scene.nodes.push_back(static_cast<int>(i));
  }

  if (pm.skinned()) {
    // The body node first, then the joints in their order (parents first).
    const int body_node = static_cast<int>(model.nodes.size());
    // Joint j becomes node first_joint + j, which holds only while nothing is pushed between the
    // body and the last joint. Without rigid nodes the body is 0 and joint 3 is node 4.
    const int first_joint = body_node + 1;
    // Slots are numbered after the rigid parts' material, if there is one: with a base of 1, slot
    // 2 uses material 3.
    const size_t material_base = model.materials.size();
    for (const std::string& slot : pm.materials) glb::add_palette_material(model, slot);
    tinygltf::Mesh mesh;
    mesh.name = name;
    for (size_t slot = 0; slot < pm.materials.size(); ++slot) {
      std::vector<PackedVertex> soup;
      for (const SkinnedPart& part : pm.parts) {
        if (part.material != static_cast<int>(slot)) continue;
        const auto faces = packed(part.mesh, part.joint);
        soup.insert(soup.end(), faces.begin(), faces.end());
        triangles += part.mesh.triangle_count();
      }
      tinygltf::Primitive prim;
      // Skinned faces are already in the model's frame, so the shared bounds and vertex total are
      // passed directly. A slot that no part uses fails the whole write.
      if (!add_primitive(model, soup, static_cast<int>(material_base + slot), true, prim, lo, hi, vertices, error)) {
        error = name + ": material slot " + pm.materials[slot] + " " + (error.empty() ? "has no faces" : error);
        return false;
      }
      mesh.primitives.push_back(prim);
    }
    model.meshes.push_back(mesh);
    tinygltf::Node body;
    body.name = "Body";
    body.mesh = static_cast<int>(model.meshes.size()) - 1;
    body.skin = 0;
    model.nodes.push_back(body);
    scene.nodes.push_back(body_node);

    const std::vector<glm::mat4> bind = pm.joint_matrices(-1, 0);
    std::vector<float> inverse_bind;
    tinygltf::Skin skin;
    skin.name = name;
    for (size_t j = 0; j < pm.joints.size(); ++j) {
      const Joint& joint = pm.joints[j];
      tinygltf::Node node;
      node.name = joint.name;
      node.translation = {joint.translation.x, joint.translation.y, joint.translation.z};
      model.nodes.push_back(node);
      skin.joints.push_back(first_joint + static_cast<int>(j));
      // Takes a vertex from the bind pose into the joint's frame. Both glm and glTF store matrices
      // by column, so the 16 floats are copied as they are.
      const glm::mat4 inv = glm::inverse(bind[j]);
      inverse_bind.insert(inverse_bind.end(), glm::value_ptr(inv), glm::value_ptr(inv) + 16);
    }
    for (size_t j = 0; j < pm.joints.size(); ++j) {
      const int parent = pm.joints[j].parent;
      if (parent >= 0)
        model.nodes[static_cast<size_t>(first_joint + parent)].children.push_back(first_joint + static_cast<int>(j));
      else
        scene.nodes.push_back(first_joint + static_cast<int>(j));
    }
    skin.skeleton = first_joint;
    skin.inverseBindMatrices = add_floats(model, inverse_bind.data(), pm.joints.size(), TINYGLTF_TYPE_MAT4, 16);
    model.skins.push_back(skin);

    for (const Clip& clip : pm.clips) {
      tinygltf::Animation anim;
      anim.name = clip.name;
      for (const ClipTrack& track : clip.tracks) {
        // Rotation and translation samplers share this one time accessor. A track needs at least
        // one key, as front() and back() are read next.
        const int input = add_floats(model, track.times.data(), track.times.size(), TINYGLTF_TYPE_SCALAR, 1);
        // glTF requires the range of animation input times; because the times rise, the first and
        // last keys are the range.
        model.accessors[static_cast<size_t>(input)].minValues = {track.times.front()};
        model.accessors[static_cast<size_t>(input)].maxValues = {track.times.back()};
        auto channel = [&](const char* path_name, int output) {
          tinygltf::AnimationSampler sampler;
          sampler.input = input;
          sampler.output = output;
          sampler.interpolation = "LINEAR";
          anim.samplers.push_back(sampler);
          tinygltf::AnimationChannel ch;
          ch.sampler = static_cast<int>(anim.samplers.size()) - 1;
          ch.target_node = first_joint + track.joint;
          ch.target_path = path_name;
          anim.channels.push_back(ch);
        };
        if (!track.rotations.empty()) {
          std::vector<float> xyzw;
          for (const glm::quat& q : track.rotations) xyzw.insert(xyzw.end(), {q.x, q.y, q.z, q.w});
          channel("rotation", add_floats(model, xyzw.data(), track.rotations.size(), TINYGLTF_TYPE_VEC4, 4));
        }
        if (!track.translations.empty()) {
          // The vectors lie back to back as three floats each, so a pointer to the first one
          // reaches them all.
          channel("translation", add_floats(model, glm::value_ptr(track.translations.front()),
                                            track.translations.size(), TINYGLTF_TYPE_VEC3, 3));
        }
      }
      model.animations.push_back(anim);
    }
  }
  if (triangles == 0) {
    error = name + ": the model has no faces";
    return false;
  }
  model.scenes.push_back(scene);
  model.defaultScene = 0;
  if (!glb::write_file(model, path, error)) return false;
  // Filled in only once the file has been written, so the figures describe a finished model.
  out.triangles = triangles;
  out.vertices = vertices;
  out.min = lo;
  out.max = hi;
  return true;
}

}  // namespace artgen
