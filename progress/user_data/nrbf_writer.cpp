/*
 * Serialises a UserData record by walking its fields in repeated passes with one visitor function,
 * so names, type codes and values come out in the same order. Out puts bytes, integers and text in
 * wire form at the end of the caller's buffer, and MemberKind maps a field's C++ type to its codes
 * at compile time. Array contents are only noted during the value pass and follow once the class
 * record is complete.
 */
#include "progress/user_data/nrbf_writer.h"

#include <optional>
#include <string>
#include <type_traits>

#include "progress/user_data/nrbf_records.h"

namespace progress {

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

class Out {
 public:
  explicit Out(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  void byte(uint8_t b) { bytes_.push_back(b); }
  void record(RecordType t) { byte(static_cast<uint8_t>(t)); }
  void int32(int32_t v) {
    // Shifting the unsigned value gives the low byte first on any host: 23 becomes 17 00 00 00 in
    // hex, and -1 becomes four FF bytes.
    const auto u = static_cast<uint32_t>(v);
    const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                          static_cast<uint8_t>(u >> 24)};
    bytes_.insert(bytes_.end(), b, b + 4);
  }
  // LengthPrefixedString: the byte length in 7-bit groups, low group first.
  void text(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    // A do loop, since an empty string still needs its one zero length byte. The high bit says
    // another group follows: length 200 gives group 0x48 with 1 left over, so 0xC8 is written,
    // then 0x01.
    do {
      uint8_t group = n & 0x7f;
      n >>= 7;
      byte(n ? static_cast<uint8_t>(group | 0x80) : group);
    } while (n);
    bytes_.insert(bytes_.end(), s.begin(), s.end());
  }

 private:
  std::vector<uint8_t>& bytes_;
};

// Left undefined, so a field of a type with no specialisation below fails to compile.
template <class T>
struct MemberKind;
template <>
struct MemberKind<int32_t> {
  static constexpr BinaryType binary = BinaryType::Primitive;
  static constexpr PrimitiveType primitive = PrimitiveType::Int32;
};
template <>
struct MemberKind<bool> {
  static constexpr BinaryType binary = BinaryType::Primitive;
  static constexpr PrimitiveType primitive = PrimitiveType::Boolean;
};
template <>
struct MemberKind<std::optional<std::string>> {
  static constexpr BinaryType binary = BinaryType::String;
};
template <>
struct MemberKind<std::optional<std::vector<bool>>> {
  static constexpr BinaryType binary = BinaryType::PrimitiveArray;
  static constexpr PrimitiveType primitive = PrimitiveType::Boolean;
};

}  // namespace

void SerializeUserDataInto(const UserData& record, std::vector<uint8_t>& bytes) {
  Out out(bytes);
  out.record(RecordType::SerializedStreamHeader);
  out.int32(kRootId);
  out.int32(-1);  // header id
  out.int32(1);   // major version
  out.int32(0);   // minor version

  out.record(RecordType::BinaryLibrary);
  out.int32(kLibraryId);
  out.text(kUserDataLibraryName);

  out.record(RecordType::ClassWithMembersAndTypes);
  out.int32(kRootId);
  out.text("UserData");
  out.int32(static_cast<int32_t>(kUserDataFieldCount));
  VisitUserDataFields(record, [&](std::string_view name, const auto&) { out.text(name); });
  VisitUserDataFields(record, [&](std::string_view, const auto& field) {
    using Kind = MemberKind<std::decay_t<decltype(field)>>;
    out.byte(static_cast<uint8_t>(Kind::binary));
  });
  VisitUserDataFields(record, [&](std::string_view, const auto& field) {
    using Kind = MemberKind<std::decay_t<decltype(field)>>;
    // The string MemberKind has no `primitive` constant; if constexpr drops this branch for it,
    // where a plain if would not compile.
    if constexpr (Kind::binary == BinaryType::Primitive || Kind::binary == BinaryType::PrimitiveArray) {
      out.byte(static_cast<uint8_t>(Kind::primitive));
    }
  });
  out.int32(kLibraryId);

  // Member values. Ids are handed out in member order; the arrays are written
  // after the class record, in the order they were referenced.
  int32_t next_id = kLibraryId + 1;
  // One slot for each optional array field, of which UserData has two; a third would need both
  // tables enlarged.
  const std::vector<bool>* arrays[2] = {};
  int32_t array_ids[2] = {};
  int array_count = 0;
  VisitUserDataFields(record, [&](std::string_view, const auto& field) {
    using Field = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, int32_t>) {
      out.int32(field);
    } else if constexpr (std::is_same_v<Field, bool>) {
      out.byte(field ? 1 : 0);
    } else if constexpr (std::is_same_v<Field, std::optional<std::string>>) {
      // An absent value takes no id, so later ids move down. With every optional set,
      // CurrentVersion gets 3, UnlockPen 4, UnlockEraser 5 and dayLogin 6; without CurrentVersion,
      // UnlockPen gets 3.
      if (!field) {
        out.record(RecordType::ObjectNull);
      } else {
        out.record(RecordType::BinaryObjectString);
        out.int32(next_id++);
        out.text(*field);
      }
    } else {
      if (!field) {
        out.record(RecordType::ObjectNull);
      } else {
        out.record(RecordType::MemberReference);
        out.int32(next_id);
        arrays[array_count] = &*field;
        array_ids[array_count++] = next_id++;
      }
    }
  });
  for (int i = 0; i < array_count; ++i) {
    out.record(RecordType::ArraySinglePrimitive);
    out.int32(array_ids[i]);
    out.int32(static_cast<int32_t>(arrays[i]->size()));
    out.byte(static_cast<uint8_t>(PrimitiveType::Boolean));
    for (bool b : *arrays[i]) out.byte(b ? 1 : 0);
  }
  out.record(RecordType::MessageEnd);
}

std::vector<uint8_t> SerializeUserData(const UserData& record) {
  std::vector<uint8_t> bytes;
  bytes.reserve(512);
  SerializeUserDataInto(record, bytes);
  return bytes;
}

}  // namespace progress
