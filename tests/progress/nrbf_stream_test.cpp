// The record's MS-NRBF stream: the exact bytes we write, and the shapes of
// the same record that other writers produce, which the reader must take.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "progress/user_data/nrbf_reader.h"
#include "progress/user_data/nrbf_writer.h"
#include "tests/progress/nrbf_stream_builder.h"

namespace {

using BT = StreamBuilder::BT;

// The values are picked so that a slip in reading shows: -5 needs the sign of an int32, 0x7fffffff
// is its largest value, and dayLogin has a text where NewUserData leaves it null. Pen 3 and eraser
// 5 are added to the first entries, which NewUserData already marks owned, so shifted or swapped
// arrays do not compare equal.
progress::UserData Sample() {
  progress::UserData d = progress::NewUserData(8, 6);
  d.Level_Unlock = 37;
  d.Level_Last_Play = 36;
  d.End_Tut_Level1 = true;
  d.End_Tut_Level3 = true;
  d.Gem = 1234;
  d.Count_Hint = -5;
  d.Count_Ads_Gem = 5;
  d.MusicEnabled = false;
  d.VibrationEnabled = true;
  d.CurrentVersion = "0.1.0";
  d.StarRateGame = 4;
  (*d.UnlockPen)[3] = true;
  d.PenSelected = 3;
  (*d.UnlockEraser)[5] = true;
  d.EraserSelected = 5;
  d.Count_Login_Day = 9;
  d.Count_Claim_Login_Day = 0x7fffffff;
  d.dayLogin = "03/25/2024 10:00:00";
  return d;
}

// How a writer lays the record out. The defaults are the layout we write.
struct Shape {
  std::string library = "inkride";
  // WritesExactlyTheRecordSequence compares the game's bytes with Write(d, Shape{}), so these
  // defaults must stay the ids that SerializeUserData gives its objects. A change of numbering on
  // one side needs the same change on the other.
  int32_t root = 1, lib = 2, version_id = 3, pen_id = 4, eraser_id = 5, day_id = 6;
  bool arrays_first = false;      // the arrays as top-level records before the class
  bool binary_arrays = false;     // BinaryArray records instead of ArraySinglePrimitive
  bool untyped = false;           // ClassWithMembers: no member types, values as records
  bool reversed = false;          // members in reverse order
  bool strings_after = false;     // strings as references to objects after the class
  bool day_refs_version = false;  // dayLogin as a reference to CurrentVersion's string object
  // Do not combine this with arrays_first: Write would emit each present array twice under one id,
  // before the class and again inside it, and the reader refuses an id that is defined twice.
  bool inline_arrays = false;     // the arrays inline in the member list
};

// Builds the stream through StreamBuilder, not SerializeUserData, so the tests have a second
// source of bytes to compare with. Records go out as header, library, perhaps the arrays, the
// class with its values, the objects it refers to, and MessageEnd.
std::vector<uint8_t> Write(const progress::UserData& d, const Shape& s) {
  StreamBuilder b;
  b.header(s.root).library(s.lib, s.library);
  auto write_array = [&](int32_t id, const std::vector<bool>& values) {
    // The last argument follows the parity of the id. With the default ids the pen array (4) gets
    // true and the eraser array (5) false, so one stream covers both values.
    if (s.binary_arrays) b.binary_bool_array(id, values, id % 2 == 0);
    else b.bool_array(id, values);
  };
  if (s.arrays_first) {
    if (d.UnlockPen) write_array(s.pen_id, *d.UnlockPen);
    if (d.UnlockEraser) write_array(s.eraser_id, *d.UnlockEraser);
  }
  auto members = UserDataMembers();
  // This must happen before class_head: the loop below emits values in the order of this list, and
  // the format pairs names with values by position alone.
  if (s.reversed) std::reverse(members.begin(), members.end());
  b.class_head(s.root, "UserData", members, s.lib, !s.untyped);

  // An object written between the member values would be taken for the next value, so objects that
  // are only referred to wait here until the class is complete. The closures copy the id and the
  // field's value, because the id ends with the visitor call; b lives until Write returns.
  std::vector<std::function<void()>> after;
  for (const auto& m : members) {
    // The visitor has its own fixed order, so each member walks the fields and the return below
    // skips those with another name. A member without a matching field would get no value and
    // shift what follows.
    progress::VisitUserDataFields(d, [&](std::string_view name, const auto& field) {
      if (name != m.name) return;
      using F = std::decay_t<decltype(field)>;
      if constexpr (std::is_same_v<F, int32_t>) {
        // Without declared member types the reader cannot know that four raw bytes are coming, so
        // the value goes out as a record that names its own type.
        s.untyped ? b.typed_int32(field) : b.int32(field);
      } else if constexpr (std::is_same_v<F, bool>) {
        s.untyped ? b.typed_bool(field) : b.byte(field);
      } else if constexpr (std::is_same_v<F, std::optional<std::string>>) {
        // A string field other than dayLogin takes version_id, so a further string field needs an
        // id of its own here, or the stream would define one id twice.
        const int32_t id = name == "dayLogin" ? s.day_id : s.version_id;
        if (!field) {
          b.null();
        } else if (s.day_refs_version && name == "dayLogin") {
          // The field's own text is not written in this shape. The caller has to make dayLogin
          // equal to CurrentVersion and keep CurrentVersion present, or the reference gives
          // another text or points at nothing.
          b.reference(s.version_id);
        } else if (s.strings_after) {
          b.reference(id);
          after.push_back([&b, id, text = *field] { b.string_object(id, text); });
        } else {
          b.string_object(id, *field);
        }
      } else {
        const int32_t id = name == "UnlockPen" ? s.pen_id : s.eraser_id;
        if (!field) {
          b.null();
        } else if (s.inline_arrays) {
          write_array(id, *field);
        } else {
          b.reference(id);
          // With arrays_first the array is already in the stream and the reference points back to
          // it, so nothing is queued; otherwise it points forward.
          if (!s.arrays_first) after.push_back([&, id, values = *field] { write_array(id, values); });
        }
      }
    });
  }
  for (auto& f : after) f();
  b.end();
  return b.bytes;
}

TEST(NrbfStream, WritesExactlyTheRecordSequence) {
  for (const progress::UserData& d : {Sample(), progress::NewUserData(3, 2)}) {
    EXPECT_EQ(progress::SerializeUserData(d), Write(d, Shape{})) << "record with Gem " << d.Gem;
  }
}

TEST(NrbfStream, NewRecordWritesEmptyVersionAsStringAndAbsentLoginAsNull) {
  const std::vector<uint8_t> bytes = progress::SerializeUserData(progress::NewUserData(1, 1));
  // The empty CurrentVersion is a BinaryObjectString of length 0 with id 3...
  const std::vector<uint8_t> empty_string = {6, 3, 0, 0, 0, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), empty_string.begin(), empty_string.end()), bytes.end());
  // ...and the record ends: dayLogin null, two arrays of one owned entry, MessageEnd.
  const std::vector<uint8_t> tail = {10, 15, 4, 0, 0, 0, 1, 0, 0, 0, 1, 1, 15, 5, 0, 0, 0, 1, 0, 0, 0, 1, 1, 11};
  // The tail is 24 bytes: the null, two arrays of 11 bytes (type, four-byte id, four-byte length,
  // element type, one value) and the end. This check must be an ASSERT, as the iterator arithmetic
  // below would otherwise step before the first byte.
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size())));
}

