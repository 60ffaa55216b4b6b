// libFuzzer target: the MS-NRBF reader of the user record over any bytes.
// A stream that reads must write back to a stream that reads the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "progress/user_data/nrbf_reader.h"
#include "progress/user_data/nrbf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const progress::UserDataStreamResult r = progress::ReadUserDataStream(std::span(data, size));
  if (!r.record) {
    if (r.error.empty()) std::abort();  // every failure says why
    return 0;
  }
  const progress::UserDataStreamResult again = progress::ReadUserDataStream(progress::SerializeUserData(*r.record));
  if (!again.record || !(*again.record == *r.record)) std::abort();
  return 0;
}
