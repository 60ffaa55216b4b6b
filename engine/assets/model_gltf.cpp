#include "engine/assets/model_gltf.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <meshoptimizer.h>
#include <tiny_gltf.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render3d/animator.h"
#include "engine/render3d/render3d_renderer.h"
#include "engine/render3d/render3d_skinned_mesh.h"

namespace engine {

namespace {

// The art has one palette image beside the models; the renderer reads it by
// path, so images are not decoded here.
bool keep_image_uri(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                    void*) {
  // True tells tinygltf the image was accepted, so loading goes on with only its uri filled in. An
  // image embedded in the file has no uri, and convert_material then binds no texture for it.
  return true;
}

// The file's axes are right-handed; the engine's (+x right, +y up, +z
// forward) are not. Mirroring x keeps +y up and the front on +z.
glm::vec3 mirror(const glm::vec3& v) { return {-v.x, v.y, v.z}; }
// A mirror in x keeps the x part of a rotation axis and turns the other two over. A quarter turn
// about +y therefore becomes a quarter turn about -y, while a turn about x stays as it was. The
// glm constructor takes w first.
glm::quat mirror(const glm::quat& q) { return {q.w, q.x, -q.y, -q.z}; }
// A matrix seen through the mirror on both sides.
glm::mat4 mirror(const glm::mat4& m) {
  // The scale by -1 is its own inverse: the right-hand s takes a point back to the file's axes, m
  // acts there, and the left-hand s returns the result. A translation of (5, 0, 0) comes out as
  // (-5, 0, 0).
  const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
  return s * m * s;
}

// Reads `count` elements of `comps` floats from an accessor; false when it is
// not a float accessor of that shape.
bool read_floats(const tinygltf::Model& m, int accessor, int comps, std::vector<float>& out, std::string& error) {
  // This exit leaves error untouched, unlike the ones below. The callers rely on that: they put in
  // a message of their own when a failed read left error empty.
  if (accessor < 0 || accessor >= static_cast<int>(m.accessors.size())) return false;
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessor)];
  const int want_type = comps == 1    ? TINYGLTF_TYPE_SCALAR
                        : comps == 2  ? TINYGLTF_TYPE_VEC2
                        : comps == 3  ? TINYGLTF_TYPE_VEC3
                        : comps == 4  ? TINYGLTF_TYPE_VEC4
                                      : TINYGLTF_TYPE_MAT4;
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.type != want_type) {
    error = "an attribute is not stored as floats";
    return false;
  }
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
    error = "an accessor has no buffer view";
    return false;
  }
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) {
    error = "a buffer view names no buffer";
    return false;
  }
  const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
  const size_t elem = sizeof(float) * static_cast<size_t>(comps);
  // A stride of zero means the elements are packed tightly, so the step is one element. Any other
  // value is the distance between starts in an interleaved buffer.
  const size_t stride = v.byteStride ? v.byteStride : elem;
  const size_t start = v.byteOffset + a.byteOffset;
  // The last element needs only its own bytes, not a whole stride. Three vec3 with stride 32 reach
  // to 2 * 32 + 12 = 76 bytes, not 96. The test for a count above zero comes first because count -
  // 1 would wrap around for an empty accessor.
  if (a.count > 0 && start + stride * (a.count - 1) + elem > b.data.size()) {
    error = "an accessor reaches past its buffer";
    return false;
  }
  out.resize(a.count * static_cast<size_t>(comps));
  // Copied as bytes, since an offset into the buffer need not be aligned for a float. The result
  // is packed whatever the stride was, so callers index it as i * comps.
  for (size_t i = 0; i < a.count; ++i) std::memcpy(&out[i * comps], b.data.data() + start + stride * i, elem);
  return true;
}

// Four integers or four weights per vertex (JOINTS_0 / WEIGHTS_0), stored as
// unsigned bytes, shorts or (weights) floats; normalised integers become 0..1.
bool read_vec4s(const tinygltf::Model& m, int accessor, bool weights, std::vector<glm::vec4>& out,
                std::string& error) {
  if (accessor < 0 || accessor >= static_cast<int>(m.accessors.size())) return false;
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessor)];
  if (a.type != TINYGLTF_TYPE_VEC4 || a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
    error = "joints or weights are not four per vertex";
    return false;
  }
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) {
    error = "a buffer view names no buffer";
    return false;
  }
  size_t size = 0;
  switch (a.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
    // Floats are accepted for weights only. A joint number stored as float keeps size at zero and
    // is refused just below, together with the unlisted types.
    case TINYGLTF_COMPONENT_TYPE_FLOAT: size = weights ? 4 : 0; break;
    default: break;
  }
  if (size == 0) {
    error = "joints or weights have an unknown type";
    return false;
  }
  const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
  const size_t elem = size * 4;
  const size_t stride = v.byteStride ? v.byteStride : elem;
  const size_t start = v.byteOffset + a.byteOffset;
  if (a.count > 0 && start + stride * (a.count - 1) + elem > b.data.size()) {
    error = "joints or weights reach past their buffer";
    return false;
  }
  out.resize(a.count);
  // Joint numbers pass through unscaled, because they are indices. Integer weights are divided by
  // the largest value of their type, so a byte of 255 gives 1 and a byte of 51 gives 0.2; float
  // weights are taken as they are.
  const float scale = !weights ? 1.0f : size == 1 ? 1.0f / 255.0f : size == 2 ? 1.0f / 65535.0f : 1.0f;
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = b.data.data() + start + stride * i;
    for (int c = 0; c < 4; ++c) {
      float value = 0;
      if (size == 1) value = p[c];
      else if (size == 2) { uint16_t s; std::memcpy(&s, p + 2 * c, 2); value = s; }
      else std::memcpy(&value, p + 4 * c, 4);
      out[i][c] = size == 4 ? value : value * scale;
    }
  }
  return true;
}

