/*
 * Parses the stream in one forward pass, then builds the record from what was collected. Run
 * checks the header and gives top-level objects to ReadObject, which recurses through ReadMembers,
 * ReadElements and ReadValueRecord for inline objects and files finished ones by id in objects_.
 * References and library uses are only noted during the pass, since their targets may come later.
 * CheckReferences settles them after MessageEnd, and MakeRecord, which relies on that, copies the
 * root object's members into a UserData. Fail throws from any depth, and ReadUserDataStream turns
 * that into an error result.
 */
#include "progress/user_data/nrbf_reader.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "engine/log.h"
#include "progress/user_data/nrbf_records.h"

namespace progress {

namespace {

using nrbf::BinaryArrayType;
using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Thrown inside the reader only; ReadUserDataStream turns it into an error.
struct StreamFailure {
  std::string message;
  // Set when the stream describes something other than our record: a method record, a foreign root
  // object or a member of the wrong kind.
  bool not_user_data = false;
};

// Marked noreturn so that a function with a return value can end on a call to it, as ReadObject
// does.
[[noreturn]] void Fail(std::string message, bool not_user_data = false) {
  throw StreamFailure{std::move(message), not_user_data};
}

// Inline objects may nest (a class inside a member of a class...); a stream
// that nests deeper than any record of ours is damaged, and the limit keeps
// the recursion off the end of the stack.
constexpr int kMaxDepth = 64;
// Array ranks beyond this are not a record we could ever have written.
constexpr int32_t kMaxRank = 32;

const char* PrimitiveName(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
  }
  return "?";
}

// Size in bytes of a fixed-size primitive, 0 for the variable ones (Char, Decimal).
std::size_t PrimitiveSize(PrimitiveType t) {
  // A 0 makes ReadPrimitiveValues walk the values one by one instead of skipping count times size
  // bytes.
  switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 0;
  }
}

// Invalid UTF-8 is replaced by U+FFFD, as the platform's decoder does, so a
// damaged text costs that text and not the player's whole record.
std::string RepairUtf8(std::span<const uint8_t> s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const uint8_t c = s[i];
    std::size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      len = 2;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      len = 3;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      len = 4;
      cp = c & 0x07;
    }
    // A lead byte that fits no pattern leaves len at 0 and is refused here. The length test comes
    // before the loop so that no continuation byte is read past the end.
    bool ok = len != 0 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xc0) != 0x80) ok = false;
      cp = (cp << 6) | (s[i + k] & 0x3f);
    }
    if (ok) {
      // Refuses overlong forms, surrogates and values above 10FFFF. For example C0 AF decodes to
      // 0x2F, below the 0x80 that a two-byte form must reach. At this point len is 2 to 4, so the
      // index is in range.
      const uint32_t min_for_len[5] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= min_for_len[len] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
    }
    if (ok) {
      out.append(reinterpret_cast<const char*>(s.data() + i), len);
      i += len;
    } else {
      // Only one byte is dropped, so decoding resumes right behind it: C3 41 gives U+FFFD and then
      // A, and a stray continuation byte gets a replacement of its own.
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

// What one member slot holds. A default-made Value is null, which is what ReadMembers leaves in
// the slots of a null run. Inline objects are References too, because they are stored in objects_
// and named by id.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Reference };
  Kind kind = Kind::Null;
  PrimitiveType type = PrimitiveType::Null;
  int64_t integer = 0;  // Boolean and Int32 values; others are only typed
  int32_t ref = 0;
};

struct MemberInfo {
  std::string name;
  BinaryType type = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // for Primitive and PrimitiveArray
};

// Layout of a class, shared between metadata_ and the objects built from it.
struct ClassInfo {
  std::string name;
  std::vector<MemberInfo> members;
  // Without types each member's value carries its own tag, so ReadMembers sends it through
  // ReadValueRecord.
  bool has_types = false;
};

