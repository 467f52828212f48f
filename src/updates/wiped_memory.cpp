/*
 * Keeps secret bytes in storage that can be overwritten before it is released. Strings grow
 * through `append_wiped`, because a plain append that reallocates would free the old characters
 * unwiped.
 */
#include "updates/wiped_memory.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace kiv::updates {
namespace {

struct WipedBlock {
  char* data;
  std::size_t size;
  WipeMemory wipe;
};

void free_wiped_block(gpointer block) {
  auto* owned = static_cast<WipedBlock*>(block);
  owned->wipe(owned->data, owned->size);
  delete[] owned->data;
  delete owned;
}

}  // namespace

void wipe_memory(void* data, std::size_t size) { sodium_memzero(data, size); }

GBytesPtr wiped_bytes(std::string_view data, WipeMemory wipe) {
  auto* block = new WipedBlock{new char[data.size() + 1], data.size(), wipe};
  std::memcpy(block->data, data.data(), data.size());
  // GLib passes `block`, not the data pointer, to the free function, which needs the size and the
  // wipe as well.
  return GBytesPtr(g_bytes_new_with_free_func(block->data, block->size, free_wiped_block, block));
}

std::string secret_text(std::string_view text, std::size_t room) {
  constexpr std::size_t kBeyondShortText = 64;
  std::string out;
  out.reserve(std::max(text.size() + room, kBeyondShortText));
  out.append(text);
  return out;
}

void append_wiped(std::string& out, std::string_view data, WipeMemory wipe) {
  // With 60 characters in a capacity of 64, adding 10 moves to a reserve of at least 128. `data`
  // must not view `out` itself, whose old storage is wiped before the append.
  if (out.size() + data.size() > out.capacity()) {
    std::string grown;
    grown.reserve(std::max(out.capacity() * 2, out.size() + data.size()));
    grown.append(out);
    wipe(out.data(), out.size());
    out.swap(grown);
  }
  out.append(data);
}

}  // namespace kiv::updates
