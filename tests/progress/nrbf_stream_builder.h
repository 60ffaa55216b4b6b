// Test helper: writes MS-NRBF records one by one, so tests can build streams
// in the shapes other writers produce (and damaged ones). Test code only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "progress/user_data/nrbf_records.h"
#include "progress/user_data/user_data.h"

// Builds a serialized byte stream by appending one record after another to a shared buffer. The
// small writers for a byte, a number and a text carry the record writers, and nearly all return
// the builder, so a stream reads as one chain from header to end. Nothing checks ids, counts or
// order: the caller must write the member values after a class head, in the order of its member
// list, and is free to write a broken stream on purpose.
class StreamBuilder {
 public:
  using RT = progress::nrbf::RecordType;
  using BT = progress::nrbf::BinaryType;
  using PT = progress::nrbf::PrimitiveType;

  struct Member {
    std::string name;
    BT type;
    PT primitive = PT::Null;  // for Primitive and PrimitiveArray
  };

  StreamBuilder& byte(uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  StreamBuilder& record(RT t) { return byte(static_cast<uint8_t>(t)); }
  StreamBuilder& int32(int32_t v) {
    // Lowest byte first, so 258 gives 02 01 00 00. The cast to unsigned lets negative values shift
    // as plain bits: -1 gives four bytes of FF.
    for (int k = 0; k < 4; ++k) byte(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    return *this;
  }
  StreamBuilder& text(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    // The length in bytes goes first, seven bits at a time from the low end, with the top bit set
    // while more follow: 300 gives AC 02. The loop runs at least once, so an empty text still
    // writes a zero length.
    do {
      const uint8_t group = n & 0x7f;
      n >>= 7;
      byte(n ? static_cast<uint8_t>(group | 0x80) : group);
    } while (n);
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }

  StreamBuilder& header(int32_t root_id, int32_t major = 1, int32_t minor = 0) {
    // The defaults give format version 1.0; other numbers make a header that a reader may have to
    // refuse.
    return record(RT::SerializedStreamHeader).int32(root_id).int32(-1).int32(major).int32(minor);
  }
  StreamBuilder& library(int32_t id, std::string_view name) { return record(RT::BinaryLibrary).int32(id).text(name); }
  // ClassWithMembersAndTypes (or ClassWithMembers when !with_types): the
  // record head only; the member values follow.
  StreamBuilder& class_head(int32_t id, std::string_view name, const std::vector<Member>& members, int32_t library_id,
                            bool with_types = true) {
    // Without types the record holds names alone, so a reader must already know what each member
    // is.
    record(with_types ? RT::ClassWithMembersAndTypes : RT::ClassWithMembers).int32(id).text(name);
    int32(static_cast<int32_t>(members.size()));
    for (const auto& m : members) text(m.name);
    if (with_types) {
      for (const auto& m : members) byte(static_cast<uint8_t>(m.type));
      // A second pass, because the format puts all type bytes before the extra details. Types
      // without details, such as String, add nothing here, and merging the loops would shift every
      // later byte.
      for (const auto& m : members) {
        if (m.type == BT::Primitive || m.type == BT::PrimitiveArray) byte(static_cast<uint8_t>(m.primitive));
        if (m.type == BT::SystemClass) text("System.Object");
        if (m.type == BT::Class) text("Other").int32(library_id);
      }
    }
    return int32(library_id);
  }
  // Reuses the layout of the class written earlier under metadata_id, so only the member values
  // follow, without names or types.
  StreamBuilder& class_with_id(int32_t id, int32_t metadata_id) { return record(RT::ClassWithId).int32(id).int32(metadata_id); }
  StreamBuilder& string_object(int32_t id, std::string_view s) { return record(RT::BinaryObjectString).int32(id).text(s); }
  StreamBuilder& null() { return record(RT::ObjectNull); }
  StreamBuilder& reference(int32_t id) { return record(RT::MemberReference).int32(id); }
  StreamBuilder& typed_int32(int32_t v) { return record(RT::MemberPrimitiveTyped).byte(static_cast<uint8_t>(PT::Int32)).int32(v); }
  StreamBuilder& typed_bool(bool v) { return record(RT::MemberPrimitiveTyped).byte(static_cast<uint8_t>(PT::Boolean)).byte(v); }
  StreamBuilder& bool_array(int32_t id, const std::vector<bool>& values) {
    record(RT::ArraySinglePrimitive).int32(id).int32(static_cast<int32_t>(values.size()));
    byte(static_cast<uint8_t>(PT::Boolean));
    // One whole byte per value; the bits are not packed.
    for (bool v : values) byte(v);
    return *this;
  }
  // The same array as a BinaryArray record (single, rank 1).
  StreamBuilder& binary_bool_array(int32_t id, const std::vector<bool>& values, bool with_offset = false) {
    // Kind 3 is a single array with a lower bound, which must follow the length; kind 0 has none.
    // The bound written is 0, so both forms hold the same array.
    record(RT::BinaryArray).int32(id).byte(with_offset ? 3 : 0).int32(1).int32(static_cast<int32_t>(values.size()));
    if (with_offset) int32(0);
    byte(static_cast<uint8_t>(BT::Primitive)).byte(static_cast<uint8_t>(PT::Boolean));
    for (bool v : values) byte(v);
    return *this;
  }
  StreamBuilder& end() { return record(RT::MessageEnd); }

  std::vector<uint8_t> bytes;
};

// The member list of UserData as the record declares it, in order.
inline std::vector<StreamBuilder::Member> UserDataMembers() {
  std::vector<StreamBuilder::Member> members;
  progress::UserData d;
  // Names and order come from the visitor, so the list follows UserData when fields change. The
  // default object supplies only the field types; its values are not used.
  progress::VisitUserDataFields(d, [&](std::string_view name, const auto& field) {
    using F = std::decay_t<decltype(field)>;
    using BT = StreamBuilder::BT;
    using PT = StreamBuilder::PT;
    if constexpr (std::is_same_v<F, int32_t>) members.push_back({std::string(name), BT::Primitive, PT::Int32});
    else if constexpr (std::is_same_v<F, bool>) members.push_back({std::string(name), BT::Primitive, PT::Boolean});
    else if constexpr (std::is_same_v<F, std::optional<std::string>>) members.push_back({std::string(name), BT::String});
    else members.push_back({std::string(name), BT::PrimitiveArray, PT::Boolean});
  });
  return members;
}