// Widens byte, short or int indices to 32 bits. The accessor number must already be in range: this
// function uses it at once, and read_model_file tests it before calling. Whether the values fit
// the vertex count is also left to the caller, which knows that count.
bool read_indices(const tinygltf::Model& m, int accessor, std::vector<uint32_t>& out, std::string& error) {
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(accessor)];
  if (a.type != TINYGLTF_TYPE_SCALAR || a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
    error = "the indices are not a scalar accessor";
    return false;
  }
  const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) {
    error = "a buffer view names no buffer";
    return false;
  }
  const tinygltf::Buffer& b = m.buffers[static_cast<size_t>(v.buffer)];
  size_t size = 0;
  switch (a.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
    default: error = "the indices have an unknown type"; return false;
  }
  const size_t stride = v.byteStride ? v.byteStride : size;
  const size_t start = v.byteOffset + a.byteOffset;
  // The same reach test as for vertex data: only the last index's own bytes count after the final
  // stride. Four packed shorts at offset 10 need 10 + 2 * 3 + 2 = 18 bytes.
  if (a.count > 0 && start + stride * (a.count - 1) + size > b.data.size()) {
    error = "the indices reach past their buffer";
    return false;
  }
  out.resize(a.count);
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = b.data.data() + start + stride * i;
    uint32_t value = 0;
    if (size == 1) value = p[0];
    else if (size == 2) { uint16_t s; std::memcpy(&s, p, 2); value = s; }
    else std::memcpy(&value, p, 4);
    out[i] = value;
  }
  return true;
}

// Maps a glTF material to a shader and its named properties. Only the BLEND mode picks the
// transparent shader; the other modes become lit. Textures are bound by file path alone, so a
// missing picture is not noticed here.
std::shared_ptr<Material> convert_material(const tinygltf::Model& m, const tinygltf::Material& src,
                                           const std::filesystem::path& dir) {
  const bool blend = src.alphaMode == "BLEND";
  auto mat = std::make_shared<Material>(std::string(blend ? kShaderTransparent : kShaderLit));
  mat->name = src.name;
  const auto& f = src.pbrMetallicRoughness.baseColorFactor;
  if (f.size() == 4)
    mat->set_color("_Color", glm::vec4(static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                                       static_cast<float>(f[3])));
  const auto& e = src.emissiveFactor;
  if (e.size() == 3)
    mat->set_color("_EmissionColor",
                   glm::vec4(static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]), 1.0f));
  // Follows texture to image to uri, and gives an empty string when a link is absent, which leaves
  // the map unbound. The path is taken from the model's folder and tidied: art/cars with
  // ../palette.png becomes art/palette.png, so models in different folders name the same file
  // alike.
  const auto texture_file = [&](int tex) -> std::string {
    if (tex < 0 || tex >= static_cast<int>(m.textures.size())) return {};
    const int img = m.textures[static_cast<size_t>(tex)].source;
    if (img < 0 || img >= static_cast<int>(m.images.size()) || m.images[static_cast<size_t>(img)].uri.empty())
      return {};
    return (dir / m.images[static_cast<size_t>(img)].uri).lexically_normal().string();
  };
  if (std::string file = texture_file(src.pbrMetallicRoughness.baseColorTexture.index); !file.empty()) {
    TextureBinding b;
    b.file = std::move(file);
    mat->set_texture("_MainTex", std::move(b));
  }
  if (std::string file = texture_file(src.emissiveTexture.index); !file.empty()) {
    TextureBinding b;
    b.file = std::move(file);
    mat->set_texture("_EmissionMap", std::move(b));
    // The emission map may use the second uv set, and this number tells the shader which one.
    // write_model_file turns it back into a texCoord.
    mat->set_float("_EmissionUV", src.emissiveTexture.texCoord == 1 ? 1.0f : 0.0f);
  }
  return mat;
}

struct ModelCache {
  std::map<std::string, Ref<GameObject>, std::less<>> templates;
  std::shared_ptr<Mesh> stand_in_mesh;
  std::shared_ptr<Material> stand_in_material;
};

ModelCache& cache() { return Engine::current().store().get<ModelCache>(); }