TEST(NrbfStream, ReadsEveryShapeOfTheRecord) {
  struct Case {
    const char* name;
    Shape shape;
  };
  Shape platform;  // what the platform's formatter writes: a long library name
  platform.library = "SomeGame-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  Shape ids;
  ids.root = 1000;
  ids.lib = 7;
  ids.version_id = -4;
  ids.pen_id = 900;
  ids.eraser_id = 2;
  ids.day_id = 55;
  Shape arrays_first;
  arrays_first.arrays_first = true;
  Shape binary;
  binary.binary_arrays = true;
  Shape untyped;
  untyped.untyped = true;
  Shape reversed;
  reversed.reversed = true;
  Shape strings_after;
  strings_after.strings_after = true;
  Shape inline_arrays;
  inline_arrays.inline_arrays = true;
  inline_arrays.binary_arrays = true;
  // Turning the options on together catches shapes that work alone but not combined, such as a
  // reversed member list whose references point back to arrays and forward to strings.
  Shape everything = ids;
  everything.library = platform.library;
  everything.arrays_first = everything.binary_arrays = everything.untyped = everything.reversed = true;
  everything.strings_after = true;

  const Case cases[] = {
      {"ours", Shape{}},
      {"platform library name", platform},
      {"ids in another order", ids},
      {"arrays before the class", arrays_first},
      {"BinaryArray records", binary},
      {"no member types", untyped},
      {"members reversed", reversed},
      {"strings after the class", strings_after},
      {"arrays inline", inline_arrays},
      {"all of these", everything},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const progress::UserDataStreamResult r = progress::ReadUserDataStream(Write(Sample(), c.shape));
    ASSERT_TRUE(r.record) << r.error;
    EXPECT_EQ(*r.record, Sample());
    EXPECT_TRUE(r.notes.empty());
  }
}

