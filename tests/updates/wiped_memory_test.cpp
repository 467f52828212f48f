// Memory for secrets: wiped when the GBytes goes and when a text outgrows
// its storage.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "updates/wiped_memory.hpp"

namespace kiv::updates {
namespace {

// What each wipe found before it wiped, and whether it left only zeros.
struct Wipes {
  std::vector<std::string> found;
  bool allZero = true;
};
// The wipe callback receives just an address and a size, so the recorder reaches the current
// test's record through this global.
Wipes* gWipes = nullptr;

// Copies the contents first, then wipes, then looks at the bytes while the storage is still
// allocated; after the callback returns, it may be freed.
void recording_wipe(void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  gWipes->found.emplace_back(bytes, size);
  wipe_memory(data, size);
  // One wipe that leaves a nonzero byte keeps the flag false for the rest of the test.
  gWipes->allZero = gWipes->allZero && std::all_of(bytes, bytes + size, [](char c) { return c == 0; });
}

class WipedMemory : public ::testing::Test {
 protected:
  void SetUp() override { gWipes = &wipes; }
  // The record is a member of the fixture and goes with it, so the pointer is cleared before then.
  void TearDown() override { gWipes = nullptr; }
  Wipes wipes;
};

TEST_F(WipedMemory, BytesAreWipedWhenTheLastReferenceGoes) {
  GBytesPtr bytes = wiped_bytes("secret\n", recording_wipe);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  EXPECT_EQ(std::string(data, size), "secret\n");

  // Two references are held from here on, and dropping the first must not wipe what the second can
  // still read.
  GBytes* second = g_bytes_ref(bytes.get());
  bytes.reset();
  EXPECT_TRUE(wipes.found.empty()) << "wiped while still held";
  g_bytes_unref(second);
  EXPECT_EQ(wipes.found, std::vector<std::string>{"secret\n"});
  EXPECT_TRUE(wipes.allZero);
}

TEST_F(WipedMemory, AppendingWipesTheStorageItOutgrows) {
  std::string out = secret_text("");
  // The capacity depends on the standard library, so the test asks for it and fills it exactly.
  // The next append, of two characters, is then sure to need new storage.
  const std::size_t room = out.capacity();
  append_wiped(out, std::string(room, 'a'), recording_wipe);
  EXPECT_TRUE(wipes.found.empty()) << "grew while it had room";

  append_wiped(out, "bc", recording_wipe);
  EXPECT_EQ(out, std::string(room, 'a') + "bc");
  // Exactly one wipe, of the old storage with its full contents.
  EXPECT_EQ(wipes.found, std::vector<std::string>{std::string(room, 'a')});
  EXPECT_TRUE(wipes.allZero);
}

// A string this short would normally sit inside the string object itself, where a move copies the
// characters and can leave the old ones behind. An unchanged data pointer shows that the storage
// was handed over.
TEST(SecretText, KeepsEvenAShortTextOnTheHeap) {
  std::string text = secret_text("pw", 1);
  const char* storage = text.data();
  const std::string moved = std::move(text);
  EXPECT_EQ(moved, "pw");
  EXPECT_EQ(moved.data(), storage) << "the move copied the characters";
}

}  // namespace
}  // namespace kiv::updates