// Every animation as a clip: its channels keyed by their node's name.
bool read_animations(const tinygltf::Model& m, ModelData& out, std::string& error) {
  if (m.animations.empty()) return true;
  out.clips = std::make_shared<AnimationClipSet>();
  for (const tinygltf::Animation& src : m.animations) {
    auto clip = std::make_shared<AnimationClip>();
    // An unnamed clip is numbered by its place in the set, counting named ones too: an unnamed
    // clip after two others becomes Clip2.
    clip->name = src.name.empty() ? "Clip" + std::to_string(out.clips->clips.size()) : src.name;
    for (const tinygltf::AnimationChannel& ch : src.channels) {
      // The target is checked against out.nodes rather than the file's list, so the nodes must
      // have been converted before the animations are read.
      if (ch.target_node < 0 || ch.target_node >= static_cast<int>(out.nodes.size()) || ch.sampler < 0 ||
          ch.sampler >= static_cast<int>(src.samplers.size())) {
        error = "an animation channel names no node or sampler";
        return false;
      }
      const tinygltf::AnimationSampler& smp = src.samplers[static_cast<size_t>(ch.sampler)];
      const int comps = ch.target_path == "rotation" ? 4 : (ch.target_path == "weights" ? 0 : 3);
      if (comps == 0) continue;  // morph weights: the art has none
      std::vector<float> times, values;
      if (!read_floats(m, smp.input, 1, times, error) || !read_floats(m, smp.output, comps, values, error)) {
        if (error.empty()) error = "an animation's keys cannot be read";
        return false;
      }
      // Cubic splines store an in-tangent, the value and an out-tangent per
      // key: the values are kept and blended linearly.
      const bool cubic = smp.interpolation == "CUBICSPLINE";
      // A cubic translation key holds 3 * 3 = 9 floats and a cubic rotation key 12, against 3 and
      // 4 for the other kinds. The size test below then proves that the pointer arithmetic in the
      // key loop stays inside values.
      const size_t per_key = static_cast<size_t>(comps) * (cubic ? 3 : 1);
      if (values.size() != times.size() * per_key) {
        error = "an animation has not one value per key";
        return false;
      }
      const CurveKind kind = smp.interpolation == "STEP" ? CurveKind::Stepped : CurveKind::Linear;
      const std::string& target = out.nodes[static_cast<size_t>(ch.target_node)].name;
      // The file has separate channels for translation, rotation and scale, while a clip keeps the
      // three curves of one target together. An existing entry with the same name is therefore
      // reused. The pointer is good only until the next push_back on the list, so it is looked up
      // again for each file channel.
      AnimationChannel* channel = nullptr;
      for (AnimationChannel& c : clip->channels)
        if (c.target == target) channel = &c;
      if (!channel) {
        clip->channels.push_back({});
        channel = &clip->channels.back();
        channel->target = target;
      }
      for (size_t k = 0; k < times.size(); ++k) {
        // Two keys may share a time, but a later key may not lie before an earlier one.
        if (k > 0 && times[k] < times[k - 1]) {
          error = "an animation's key times go backwards";
          return false;
        }
        // For cubic keys the in-tangent is stepped over to reach the value. With rotations, key 2
        // starts at 2 * 12 = 24 and its value at 28.
        const float* v = values.data() + k * per_key + (cubic ? static_cast<size_t>(comps) : 0);
        if (comps == 4) {
          // glTF stores x, y, z, w and glm::quat takes w first, hence the index order. Normalising
          // removes the rounding left by the stored floats.
          channel->rotation.keys.push_back({times[k], glm::normalize(mirror(glm::quat(v[3], v[0], v[1], v[2]))), kind});
        } else if (ch.target_path == "translation") {
          channel->translation.keys.push_back({times[k], mirror(glm::vec3(v[0], v[1], v[2])), kind});
        } else {
          // Scale is not mirrored. Turning x over on both sides of a scale along the axes cancels
          // out, so the factors stay the same.
          channel->scale.keys.push_back({times[k], glm::vec3(v[0], v[1], v[2]), kind});
        }
      }
    }
    clip->recalculate_duration();
    out.clips->clips.push_back(std::move(clip));
  }
  return true;
}

}  // namespace