TEST(NrbfStream, StringGivenOnceAndReferencedAgain) {
  // The formatter writes one string object for equal texts and refers back to it.
  progress::UserData d = Sample();
  d.dayLogin = d.CurrentVersion;
  Shape s;
  s.day_refs_version = true;
  const progress::UserDataStreamResult r = progress::ReadUserDataStream(Write(d, s));
  ASSERT_TRUE(r.record) << r.error;
  EXPECT_EQ(r.record->dayLogin, "0.1.0");
}

// A null must come back as an absent value, not as a default. Filling in a missing unlock array is
// the work of UserDataManager::Load, not of the reader.
TEST(NrbfStream, NullStringsAndArraysStayAbsent) {
  progress::UserData d = Sample();
  d.CurrentVersion.reset();
  d.dayLogin.reset();
  d.UnlockPen.reset();
  d.UnlockEraser.reset();
  for (bool untyped : {false, true}) {
    Shape s;
    s.untyped = untyped;
    const progress::UserDataStreamResult r = progress::ReadUserDataStream(Write(d, s));
    ASSERT_TRUE(r.record) << r.error;
    EXPECT_EQ(*r.record, d);
  }
  // A run of nulls (ObjectNullMultiple256) may stand for several members.
  StreamBuilder b;
  b.header(1).library(2, "x");
  b.class_head(1, "UserData",
               {{"CurrentVersion", BT::String}, {"dayLogin", BT::String},
                {"UnlockPen", BT::PrimitiveArray, StreamBuilder::PT::Boolean}, {"Gem", BT::Primitive, StreamBuilder::PT::Int32}},
               2);
  // The run of three fills both strings and the array, and the next four bytes belong to Gem. If
  // the run counted as one member's value, the reader would look for a record where the 77 stands.
  b.record(StreamBuilder::RT::ObjectNullMultiple256).byte(3).int32(77).end();
  const progress::UserDataStreamResult r = progress::ReadUserDataStream(b.bytes);
  ASSERT_TRUE(r.record) << r.error;
  EXPECT_FALSE(r.record->CurrentVersion);
  EXPECT_FALSE(r.record->dayLogin);
  EXPECT_FALSE(r.record->UnlockPen);
  EXPECT_EQ(r.record->Gem, 77);
}

TEST(NrbfStream, RootAfterAnEarlierObjectOfTheSameClass) {
  // A second UserData refers to the first one's member list (ClassWithId).
  const progress::UserData d = Sample();
  StreamBuilder b;
  b.header(1).library(2, "x");
  auto members = UserDataMembers();
  b.class_head(50, "UserData", members, 2);
  // The first object holds zeros and nulls, so taking it for the root, in place of the object with
  // the header's id 1, would fail the comparison with d.
  for (const auto& m : members) {
    if (m.type == BT::Primitive) {
      m.primitive == StreamBuilder::PT::Int32 ? b.int32(0) : b.byte(0);
    } else {
      b.null();
    }
  }
  b.class_with_id(1, 50);
  // Unlike Write, this relies on the visitor's order being the order of UserDataMembers(), because
  // the values must follow the member list of object 50. It also dereferences both strings, which
  // Sample sets.
  progress::VisitUserDataFields(d, [&](std::string_view name, const auto& field) {
    using F = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<F, int32_t>) b.int32(field);
    else if constexpr (std::is_same_v<F, bool>) b.byte(field);
    else if constexpr (std::is_same_v<F, std::optional<std::string>>) b.string_object(name == "dayLogin" ? 61 : 60, *field);
    else b.reference(name == "UnlockPen" ? 62 : 63);
  });
  b.bool_array(62, *d.UnlockPen).bool_array(63, *d.UnlockEraser).end();
  const progress::UserDataStreamResult r = progress::ReadUserDataStream(b.bytes);
  ASSERT_TRUE(r.record) << r.error;
  EXPECT_EQ(*r.record, d);
}