// values runs parallel to info->members, and MakeRecord indexes it with positions taken from the
// member list.
struct ClassObject {
  std::shared_ptr<const ClassInfo> info;
  std::vector<Value> values;
};
struct StringObject {
  std::string text;
};
// Holds only one-dimensional arrays that start at index 0; Boolean arrays of another shape become
// OtherArrayObject and cannot fill a field.
struct BoolArrayObject {
  std::vector<bool> values;
};
// Any other array; kept so that references to it resolve.
struct OtherArrayObject {
  // Text for error messages; the elements were read past and not kept.
  std::string what;
};
using Object = std::variant<ClassObject, StringObject, BoolArrayObject, OtherArrayObject>;

std::string Describe(const Object& o) {
  if (const auto* c = std::get_if<ClassObject>(&o)) return "class \"" + c->info->name + "\"";
  if (std::holds_alternative<StringObject>(o)) return "string";
  if (std::holds_alternative<BoolArrayObject>(o)) return "Boolean array";
  return std::get<OtherArrayObject>(o).what;
}

class Reader {
 public:
  // Keeps only a view, so the caller's bytes must outlive the Reader. Position and tables are not
  // reset, so one Reader serves one Run.
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}

  UserDataStreamResult Run() {
    ReadHeader();
    for (;;) {
      // Taken before the tag is consumed, so that errors point at the start of the record.
      const std::size_t at = pos_;
      const auto tag = static_cast<RecordType>(Byte());
      // A stream that stops without this record fails in the next Byte call, so cut-off data is
      // not taken for complete.
      if (tag == RecordType::MessageEnd) break;
      if (tag == RecordType::BinaryLibrary) {
        ReadLibrary();
      } else if (IsReferenceable(tag)) {
        ReadObject(tag, at, 0);
      } else if (tag == RecordType::MethodCall || tag == RecordType::MethodReturn) {
        Fail(engine::cat("at byte ", at, ": a remoting method record, not a stored object"), true);
      } else {
        Fail(engine::cat("at byte ", at, ": ", RecordName(tag), " is not allowed between objects"));
      }
    }
    // Must come before MakeRecord: Referenced looks ids up with at(), whose exception
    // ReadUserDataStream does not catch.
    CheckReferences();
    return MakeRecord();
  }

 private:
  // ---- bytes ----------------------------------------------------------------
  void Need(std::size_t n) const {
    // pos_ moves only after a bounds check and so never passes the end. The subtraction therefore
    // cannot wrap, as the sum pos_ + n could.
    if (in_.size() - pos_ < n) {
      Fail(engine::cat("stream is truncated: needed ", n, " more bytes at byte ", pos_, " of ", in_.size()));
    }
  }
  std::size_t Remaining() const { return in_.size() - pos_; }
  uint8_t Byte() {
    Need(1);
    return in_[pos_++];
  }
  uint64_t Unsigned(std::size_t n) {
    Need(n);
    uint64_t v = 0;
    // Little-endian on any host: 2C 01 00 00 gives 0x2C + 1 * 256 = 300. Widening before the shift
    // keeps a top byte of 0x80 or more from turning into a negative int.
    for (std::size_t k = 0; k < n; ++k) v |= static_cast<uint64_t>(in_[pos_ + k]) << (8 * k);
    pos_ += n;
    return v;
  }
  // Keeps the bit pattern, so FF FF FF FF becomes -1, which Count refuses. ObjectId accepts it, as
  // only 0 is barred there.
  int32_t Int32() { return static_cast<int32_t>(static_cast<uint32_t>(Unsigned(4))); }
  int32_t Count(const char* what) {
    const std::size_t at = pos_;
    const int32_t n = Int32();
    if (n < 0) Fail(engine::cat("at byte ", at, ": negative ", what, " ", n));
    return n;
  }
  int32_t ObjectId(const char* what) {
    const std::size_t at = pos_;
    const int32_t id = Int32();
    if (id == 0) Fail(engine::cat("at byte ", at, ": ", what, " has id 0"));
    return id;
  }
  // LengthPrefixedString: up to five 7-bit groups, then that many UTF-8 bytes.
  std::string Text() {
    const std::size_t at = pos_;
    uint32_t length = 0;
    // Low group first: AC 02 gives 0x2C + 2 * 128 = 300. The fifth byte is shifted by 28 and may
    // carry only three bits, which keeps the length at 2^31 - 1 or less.
    for (int shift = 0;; shift += 7) {
      const uint8_t b = Byte();
      if (shift == 28 && (b & 0x80) != 0) Fail(engine::cat("at byte ", at, ": string length runs over five bytes"));
      if (shift == 28 && (b & 0x78) != 0) Fail(engine::cat("at byte ", at, ": string length over 2^31"));
      length |= static_cast<uint32_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) break;
    }
    // Tested before the copy, so a damaged length cannot ask for more bytes than the stream holds.
    if (length > Remaining()) {
      Fail(engine::cat("at byte ", at, ": string of ", length, " bytes runs past the end (", Remaining(),
                       " left)"));
    }
    std::string s = RepairUtf8(in_.subspan(pos_, length));
    pos_ += length;
    return s;
  }

  // ---- records ----------------------------------------------------------------
  static bool IsReferenceable(RecordType t) {
    // These are the records that define an object under an id. The list must match the cases of
    // ReadObject, where a tag without a case ends in the closing Fail.
    switch (t) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: return true;
      default: return false;
    }
  }

  static std::string RecordName(RecordType t) {
    switch (t) {
      case RecordType::SerializedStreamHeader: return "SerializedStreamHeader";
      case RecordType::ClassWithId: return "ClassWithId";
      case RecordType::SystemClassWithMembers: return "SystemClassWithMembers";
      case RecordType::ClassWithMembers: return "ClassWithMembers";
      case RecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
      case RecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
      case RecordType::BinaryObjectString: return "BinaryObjectString";
      case RecordType::BinaryArray: return "BinaryArray";
      case RecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
      case RecordType::MemberReference: return "MemberReference";
      case RecordType::ObjectNull: return "ObjectNull";
      case RecordType::MessageEnd: return "MessageEnd";
      case RecordType::BinaryLibrary: return "BinaryLibrary";
      case RecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
      case RecordType::ObjectNullMultiple: return "ObjectNullMultiple";
      case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
      case RecordType::ArraySingleObject: return "ArraySingleObject";
      case RecordType::ArraySingleString: return "ArraySingleString";
      case RecordType::MethodCall: return "MethodCall";
      case RecordType::MethodReturn: return "MethodReturn";
    }
    // Tags are cast from a raw byte, so values outside the enum arrive here and are shown as
    // numbers.
    return engine::cat("unknown record type ", static_cast<int>(t));
  }

  void ReadHeader() {
    if (in_.empty()) Fail("stream is empty");
    if (Byte() != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
      Fail("stream does not start with a SerializedStreamHeader record");
    }
    // Each read moves pos_, so the four must stay in this order. The root id is kept for
    // MakeRecord, since the root object may stand anywhere in the stream.
    root_id_ = Int32();
    Int32();  // header id: only meaningful to remoting
    const int32_t major = Int32();
    const int32_t minor = Int32();
    if (major != 1 || minor != 0) Fail(engine::cat("stream version ", major, ".", minor, " is not 1.0"));
    if (root_id_ == 0) Fail("stream header names root object 0");
  }

  void ReadLibrary() {
    const int32_t id = ObjectId("BinaryLibrary");
    Text();  // the library's name: not ours to check
    if (!libraries_.insert(id).second) Fail(engine::cat("library id ", id, " is declared twice"));
  }

  PrimitiveType ReadPrimitiveType(bool allow_null_and_string) {
    const std::size_t at = pos_;
    const uint8_t b = Byte();
    const auto t = static_cast<PrimitiveType>(b);
    // Tested on the raw byte: the valid codes run from 1 to 18 with a gap at 4.
    const bool known = (b >= 1 && b <= 18 && b != 4);
    if (!known) Fail(engine::cat("at byte ", at, ": unknown primitive type ", static_cast<int>(b)));
    if (!allow_null_and_string && (t == PrimitiveType::Null || t == PrimitiveType::String)) {
      Fail(engine::cat("at byte ", at, ": primitive type ", PrimitiveName(t), " is not allowed here"));
    }
    return t;
  }

  Value ReadPrimitiveValue(PrimitiveType t) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.type = t;
    // Only Boolean and Int32 values are stored, being the ones the Assign overloads ask for. The
    // rest is stepped over and keeps just its type. A record field of a new primitive type needs
    // its value stored here as well.
    switch (t) {
      case PrimitiveType::Boolean: v.integer = Byte() != 0; break;
      case PrimitiveType::Int32: v.integer = Int32(); break;
      case PrimitiveType::Char: {
        const std::size_t at = pos_;
        const uint8_t lead = Byte();
        // The lead byte tells how many bytes follow: E2 means two, F0 three. A continuation byte,
        // or one from F8 up, gives 4, which marks an invalid lead.
        const std::size_t extra = lead < 0x80 ? 0 : (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2
                                  : (lead & 0xf8) == 0xf0                 ? 3
                                                                          : 4;
        if (extra == 4) Fail(engine::cat("at byte ", at, ": Char value is not UTF-8"));
        Need(extra);
        pos_ += extra;
        break;
      }
      // A Decimal is written as length-prefixed text, so Text finds its end.
      case PrimitiveType::Decimal: Text(); break;
      default: {
        const std::size_t size = PrimitiveSize(t);
        Need(size);
        pos_ += size;
      }
    }
    return v;
  }

  void ReadPrimitiveValues(PrimitiveType t, int64_t count, std::vector<bool>* booleans) {
    const std::size_t size = PrimitiveSize(t);
    const std::size_t at = pos_;
    // Every value takes at least one byte, so a count beyond the bytes left is damage.
    if (static_cast<uint64_t>(count) > Remaining() / (size ? size : 1)) {
      Fail(engine::cat("at byte ", at, ": ", count, " ", PrimitiveName(t), " values run past the end"));
    }
    // Callers pass booleans only for type Boolean, at one byte per value, so the count alone moves
    // pos_. The resize follows the check above, which bounds it by the stream's length.
    if (booleans) {
      booleans->resize(static_cast<std::size_t>(count));
      for (int64_t i = 0; i < count; ++i) (*booleans)[i] = in_[pos_ + i] != 0;
      pos_ += static_cast<std::size_t>(count);
    } else if (size) {
      pos_ += static_cast<std::size_t>(count) * size;
    } else {
      for (int64_t i = 0; i < count; ++i) ReadPrimitiveValue(t);
    }
  }

  MemberInfo ReadAdditionalInfo(MemberInfo m) {
    // Must consume exactly what belongs to the type, or every later field is misread. Class names
    // are read past and not compared with the object found in the member.
    switch (m.type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: m.primitive = ReadPrimitiveType(false); break;
      case BinaryType::SystemClass: Text(); break;
      case BinaryType::Class:
        Text();
        library_uses_.push_back(Int32());
        break;
      default: break;
    }
    return m;
  }

  BinaryType ReadBinaryType() {
    const std::size_t at = pos_;
    const uint8_t b = Byte();
    // Relies on PrimitiveArray having the highest code.
    if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
      Fail(engine::cat("at byte ", at, ": unknown member type ", static_cast<int>(b)));
    }
    return static_cast<BinaryType>(b);
  }

  void Define(int32_t id, std::size_t at, Object object) {
    // emplace leaves the first object in place and reports the clash, so a repeated id stops the
    // read instead of replacing an object.
    if (!objects_.emplace(id, std::move(object)).second) {
      Fail(engine::cat("at byte ", at, ": object id ", id, " is defined twice"));
    }
  }

  // Reads the referenceable record whose tag has been consumed; returns its id.
  int32_t ReadObject(RecordType tag, std::size_t at, int depth) {
    // Top-level objects start at 0 and each inline level adds one, so depth 65 fails. Objects
    // joined by MemberReference do not recurse and do not count.
    if (depth > kMaxDepth) Fail(engine::cat("at byte ", at, ": objects nest deeper than ", kMaxDepth));
    switch (tag) {
      case RecordType::ClassWithId: {
        const int32_t id = ObjectId("ClassWithId");
        // Names an earlier object whose own record spelled out the class. Only such ids are in
        // metadata_, so the id of another ClassWithId object is not found.
        const int32_t metadata_id = Int32();
        auto it = metadata_.find(metadata_id);
        if (it == metadata_.end()) {
          Fail(engine::cat("at byte ", at, ": ClassWithId refers to class ", metadata_id, ", not seen before"));
        }
        // Braces evaluate left to right, so the object shares the layout before its members are
        // read. Nested classes may add to metadata_ and invalidate the iterator, which must not be
        // used after this line.
        ClassObject object{it->second, ReadMembers(*it->second, depth)};
        Define(id, at, std::move(object));
        return id;
      }
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes: {
        const int32_t id = ObjectId(RecordName(tag).c_str());
        auto info = std::make_shared<ClassInfo>();
        info->name = Text();
        const int32_t count = Count("member count");
        // Each member name takes at least one byte.
        if (static_cast<std::size_t>(count) > Remaining()) {
          Fail(engine::cat("at byte ", at, ": ", count, " members run past the end"));
        }
        info->members.resize(static_cast<std::size_t>(count));
        for (auto& m : info->members) m.name = Text();
        info->has_types = tag == RecordType::SystemClassWithMembersAndTypes ||
                          tag == RecordType::ClassWithMembersAndTypes;
        if (info->has_types) {
          // The stream holds all type codes first and then all additional infos, so these two
          // loops cannot be merged.
          for (auto& m : info->members) m.type = ReadBinaryType();
          for (auto& m : info->members) m = ReadAdditionalInfo(std::move(m));
        }
        // The library id stands between the member types and the values, so it must be read before
        // ReadMembers. System classes have none.
        if (tag == RecordType::ClassWithMembers || tag == RecordType::ClassWithMembersAndTypes) {
          library_uses_.push_back(Int32());
        }
        // Registered before the members are read, so that a member can hold another object of this
        // class as ClassWithId. The object itself is defined after its members; a link back to it
        // is resolved by CheckReferences.
        if (!metadata_.emplace(id, info).second) {
          Fail(engine::cat("at byte ", at, ": object id ", id, " is defined twice"));
        }
        ClassObject object{info, ReadMembers(*info, depth)};
        Define(id, at, std::move(object));
        return id;
      }
      case RecordType::BinaryObjectString: {
        const int32_t id = ObjectId("BinaryObjectString");
        Define(id, at, StringObject{Text()});
        return id;
      }
      case RecordType::ArraySinglePrimitive: {
        const int32_t id = ObjectId("ArraySinglePrimitive");
        const int32_t length = Count("array length");
        const PrimitiveType t = ReadPrimitiveType(false);
        // Boolean arrays keep their values because an Assign overload takes them; of other arrays
        // only a description is stored.
        if (t == PrimitiveType::Boolean) {
          BoolArrayObject array;
          ReadPrimitiveValues(t, length, &array.values);
          Define(id, at, std::move(array));
        } else {
          ReadPrimitiveValues(t, length, nullptr);
          Define(id, at, OtherArrayObject{std::string(PrimitiveName(t)) + " array"});
        }
        return id;
      }
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        const int32_t id = ObjectId(RecordName(tag).c_str());
        const int32_t length = Count("array length");
        ReadElements(length, depth, tag == RecordType::ArraySingleString);
        Define(id, at, OtherArrayObject{tag == RecordType::ArraySingleString ? "String array" : "Object array"});
        return id;
      }
      case RecordType::BinaryArray: return ReadBinaryArray(at, depth);
      default: break;
    }
    Fail(engine::cat("at byte ", at, ": ", RecordName(tag), " is not an object record"));
  }

  int32_t ReadBinaryArray(std::size_t at, int depth) {
    const int32_t id = ObjectId("BinaryArray");
    const uint8_t kind_byte = Byte();
    if (kind_byte > static_cast<uint8_t>(BinaryArrayType::RectangularOffset)) {
      Fail(engine::cat("at byte ", at, ": unknown BinaryArray kind ", static_cast<int>(kind_byte)));
    }
    const auto kind = static_cast<BinaryArrayType>(kind_byte);
    const int32_t rank = Count("array rank");
    if (rank < 1 || rank > kMaxRank) Fail(engine::cat("at byte ", at, ": array rank ", rank));
    int64_t total = 1;
    for (int32_t r = 0; r < rank; ++r) {
      const int32_t length = Count("array length");
      // Both factors are below 2^31, so the product fits in 64 bits before it is checked: 65536 *
      // 65536 = 2^32 is refused. A zero length leaves a total of 0 and no elements to read.
      total *= length;
      if (total > std::numeric_limits<int32_t>::max()) Fail(engine::cat("at byte ", at, ": array too large"));
    }
    bool zero_based = true;
    if (kind == BinaryArrayType::SingleOffset || kind == BinaryArrayType::JaggedOffset ||
        kind == BinaryArrayType::RectangularOffset) {
      // Int32() stands left of && so that each lower bound is consumed even after a nonzero one;
      // swapped, the short circuit would leave bytes unread.
      for (int32_t r = 0; r < rank; ++r) zero_based = (Int32() == 0) && zero_based;
    }
    MemberInfo element;
    element.type = ReadBinaryType();
    element = ReadAdditionalInfo(std::move(element));
    if (element.type == BinaryType::Primitive) {
      // A Boolean field has no place for a shape or an offset. A 2 by 3 array is therefore stepped
      // over as six bytes and stored as a description only.
      const bool plain_bools = element.primitive == PrimitiveType::Boolean && rank == 1 && zero_based &&
                               (kind == BinaryArrayType::Single || kind == BinaryArrayType::SingleOffset);
      if (plain_bools) {
        BoolArrayObject array;
        ReadPrimitiveValues(element.primitive, total, &array.values);
        Define(id, at, std::move(array));
        return id;
      }
      ReadPrimitiveValues(element.primitive, total, nullptr);
    } else {
      ReadElements(total, depth, false);
    }
    Define(id, at, OtherArrayObject{"multi-part array"});
    return id;
  }

  // One member or element that is written as a record. Null runs come back as
  // `nulls` > 1 so the caller can skip that many slots.
  Value ReadValueRecord(int depth, int64_t slots_left, int64_t& nulls, bool strings_only) {
    nulls = 1;
    for (;;) {
      const std::size_t at = pos_;
      const auto tag = static_cast<RecordType>(Byte());
      switch (tag) {
        // A library may be declared right before the value that needs it. The continue belongs to
        // the for loop and reads the next tag.
        case RecordType::BinaryLibrary: ReadLibrary(); continue;
        case RecordType::ObjectNull: return Value{};
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          nulls = tag == RecordType::ObjectNullMultiple256 ? Byte() : Count("null count");
          // A run of 0 would keep the callers from advancing, and one past the slots left would
          // overrun their count: with 2 slots left, a run of 3 fails.
          if (nulls < 1 || nulls > slots_left) {
            Fail(engine::cat("at byte ", at, ": a run of ", nulls, " nulls where ", slots_left, " slots are left"));
          }
          return Value{};
        }
        case RecordType::MemberReference: {
          Value v;
          v.kind = Value::Kind::Reference;
          v.ref = ObjectId("MemberReference");
          // The target may not have been read yet, so the id is noted with its position for
          // CheckReferences.
          references_.emplace_back(v.ref, at);
          return v;
        }
        case RecordType::MemberPrimitiveTyped:
          // Here the type code precedes the value, unlike a member with a declared type, whose
          // value stands bare.
          if (!strings_only) return ReadPrimitiveValue(ReadPrimitiveType(false));
          break;
        default:
          if (IsReferenceable(tag) && (!strings_only || tag == RecordType::BinaryObjectString)) {
            Value v;
            v.kind = Value::Kind::Reference;
            // The object goes into objects_ and only its id comes back, so Assign cannot tell
            // inline from referenced objects.
            v.ref = ReadObject(tag, at, depth + 1);
            return v;
          }
          break;
      }
      Fail(engine::cat("at byte ", at, ": ", RecordName(tag), " is not allowed as a value here"));
    }
  }

  std::vector<Value> ReadMembers(const ClassInfo& info, int depth) {
    const auto n = static_cast<int64_t>(info.members.size());
    std::vector<Value> values(info.members.size());
    for (int64_t i = 0; i < n;) {
      const MemberInfo& m = info.members[static_cast<std::size_t>(i)];
      if (info.has_types && m.type == BinaryType::Primitive) {
        values[static_cast<std::size_t>(i++)] = ReadPrimitiveValue(m.primitive);
        continue;
      }
      int64_t nulls = 1;
      // With five members, a run of 3 nulls at index 2 leaves slots 2 to 4 null and moves i to 5.
      values[static_cast<std::size_t>(i)] = ReadValueRecord(depth, n - i, nulls, false);
      i += nulls;  // the skipped slots stay null
    }
    return values;
  }

  void ReadElements(int64_t count, int depth, bool strings_only) {
    // The values are dropped, but objects defined inline stay in objects_ for references
    // elsewhere. The count is not held against the bytes left, since one short null run can cover
    // many elements; nothing is allocated by it.
    for (int64_t i = 0; i < count;) {
      int64_t nulls = 1;
      ReadValueRecord(depth, count - i, nulls, strings_only);
      i += nulls;
    }
  }

  void CheckReferences() const {
    for (const auto& [id, at] : references_) {
      if (!objects_.count(id)) Fail(engine::cat("at byte ", at, ": reference to object ", id, ", which is missing"));
    }
    for (int32_t lib : library_uses_) {
      if (!libraries_.count(lib)) Fail(engine::cat("class refers to library ", lib, ", which is not declared"));
    }
  }

  // ---- the record -------------------------------------------------------------
  UserDataStreamResult MakeRecord() {
    auto root = objects_.find(root_id_);
    if (root == objects_.end()) Fail(engine::cat("root object ", root_id_, " is not in the stream"));
    const auto* object = std::get_if<ClassObject>(&root->second);
    // The name must match exactly, so a class name with a namespace in front is refused.
    if (!object || object->info->name != "UserData") {
      Fail("root object is a " + Describe(root->second) + ", not a UserData record", true);
    }
    const ClassInfo& info = *object->info;
    // The keys view the names inside the root's ClassInfo, which stays alive and unchanged while
    // the record is built.
    std::unordered_map<std::string_view, std::size_t> by_name;
    for (std::size_t i = 0; i < info.members.size(); ++i) {
      if (!by_name.emplace(info.members[i].name, i).second) {
        Fail("UserData member \"" + info.members[i].name + "\" appears twice");
      }
    }

    UserDataStreamResult result;
    UserData record;
    std::size_t matched = 0;
    // Walks the record's fields, not the stream's members, so member order does not matter. The
    // field's type selects the Assign overload, and each type in the record needs one.
    VisitUserDataFields(record, [&](std::string_view name, auto& field) {
      auto it = by_name.find(name);
      if (it == by_name.end()) {
        result.notes.push_back(engine::cat("member ", name, " is missing; it keeps the value of a new record"));
        return;
      }
      ++matched;
      Assign(name, object->values[it->second], field);
    });
    // Names in the stream are unique, so a lower count means at least one member matched no field.
    // The slower search runs only then.
    if (matched < info.members.size()) {
      for (const auto& m : info.members) {
        bool known = false;
        VisitUserDataFields(record, [&](std::string_view name, const auto&) { known = known || name == m.name; });
        if (!known) result.notes.push_back("member " + m.name + " is not part of the record; ignored");
      }
    }
    result.record = std::move(record);
    return result;
  }

  static std::string Holds(const Value& v) {
    switch (v.kind) {
      case Value::Kind::Null: return "null";
      case Value::Kind::Primitive: return PrimitiveName(v.type);
      case Value::Kind::Reference: return "a reference";
    }
    return "?";
  }

  void AssignPrimitive(std::string_view name, const Value& v, PrimitiveType want, int64_t& out) const {
    // The type must match exactly: an Int16 does not fill an Int32 field. want may only be Boolean
    // or Int32, since ReadPrimitiveValue stores no other values.
    if (v.kind != Value::Kind::Primitive || v.type != want) {
      Fail(engine::cat("member ", name, " holds ", Holds(v), ", expected ", PrimitiveName(want)), true);
    }
    out = v.integer;
  }

  void Assign(std::string_view name, const Value& v, int32_t& field) const {
    int64_t x = 0;
    AssignPrimitive(name, v, PrimitiveType::Int32, x);
    // The value was read as an Int32, so narrowing it loses nothing.
    field = static_cast<int32_t>(x);
  }
  void Assign(std::string_view name, const Value& v, bool& field) const {
    int64_t x = 0;
    AssignPrimitive(name, v, PrimitiveType::Boolean, x);
    field = x != 0;
  }
  const Object& Referenced(std::string_view name, const Value& v, const char* want) const {
    if (v.kind != Value::Kind::Reference) {
      Fail(engine::cat("member ", name, " holds ", Holds(v), ", expected ", want), true);
    }
    // Inline objects are not in references_, but ReadObject defined them before it returned their
    // id.
    return objects_.at(v.ref);  // every reference was checked to resolve
  }
  void Assign(std::string_view name, const Value& v, std::optional<std::string>& field) const {
    // An explicit null empties the field, whereas a missing member leaves it as a new record has
    // it.
    if (v.kind == Value::Kind::Null) {
      field.reset();
      return;
    }
    const Object& o = Referenced(name, v, "a string");
    const auto* s = std::get_if<StringObject>(&o);
    if (!s) Fail(engine::cat("member ", name, " refers to a ", Describe(o), ", expected a string"), true);
    field = s->text;
  }
  void Assign(std::string_view name, const Value& v, std::optional<std::vector<bool>>& field) const {
    if (v.kind == Value::Kind::Null) {
      field.reset();
      return;
    }
    const Object& o = Referenced(name, v, "a Boolean array");
    const auto* a = std::get_if<BoolArrayObject>(&o);
    if (!a) Fail(engine::cat("member ", name, " refers to a ", Describe(o), ", expected a Boolean array"), true);
    field = a->values;
  }

  std::span<const uint8_t> in_;
  std::size_t pos_ = 0;
  int32_t root_id_ = 0;
  std::unordered_map<int32_t, Object> objects_;
  // Keyed by the id of the object whose record spelled out the class.
  std::unordered_map<int32_t, std::shared_ptr<const ClassInfo>> metadata_;
  std::unordered_set<int32_t> libraries_;
  std::vector<int32_t> library_uses_;
  std::vector<std::pair<int32_t, std::size_t>> references_;
};

}  // namespace

UserDataStreamResult ReadUserDataStream(std::span<const uint8_t> bytes) {
  try {
    return Reader(bytes).Run();
  } catch (const StreamFailure& f) {
    // Starts from a fresh result, so notes gathered before the failure are dropped and record
    // stays empty.
    UserDataStreamResult result;
    result.error = f.message;
    result.not_user_data = f.not_user_data;
    return result;
  } catch (const std::bad_alloc&) {
    UserDataStreamResult result;
    result.error = "stream needs more memory than is available";
    return result;
  }
}

}  // namespace progress