// Fills out from a file, or returns false with a reason in error. The old content of out is
// dropped at the start, and after a failure it may hold the parts read so far, so callers should
// use it only on success.
bool read_model_file(const std::filesystem::path& file, ModelData& out, std::string& error) {
  out = {};
  std::error_code ec;
  // The overload with an error code reports a bad path as false instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no such file";
    return false;
  }
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(keep_image_uri, nullptr);
  tinygltf::Model m;
  std::string err, warn;
  // Anything not ending in exactly .gltf is read as the binary form. write_model_file chooses by
  // the same rule, so a file it wrote is read back the same way.
  const bool binary = file.extension() != ".gltf";
  const bool ok = binary ? loader.LoadBinaryFromFile(&m, &err, &warn, file.string())
                         : loader.LoadASCIIFromFile(&m, &err, &warn, file.string());
  if (!ok) {
    error = err.empty() ? "not a glTF file" : err;
    // Line breaks are taken out so that the reason fits on one line of the log.
    error.erase(std::remove(error.begin(), error.end(), '\n'), error.end());
    return false;
  }
  const std::filesystem::path dir = file.parent_path();
  for (const tinygltf::Material& src : m.materials) out.materials.push_back(convert_material(m, src, dir));

  // One list per mesh with a material number for each sub-mesh. glTF ties materials to the mesh
  // but ModelData ties them to the node, so the lists wait here until the nodes are built.
  std::vector<std::vector<int>> mesh_materials;
  for (const tinygltf::Mesh& src : m.meshes) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = src.name;
    std::vector<int> mats;
    std::map<std::tuple<int, int, int, int>, std::pair<uint32_t, size_t>> shared_bases;
    for (const tinygltf::Primitive& p : src.primitives) {
      // Points, lines, strips and fans are passed over; -1 is how tinygltf marks a mode that was
      // not set. A skipped part adds neither a sub-mesh nor a material, so those two lists keep
      // matching.
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
      auto pos = p.attributes.find("POSITION");
      if (pos == p.attributes.end()) {
        error = "a mesh part has no positions";
        return false;
      }
      const int nrm_acc = p.attributes.count("NORMAL") ? p.attributes.at("NORMAL") : -1;
      const int uv_acc = p.attributes.count("TEXCOORD_0") ? p.attributes.at("TEXCOORD_0") : -1;
      const int uv2_acc = p.attributes.count("TEXCOORD_1") ? p.attributes.at("TEXCOORD_1") : -1;
      const int joints_acc = p.attributes.count("JOINTS_0") ? p.attributes.at("JOINTS_0") : -1;
      const int weights_acc = p.attributes.count("WEIGHTS_0") ? p.attributes.at("WEIGHTS_0") : -1;
      // Parts that share their vertex arrays share the vertices too.
      const std::tuple<int, int, int, int> arrays_key{pos->second, nrm_acc, uv_acc, uv2_acc};
      auto shared = shared_bases.find(arrays_key);
      uint32_t base = 0;
      size_t count = 0;
      // The arrays were already appended for an earlier part, so only their place is taken over.
      // Parts that differ just in material and indices then cost no further vertices.
      if (shared != shared_bases.end()) {
        base = shared->second.first;
        count = shared->second.second;
      } else {
        std::vector<float> positions, normals, uvs, uvs2;
        if (!read_floats(m, pos->second, 3, positions, error)) {
          if (error.empty()) error = "a mesh part's positions cannot be read";
          return false;
        }
        count = positions.size() / 3;
        if (nrm_acc >= 0 && (!read_floats(m, nrm_acc, 3, normals, error) || normals.size() != count * 3)) {
          if (error.empty()) error = "a mesh part's normals do not match its positions";
          return false;
        }
        if (uv_acc >= 0 && (!read_floats(m, uv_acc, 2, uvs, error) || uvs.size() != count * 2)) {
          if (error.empty()) error = "a mesh part's uvs do not match its positions";
          return false;
        }
        if (uv2_acc >= 0 && (!read_floats(m, uv2_acc, 2, uvs2, error) || uvs2.size() != count * 2)) {
          if (error.empty()) error = "a mesh part's second uvs do not match its positions";
          return false;
        }
        std::vector<glm::vec4> joints, weights;
        // Joints and weights must come together and match the positions in number. One without the
        // other would leave the skinning arrays of different lengths.
        if ((joints_acc >= 0) != (weights_acc >= 0) ||
            (joints_acc >= 0 && (!read_vec4s(m, joints_acc, false, joints, error) || joints.size() != count ||
                                 !read_vec4s(m, weights_acc, true, weights, error) || weights.size() != count))) {
          if (error.empty()) error = "a mesh part's joints or weights do not match its positions";
          return false;
        }
        // Skinned parts and plain ones in one mesh: the plain ones follow the first joint.
        const size_t had = mesh->positions.size();
        // Vertices of earlier plain parts get their entries before this part adds its own, so
        // entry i of joints still belongs to vertex i. With 100 plain vertices first, entries 0 to
        // 99 are filled in and this part starts at 100.
        if (!joints.empty() && mesh->joints.size() < had) {
          mesh->joints.resize(had, glm::u16vec4(0));
          mesh->weights.resize(had, glm::vec4(1, 0, 0, 0));
        }
        for (size_t i = 0; i < joints.size(); ++i) {
          glm::vec4 w = weights[i];
          const float total = w.x + w.y + w.z + w.w;
          // The four weights are brought to a sum of 1: four times 0.5 becomes four times 0.25. A
          // vertex with no weight at all is tied fully to joint 0, which also avoids dividing by
          // zero.
          w = total > 0 ? w / total : glm::vec4(1, 0, 0, 0);
          mesh->joints.push_back(glm::u16vec4(joints[i]));
          mesh->weights.push_back(w);
        }
        if (joints.empty() && !mesh->joints.empty()) {
          mesh->joints.resize(had + count, glm::u16vec4(0));
          mesh->weights.resize(had + count, glm::vec4(1, 0, 0, 0));
        }
        // Once one part has a second set, every vertex has one (the first set stands in).
        if (!uvs2.empty() && mesh->uvs2.size() < mesh->uvs.size()) {
          // Only the missing tail is copied. If the parts so far had 100 vertices and no second
          // set, all 100 first uvs are taken over. This has to happen before the new vertices are
          // added, or they would be counted as missing too.
          const size_t had = mesh->uvs2.size();
          mesh->uvs2.insert(mesh->uvs2.end(), mesh->uvs.begin() + static_cast<std::ptrdiff_t>(had), mesh->uvs.end());
        }
        // The part's indices count from its own first vertex, so this offset is added when they
        // are stored. After a part of 100 vertices, index 0 of the next one means vertex 100.
        base = static_cast<uint32_t>(mesh->positions.size());
        for (size_t i = 0; i < count; ++i) {
          mesh->positions.push_back(mirror(glm::vec3(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2])));
          if (!normals.empty())
            mesh->normals.push_back(mirror(glm::vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2])));
          // v runs down the image, as the renderer uploads it (top row first).
          mesh->uvs.push_back(uvs.empty() ? glm::vec2(0) : glm::vec2(uvs[i * 2], uvs[i * 2 + 1]));
          if (!uvs2.empty())
            mesh->uvs2.push_back(glm::vec2(uvs2[i * 2], uvs2[i * 2 + 1]));
          else if (!mesh->uvs2.empty())
            mesh->uvs2.push_back(mesh->uvs.back());
        }
        shared_bases[arrays_key] = {base, count};
      }
      std::vector<uint32_t> idx;
      if (p.indices >= 0) {
        if (p.indices >= static_cast<int>(m.accessors.size()) || !read_indices(m, p.indices, idx, error)) {
          if (error.empty()) error = "a mesh part's indices cannot be read";
          return false;
        }
      } else {
        // Without an index list the vertices are used in their order, three to a triangle.
        idx.resize(count);
        for (size_t i = 0; i < count; ++i) idx[i] = static_cast<uint32_t>(i);
      }
      // Checked before the optimiser runs, since that uses the indices to address tables of count
      // entries. The comparison is with the part's own vertices; base is not added yet, and an
      // index equal to count is already one too far.
      if (idx.size() % 3 != 0 ||
          std::any_of(idx.begin(), idx.end(), [&](uint32_t i) { return i >= count; })) {
        error = "a mesh part's indices point past its vertices";
        return false;
      }
      // Reorders the triangles so the graphics card can reuse more transformed vertices. The
      // vertices themselves do not move, so shared arrays remain valid for the other parts. Input
      // and output may be the same array here.
      meshopt_optimizeVertexCache(idx.data(), idx.data(), idx.size(), count);
      // The start is taken before this part's indices are appended. If 300 are stored and 60
      // follow, the sub-mesh is first 300, count 60.
      SubMesh sm{static_cast<uint32_t>(mesh->indices.size()), static_cast<uint32_t>(idx.size())};
      // Mirroring turns the winding over; swap two corners to turn it back.
      for (size_t i = 0; i < idx.size(); i += 3) {
        mesh->indices.push_back(base + idx[i]);
        mesh->indices.push_back(base + idx[i + 2]);
        mesh->indices.push_back(base + idx[i + 1]);
      }
      mesh->submeshes.push_back(sm);
      mats.push_back(p.material >= 0 && p.material < static_cast<int>(out.materials.size()) ? p.material : -1);
    }
    // Parts without normals add none, so the lengths differ as soon as one part lacks them. The
    // normals are then calculated for the whole mesh, including parts that brought their own.
    if (mesh->normals.size() != mesh->positions.size()) mesh->recalculate_flat_normals();
    mesh->mark_changed();
    out.meshes.push_back(std::move(mesh));
    mesh_materials.push_back(std::move(mats));
  }

  // glTF lists children on the parent, while the engine needs the parent of each child, so the
  // links are turned round. Nodes that are nobody's child keep -1 and become roots.
  std::vector<int> parent(m.nodes.size(), -1);
  for (size_t i = 0; i < m.nodes.size(); ++i)
    for (int c : m.nodes[i].children)
      if (c >= 0 && c < static_cast<int>(m.nodes.size())) parent[static_cast<size_t>(c)] = static_cast<int>(i);
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const tinygltf::Node& src = m.nodes[i];
    ModelData::Node n;
    n.name = src.name.empty() ? "Node" + std::to_string(i) : src.name;
    n.parent = parent[i];
    if (src.matrix.size() == 16) {
      glm::mat4 mat;
      // The file lists the matrix column by column, as glm stores it: k = 12, 13, 14 land in
      // mat[3], the translation.
      for (int k = 0; k < 16; ++k) mat[k / 4][k % 4] = static_cast<float>(src.matrix[static_cast<size_t>(k)]);
      n.position = mirror(glm::vec3(mat[3]));
      // The length of each of the first three columns is the scale on that axis. Dividing it out
      // leaves unit columns, from which the rotation is taken: a column (0, 2, 0) gives scale 2
      // and direction (0, 1, 0).
      n.scale = {glm::length(glm::vec3(mat[0])), glm::length(glm::vec3(mat[1])), glm::length(glm::vec3(mat[2]))};
      const glm::mat3 r{glm::vec3(mat[0]) / n.scale.x, glm::vec3(mat[1]) / n.scale.y, glm::vec3(mat[2]) / n.scale.z};
      n.rotation = mirror(glm::quat_cast(r));
    } else {
      if (src.translation.size() == 3)
        n.position = mirror(glm::vec3(static_cast<float>(src.translation[0]), static_cast<float>(src.translation[1]),
                                      static_cast<float>(src.translation[2])));
      if (src.rotation.size() == 4)
        n.rotation = mirror(glm::quat(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                                      static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2])));
      if (src.scale.size() == 3)
        n.scale = {static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]), static_cast<float>(src.scale[2])};
    }
    if (src.mesh >= 0 && src.mesh < static_cast<int>(out.meshes.size())) {
      n.mesh = src.mesh;
      n.materials = mesh_materials[static_cast<size_t>(src.mesh)];
      // A skin is kept only on a node that has a valid mesh. The joint check further down relies
      // on this when it uses n.mesh without testing it.
      if (src.skin >= 0 && src.skin < static_cast<int>(m.skins.size())) n.skin = src.skin;
    }
    out.nodes.push_back(std::move(n));
  }
  for (const tinygltf::Skin& src : m.skins) {
    ModelData::Skin skin;
    std::vector<float> ibm;
    // The inverse bind matrices are optional. When the skin names none, ibm stays empty and each
    // joint gets the identity below; when it does, there must be 16 floats for each joint.
    if (src.inverseBindMatrices >= 0 && !read_floats(m, src.inverseBindMatrices, 16, ibm, error)) {
      if (error.empty()) error = "a skin's inverse bind matrices cannot be read";
      return false;
    }
    if (!ibm.empty() && ibm.size() != src.joints.size() * 16) {
      error = "a skin has not one inverse bind matrix per joint";
      return false;
    }
    for (size_t j = 0; j < src.joints.size(); ++j) {
      if (src.joints[j] < 0 || src.joints[j] >= static_cast<int>(m.nodes.size())) {
        error = "a skin names a joint that is no node";
        return false;
      }
      skin.joints.push_back(src.joints[j]);
      glm::mat4 mat(1.0f);
      // The file and glm both store matrices by columns, so the sixteen floats can be copied in
      // one go.
      if (!ibm.empty()) std::memcpy(&mat[0][0], &ibm[j * 16], sizeof(glm::mat4));
      skin.inverse_bind.push_back(mirror(mat));
    }
    out.skins.push_back(std::move(skin));
  }
  for (const ModelData::Node& n : out.nodes) {
    if (n.skin < 0) continue;
    // Joint indices past the skin's list would read another person's bones.
    const Mesh& mesh = *out.meshes[static_cast<size_t>(n.mesh)];
    // With 20 joints the numbers 0 to 19 are allowed. All four slots are tested, even those whose
    // weight is zero, because the numbers are later used as indices into the skin's lists.
    const size_t joints = out.skins[static_cast<size_t>(n.skin)].joints.size();
    for (const glm::u16vec4& j : mesh.joints)
      if (j.x >= joints || j.y >= joints || j.z >= joints || j.w >= joints) {
        error = "a skinned mesh names a joint its skin does not have";
        return false;
      }
  }
  if (!read_animations(m, out, error)) return false;
  // Parents before children, so a builder can walk the list once.
  for (size_t i = 0; i < out.nodes.size(); ++i)
    if (out.nodes[i].parent >= static_cast<int>(i)) {
      // A parent must have a smaller index than its child, so node 2 under node 5 is refused, as
      // is a node that is its own parent. load_model depends on this order when it looks up
      // made[n.parent].
      error = "a node is listed before its parent";
      return false;
    }
  return true;
}