TEST(NrbfStream, MissingAndUnknownMembersAreNotedNotFatal) {
  StreamBuilder b;
  b.header(1).library(2, "x");
  b.class_head(1, "UserData",
               {{"Gem", BT::Primitive, StreamBuilder::PT::Int32}, {"FutureField", BT::Primitive, StreamBuilder::PT::Double}},
               2);
  b.int32(500);
  // These eight bytes are the Double of FutureField. The reader has to step over an unknown member
  // by the size of its declared type to arrive at MessageEnd.
  for (int i = 0; i < 8; ++i) b.byte(0);
  b.end();
  const progress::UserDataStreamResult r = progress::ReadUserDataStream(b.bytes);
  ASSERT_TRUE(r.record) << r.error;
  progress::UserData expected;
  expected.Gem = 500;
  EXPECT_EQ(*r.record, expected);
  // One note for each known field except Gem, which is the one present, plus one for FutureField.
  // The missing members keep the defaults of a plain UserData, not those of NewUserData.
  EXPECT_EQ(r.notes.size(), progress::kUserDataFieldCount - 1 + 1);
}

TEST(NrbfStream, InvalidUtf8InATextIsReplacedNotFatal) {
  progress::UserData d = Sample();
  // 0xc0 cannot begin a valid UTF-8 sequence, so the 0x80 after it stands alone too. The three bad
  // bytes therefore give three U+FFFD characters, each written EF BF BD.
  d.dayLogin = std::string("03/25\xff\xc0\x80/2024");
  const progress::UserDataStreamResult r = progress::ReadUserDataStream(progress::SerializeUserData(d));
  ASSERT_TRUE(r.record) << r.error;
  EXPECT_EQ(r.record->dayLogin, "03/25\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD/2024");
}

// The prefixes run from no bytes at all to a stream that lacks just MessageEnd. In that last one
// the whole record has been seen, and it must still be refused.
TEST(NrbfStream, EveryTruncationIsAnError) {
  const std::vector<uint8_t> bytes = progress::SerializeUserData(Sample());
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const progress::UserDataStreamResult r = progress::ReadUserDataStream(std::span(bytes.data(), n));
    EXPECT_FALSE(r.record) << "prefix of " << n;
    EXPECT_FALSE(r.error.empty()) << "prefix of " << n;
  }
}

TEST(NrbfStream, MalformedStreamsGiveClearErrors) {
  const auto good = progress::SerializeUserData(Sample());
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    const char* error_fragment;
    // True where the stream can be read but does not hold a UserData of the expected form: a
    // remoting call, another root, a member of the wrong type. False where the stream itself is
    // broken.
    bool not_user_data;
  };
  auto with_class = [](const std::string& class_name, std::vector<StreamBuilder::Member> members,
                       const std::function<void(StreamBuilder&)>& values) {
    StreamBuilder b;
    b.header(1).library(2, "x").class_head(1, class_name, std::move(members), 2);
    values(b);
    return b.end().bytes;
  };
  // The 17 bytes cut in the second case are the header record: a type byte and four int32 values.
  // In the case of the overlong string the length bytes e8 07 mean 0x68 + 7 * 128 = 1000, while a
  // single character follows.
  const Case cases[] = {
      {"empty", [] { return std::vector<uint8_t>{}; }, "empty", false},
      {"no header", [&] { return std::vector<uint8_t>(good.begin() + 17, good.end()); }, "SerializedStreamHeader", false},
      {"version 2.0", [] { return StreamBuilder().header(1, 2, 0).end().bytes; }, "version 2.0", false},
      {"unknown record", [] { return StreamBuilder().header(1).byte(0x30).end().bytes; }, "unknown record type 48", false},
      {"method call", [] { return StreamBuilder().header(1).record(StreamBuilder::RT::MethodCall).bytes; }, "remoting", true},
      {"stray value at top level", [] { return StreamBuilder().header(1).typed_int32(3).end().bytes; }, "not allowed", false},
      {"root missing", [] { return StreamBuilder().header(9).end().bytes; }, "root object 9", false},
      {"root is a string", [] { return StreamBuilder().header(1).string_object(1, "hi").end().bytes; }, "not a UserData", true},
      {"root of another class",
       [&] { return with_class("Other", {{"Gem", BT::Primitive, StreamBuilder::PT::Int32}}, [](auto& b) { b.int32(1); }); },
       "class \"Other\"", true},
      {"member of the wrong type",
       [&] { return with_class("UserData", {{"Gem", BT::String}}, [](auto& b) { b.string_object(5, "many"); }); },
       "member Gem holds a reference, expected Int32", true},
      {"array member refers to a string",
       [&] {
         // The reference comes before the string it names, so the mismatch can be found only once
         // object 5 has been read.
         return with_class("UserData", {{"UnlockPen", BT::PrimitiveArray, StreamBuilder::PT::Boolean}},
                           [](auto& b) { b.reference(5).string_object(5, "no"); });
       },
       "expected a Boolean array", true},
      {"dangling reference",
       [&] { return with_class("UserData", {{"dayLogin", BT::String}}, [](auto& b) { b.reference(77); }); },
       "object 77, which is missing", false},
      {"duplicate id",
       [&] { return with_class("UserData", {{"dayLogin", BT::String}}, [](auto& b) { b.string_object(1, "x"); }); },
       "defined twice", false},
      {"duplicate member",
       [&] {
         return with_class("UserData", {{"Gem", BT::Primitive, StreamBuilder::PT::Int32}, {"Gem", BT::Primitive, StreamBuilder::PT::Int32}},
                           [](auto& b) { b.int32(1).int32(2); });
       },
       "appears twice", false},
      {"undeclared library",
       [] {
         StreamBuilder b;
         b.header(1).class_head(1, "UserData", {}, 2);
         return b.end().bytes;
       },
       "library 2", false},
      {"string longer than the stream",
       [] { return StreamBuilder().header(1).record(StreamBuilder::RT::BinaryObjectString).int32(1).byte(0xe8).byte(0x07).byte('a').bytes; },
       "runs past the end", false},
      {"string length over five bytes",
       [] {
         // Each length byte carries seven bits, and its top bit says that another byte follows.
         // The fifth byte, 0x87, still has that bit set, so the length would need a sixth.
         return StreamBuilder().header(1).record(StreamBuilder::RT::BinaryObjectString).int32(1)
             .byte(0xff).byte(0xff).byte(0xff).byte(0xff).byte(0x87).byte(1).bytes;
       },
       "five bytes", false},
      {"array longer than the stream",
       [] { return StreamBuilder().header(1).record(StreamBuilder::RT::ArraySinglePrimitive).int32(1).int32(1 << 30).byte(1).bytes; },
       "run past the end", false},
      {"negative array length",
       [] { return StreamBuilder().header(1).record(StreamBuilder::RT::ArraySinglePrimitive).int32(1).int32(-1).byte(1).bytes; },
       "negative array length", false},
      {"unknown primitive type",
       [] { return StreamBuilder().header(1).record(StreamBuilder::RT::ArraySinglePrimitive).int32(1).int32(0).byte(4).bytes; },
       "unknown primitive type 4", false},
      {"null run past the members",
       [&] {
         return with_class("UserData", {{"dayLogin", BT::String}},
                           [](auto& b) { b.record(StreamBuilder::RT::ObjectNullMultiple256).byte(2); });
       },
       "run of 2 nulls", false},
      {"huge null run in an object array",
       [] {
         return StreamBuilder().header(1).record(StreamBuilder::RT::ArraySingleObject).int32(1).int32(3)
             .record(StreamBuilder::RT::ObjectNullMultiple).int32(0x7fffffff).end().bytes;
       },
       "run of 2147483647 nulls", false},
      {"class reference to unknown metadata", [] { return StreamBuilder().header(1).class_with_id(1, 40).end().bytes; }, "class 40", false},
      {"objects nested too deep",
       [] {
         StreamBuilder b;
         b.header(1).library(2, "x");
         // Each class is the value of the member "next" of the class before it, so the 100 heads
         // nest and the null closes the innermost. If the reader's depth limit is raised past
         // that, this case needs more levels.
         for (int i = 0; i < 100; ++i) b.class_head(i + 1, "Node", {{"next", BT::Object}}, 2);
         b.null();
         return b.end().bytes;
       },
       "nest deeper", false},
      {"array rank 0",
       [] { return StreamBuilder().header(1).record(StreamBuilder::RT::BinaryArray).int32(1).byte(0).int32(0).bytes; },
       "array rank 0", false},
      {"missing MessageEnd", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 1); }, "truncated", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const progress::UserDataStreamResult r = progress::ReadUserDataStream(c.make());
    EXPECT_FALSE(r.record);
    EXPECT_NE(r.error.find(c.error_fragment), std::string::npos) << r.error;
    EXPECT_EQ(r.not_user_data, c.not_user_data) << r.error;
  }
}

TEST(NrbfStream, BytesAfterMessageEndAreIgnored) {
  auto bytes = progress::SerializeUserData(Sample());
  bytes.insert(bytes.end(), {1, 2, 3});
  const progress::UserDataStreamResult r = progress::ReadUserDataStream(bytes);
  ASSERT_TRUE(r.record) << r.error;
  EXPECT_EQ(*r.record, Sample());
}

}  // namespace