namespace {

// Appends bytes to the single buffer and returns the index of the view over them. The buffer must
// exist already. It is first padded to a multiple of four, as floats and 32-bit indices need:
// after 10 bytes the next view starts at 12.
int push_view(tinygltf::Model& m, const void* data, size_t bytes, int target) {
  tinygltf::Buffer& b = m.buffers[0];
  while (b.data.size() % 4) b.data.push_back(0);
  tinygltf::BufferView v;
  v.buffer = 0;
  v.byteOffset = b.data.size();
  v.byteLength = bytes;
  v.target = target;
  const auto* p = static_cast<const unsigned char*>(data);
  b.data.insert(b.data.end(), p, p + bytes);
  m.bufferViews.push_back(v);
  return static_cast<int>(m.bufferViews.size() - 1);
}

// Describes a whole view as count elements from its first byte, and returns the accessor's index.
// The view must hold that many elements; nothing here compares the two.
int push_accessor(tinygltf::Model& m, int view, size_t count, int component, int type) {
  tinygltf::Accessor a;
  a.bufferView = view;
  a.componentType = component;
  a.type = type;
  a.count = count;
  m.accessors.push_back(a);
  return static_cast<int>(m.accessors.size() - 1);
}

}  // namespace

// The way back from ModelData to a file. Mirroring twice gives the original, so the reader's own
// mirror functions restore the file's axes. Images are only referred to by path, while vertices
// and indices go into one embedded buffer.
bool write_model_file(const std::filesystem::path& file, const ModelData& model, std::string& error) {
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.asset.generator = "inkride";
  m.buffers.resize(1);
  const std::filesystem::path dir = file.parent_path();
  std::map<std::string, int> images;
  for (const auto& src : model.materials) {
    tinygltf::Material mat;
    mat.name = src->name;
    const glm::vec4 c = src->get_color("_Color");
    mat.pbrMetallicRoughness.baseColorFactor = {c.r, c.g, c.b, c.a};
    // glTF takes a missing metallic factor as 1, which would make other programs show the surface
    // as metal, so zero is written out.
    mat.pbrMetallicRoughness.metallicFactor = 0;
    const glm::vec4 e = src->get_color("_EmissionColor");
    mat.emissiveFactor = {e.r, e.g, e.b};
    if (src->shader == kShaderTransparent) mat.alphaMode = "BLEND";
    // One image and texture per file, whichever maps use it.
    const auto texture_of = [&](const TextureBinding& t) {
      // The path is written relative to the model's folder: art/palette.png seen from art/models
      // becomes ../palette.png. When no relative path can be formed the result is empty, and the
      // bare file name is used.
      std::filesystem::path uri = std::filesystem::path(t.file).lexically_relative(dir);
      if (uri.empty()) uri = std::filesystem::path(t.file).filename();
      auto [it, fresh] = images.emplace(uri.generic_string(), static_cast<int>(m.images.size()));
      if (fresh) {
        tinygltf::Image img;
        img.uri = it->first;
        m.images.push_back(img);
        tinygltf::Texture tex;
        tex.source = it->second;
        m.textures.push_back(tex);
      }
      // Images and textures are added in pairs, so one number is valid in both lists.
      return it->second;
    };
    if (const TextureBinding* t = src->get_texture("_MainTex"); t && !t->file.empty())
      mat.pbrMetallicRoughness.baseColorTexture.index = texture_of(*t);
    if (const TextureBinding* t = src->get_texture("_EmissionMap"); t && !t->file.empty()) {
      mat.emissiveTexture.index = texture_of(*t);
      mat.emissiveTexture.texCoord = src->get_float("_EmissionUV") > 0.5f ? 1 : 0;
    }
    m.materials.push_back(mat);
  }
  // Vertex arrays once per mesh; a glTF mesh per (mesh, materials) pair,
  // since glTF keeps materials on the mesh, not on the node.
  struct Arrays {
    int pos = -1, normal = -1, uv = -1, uv2 = -1;
    std::vector<int> indices;  // per sub-mesh
  };
  std::vector<Arrays> arrays(model.meshes.size());
  for (size_t i = 0; i < model.meshes.size(); ++i) {
    const Mesh& src = *model.meshes[i];
    const size_t n = src.positions.size();
    std::vector<glm::vec3> pos(n), nrm(n);
    std::vector<glm::vec2> uv(n);
    Bounds b;
    for (size_t k = 0; k < n; ++k) {
      pos[k] = mirror(src.positions[k]);
      // Missing normals are written as straight up and missing uvs as zero, so the arrays have n
      // entries each, as the parts of a glTF mesh require.
      nrm[k] = k < src.normals.size() ? mirror(src.normals[k]) : glm::vec3(0, 1, 0);
      uv[k] = k < src.uvs.size() ? src.uvs[k] : glm::vec2(0);
      b.encapsulate(pos[k]);
    }
    Arrays& a = arrays[i];
    a.pos = push_accessor(m, push_view(m, pos.data(), n * sizeof(glm::vec3), TINYGLTF_TARGET_ARRAY_BUFFER), n,
                          TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3);
    // glTF demands the smallest and largest position on this accessor. It must be set now, while
    // the positions are still the last accessor added, and an empty mesh has no range to give.
    if (n > 0) {
      m.accessors.back().minValues = {b.min.x, b.min.y, b.min.z};
      m.accessors.back().maxValues = {b.max.x, b.max.y, b.max.z};
    }
    a.normal = push_accessor(m, push_view(m, nrm.data(), n * sizeof(glm::vec3), TINYGLTF_TARGET_ARRAY_BUFFER), n,
                             TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3);
    a.uv = push_accessor(m, push_view(m, uv.data(), n * sizeof(glm::vec2), TINYGLTF_TARGET_ARRAY_BUFFER), n,
                         TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2);
    if (!src.uvs2.empty()) {
      std::vector<glm::vec2> uv2(n);
      // Vertices without a second uv take their first one, the same rule the reader follows.
      for (size_t k = 0; k < n; ++k) uv2[k] = k < src.uvs2.size() ? src.uvs2[k] : uv[k];
      a.uv2 = push_accessor(m, push_view(m, uv2.data(), n * sizeof(glm::vec2), TINYGLTF_TARGET_ARRAY_BUFFER), n,
                            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2);
    }
    for (int sm = 0; sm < src.submesh_count(); ++sm) {
      const SubMesh r = src.submesh(sm);
      std::vector<uint32_t> idx;
      // Only whole triangles that lie inside the index list are written. A range of 7 indices
      // gives two triangles and drops the last index.
      for (uint32_t k = r.first_index; k + 2 < r.first_index + r.index_count && k + 2 < src.indices.size(); k += 3) {
        // Mirrored back, so the winding turns back too.
        idx.push_back(src.indices[k]);
        idx.push_back(src.indices[k + 2]);
        idx.push_back(src.indices[k + 1]);
      }
      a.indices.push_back(push_accessor(
          m, push_view(m, idx.data(), idx.size() * sizeof(uint32_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
          idx.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR));
    }
  }
  // Maps a mesh and its material list to the glTF mesh made for them. A mesh used by two nodes
  // with different materials becomes two glTF meshes over the same accessors, while nodes that
  // agree in both share one.
  std::map<std::pair<int, std::vector<int>>, int> gltf_meshes;
  for (const ModelData::Node& src : model.nodes) {
    tinygltf::Node node;
    node.name = src.name;
    const glm::vec3 p = mirror(src.position);
    const glm::quat q = mirror(src.rotation);
    node.translation = {p.x, p.y, p.z};
    node.rotation = {q.x, q.y, q.z, q.w};
    node.scale = {src.scale.x, src.scale.y, src.scale.z};
    if (src.mesh >= 0 && src.mesh < static_cast<int>(model.meshes.size())) {
      auto [it, fresh] = gltf_meshes.emplace(std::make_pair(src.mesh, src.materials), static_cast<int>(m.meshes.size()));
      if (fresh) {
        const Arrays& a = arrays[static_cast<size_t>(src.mesh)];
        tinygltf::Mesh mesh;
        mesh.name = model.meshes[static_cast<size_t>(src.mesh)]->name;
        for (size_t sm = 0; sm < a.indices.size(); ++sm) {
          tinygltf::Primitive prim;
          // Each part names the same vertex arrays and differs only in indices and material. The
          // reader recognises the repeated accessors and stores the vertices once again.
          prim.attributes["POSITION"] = a.pos;
          prim.attributes["NORMAL"] = a.normal;
          prim.attributes["TEXCOORD_0"] = a.uv;
          if (a.uv2 >= 0) prim.attributes["TEXCOORD_1"] = a.uv2;
          prim.indices = a.indices[sm];
          prim.mode = TINYGLTF_MODE_TRIANGLES;
          // A material list shorter than the sub-meshes repeats its last entry: three sub-meshes
          // with materials 4 and 7 get 4, 7, 7. An empty list writes no material.
          const int mat = src.materials.empty() ? -1 : src.materials[std::min(sm, src.materials.size() - 1)];
          prim.material = mat >= 0 && mat < static_cast<int>(m.materials.size()) ? mat : -1;
          mesh.primitives.push_back(prim);
        }
        m.meshes.push_back(mesh);
      }
      node.mesh = it->second;
    }
    m.nodes.push_back(node);
  }
  tinygltf::Scene scene;
  // Each node either joins its parent's children or becomes a root of the scene. Both node lists
  // have the same order, so the indices carry over. A parent number out of range, or equal to the
  // node itself, also makes a root.
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const int parent = model.nodes[i].parent;
    if (parent >= 0 && parent < static_cast<int>(m.nodes.size()) && parent != static_cast<int>(i))
      m.nodes[static_cast<size_t>(parent)].children.push_back(static_cast<int>(i));
    else
      scene.nodes.push_back(static_cast<int>(i));
  }
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  tinygltf::TinyGLTF writer;
  // The flags leave images as outside files, embed the buffer and skip pretty printing; the last
  // one selects the binary form for anything but .gltf.
  if (!writer.WriteGltfSceneToFile(&m, file.string(), false, true, false, file.extension() != ".gltf")) {
    error = "the file cannot be written";
    return false;
  }
  return true;
}

// Made on the first call and handed out again afterwards. All users hold the same mesh, so a
// change made through one of them shows on the others.
std::shared_ptr<Mesh> stand_in_mesh() {
  ModelCache& c = cache();
  if (!c.stand_in_mesh) {
    c.stand_in_mesh = Mesh::cube();
    c.stand_in_mesh->name = "StandIn";
  }
  return c.stand_in_mesh;
}

std::shared_ptr<Material> stand_in_material() {
  ModelCache& c = cache();
  if (!c.stand_in_material) {
    c.stand_in_material = std::make_shared<Material>(std::string(kShaderUnlit));
    c.stand_in_material->name = "StandIn";
    // Plain magenta with the unlit shader, so it stands out whatever the lighting.
    c.stand_in_material->set_color(glm::vec4(1, 0, 1, 1));
  }
  return c.stand_in_material;
}

// Returns the template for a path and reads the file only the first time. The path text is the
// key, so two spellings of one file give two templates. Callers get the shared template itself,
// not a copy.
GameObject* load_model(std::string_view path) {
  ModelCache& c = cache();
  if (auto it = c.templates.find(path); it != c.templates.end())
    if (GameObject* g = it->second.get()) return g;
  std::filesystem::path file(path);
  if (file.is_relative()) file = resources().root() / file;
  Registry& reg = Engine::current().objects();
  ModelData data;
  std::string error;
  GameObject* root = nullptr;
  if (read_model_file(file, data, error)) {
    root = reg.create_template(file.stem().string());
    // Runs parallel to data.nodes, so a node number from the file finds its object directly. Nodes
    // without a parent hang under the extra root, which carries the file's name.
    std::vector<GameObject*> made;
    for (const ModelData::Node& n : data.nodes) {
      Transform* parent = n.parent >= 0 ? &made[static_cast<size_t>(n.parent)]->transform() : &root->transform();
      GameObject* g = reg.create(n.name, parent);
      g->transform().set_local_position(n.position);
      g->transform().set_local_rotation(n.rotation);
      g->transform().set_local_scale(n.scale);
      if (n.mesh >= 0 && n.skin < 0) {
        g->add_component<MeshFilter>()->shared_mesh = data.meshes[static_cast<size_t>(n.mesh)];
        auto* r = g->add_component<MeshRenderer>();
        for (int mi : n.materials)
          r->materials.push_back(mi >= 0 ? data.materials[static_cast<size_t>(mi)] : stand_in_material());
      }
      made.push_back(g);
    }
    // Skinned nodes, once every joint has its object.
    for (size_t i = 0; i < data.nodes.size(); ++i) {
      const ModelData::Node& n = data.nodes[i];
      if (n.mesh < 0 || n.skin < 0) continue;
      const ModelData::Skin& src = data.skins[static_cast<size_t>(n.skin)];
      auto skin = std::make_shared<SkinData>();
      auto* r = made[i]->add_component<SkinnedMeshRenderer>();
      for (size_t j = 0; j < src.joints.size(); ++j) {
        const int node = src.joints[j];
        const int parent = data.nodes[static_cast<size_t>(node)].parent;
        // Joint parents are positions within the skin's own list, not node numbers. With joints 4,
        // 5, 9, a joint 5 under node 4 gets parent 0. A joint whose parent is outside the list
        // gets -1.
        const auto at = std::find(src.joints.begin(), src.joints.end(), parent);
        skin->joint_names.push_back(data.nodes[static_cast<size_t>(node)].name);
        skin->joint_parents.push_back(at == src.joints.end() ? -1 : static_cast<int>(at - src.joints.begin()));
        skin->inverse_bind.push_back(src.inverse_bind[j]);
        // Names, parents, inverse binds and bones are filled in step, because a vertex's joint
        // number selects the same entry in each of them.
        r->bones.emplace_back(made[static_cast<size_t>(node)]);
      }
      r->skin = std::move(skin);
      r->shared_mesh = data.meshes[static_cast<size_t>(n.mesh)];
      for (int mi : n.materials)
        r->materials.push_back(mi >= 0 ? data.materials[static_cast<size_t>(mi)] : stand_in_material());
    }
    if (data.clips && !data.clips->clips.empty()) {
      // The animator sits on the root, above the nodes that the clips address by name.
      auto* anim = root->add_component<Animator>();
      anim->clips = data.clips;
      anim->make_clip_states();
    }
  } else {
    log_error(cat("Cannot load the model ", file.string(), ": ", error, "; a stand-in is shown"));
    // A failed load still gives a template, a magenta cube under the usual name, so callers need
    // not handle a missing model.
    root = reg.create_template(file.stem().string());
    GameObject* g = reg.create("StandIn", &root->transform());
    g->add_component<MeshFilter>()->shared_mesh = stand_in_mesh();
    g->add_component<MeshRenderer>()->set_material(stand_in_material());
  }
  // Reached after success and failure alike. A broken file is thus reported once and the cube is
  // reused on later calls, as long as the template lives.
  c.templates[std::string(path)] = root;
  return root;
}

}  // namespace engine
