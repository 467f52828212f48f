/*
 * Builds .deb and .rpm packages as byte vectors for the update tests, in two independent ways. The
 * hand-made ones are put together in memory: libarchive writes tar archives that become members of
 * an outer ar archive, while the RPM is a fixed lead followed by two header structures and filler.
 * The tool-made ones fill in the packaging templates, lay out a file tree under the caller's
 * directory, run dpkg-deb or rpmbuild and read the result back. A missing tool gives an empty
 * optional, whereas a failed build is reported to GoogleTest from inside the function, so these
 * must run within a test.
 */
#include "test_packages.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace kiv::updates::testing {
namespace {

namespace fs = std::filesystem;

struct WriterDeleter {
  void operator()(archive* a) const { archive_write_free(a); }
};

// Write callback for libarchive: out is the Bytes passed to archive_write_open. Returning the full
// length tells the library that the whole block was taken; a smaller count would mean a partial
// write.
la_ssize_t append(archive*, void* out, const void* data, size_t length) {
  auto* bytes = static_cast<Bytes*>(out);
  bytes->insert(bytes->end(), static_cast<const std::uint8_t*>(data),
                static_cast<const std::uint8_t*>(data) + length);
  return static_cast<la_ssize_t>(length);
}

// An archive of regular files, in the given format and compression.
Bytes archive_of(const std::vector<std::pair<std::string, std::string>>& files, bool ar,
                 const std::string& filter) {
  // Declared before the archive so that it is destroyed after it, since the archive holds a
  // pointer to it until it is closed.
  Bytes out;
  std::unique_ptr<archive, WriterDeleter> a(archive_write_new());
  // The filter is ignored for ar, whose members are already compressed where needed. For tar, any
  // name other than the three below, including an empty one, gives an uncompressed archive.
  if (ar) {
    archive_write_set_format_ar_svr4(a.get());
  } else {
    archive_write_set_format_ustar(a.get());
    if (filter == "gz") archive_write_add_filter_gzip(a.get());
    if (filter == "xz") archive_write_add_filter_xz(a.get());
    if (filter == "zst") archive_write_add_filter_zstd(a.get());
  }
  // A last block size of 1 turns off the padding of the output to a full block, so the archive
  // ends where its format ends.
  archive_write_set_bytes_in_last_block(a.get(), 1);
  archive_write_open(a.get(), &out, nullptr, &append, nullptr);
  for (const auto& [name, data] : files) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(e.get(), name.c_str());
    archive_entry_set_filetype(e.get(), AE_IFREG);
    archive_entry_set_perm(e.get(), 0644);
    // The size goes into the member's header, which is written ahead of the data, so it must be
    // set before archive_write_header.
    archive_entry_set_size(e.get(), static_cast<la_int64_t>(data.size()));
    archive_write_header(a.get(), e.get());
    archive_write_data(a.get(), data.data(), data.size());
  }
  // Closing pushes the remaining buffered and compressed bytes through append. Left to the
  // deleter, that would happen only after the return value had been formed.
  archive_write_close(a.get());
  return out;
}

std::string text_of(const Bytes& b) { return {b.begin(), b.end()}; }

// Big-endian, as RPM headers store their numbers: 1000 becomes 00 00 03 e8.
void put32(Bytes& b, std::uint32_t v) {
  for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A header structure: its entries (tag, type, data) and their data store.
Bytes rpm_header(const std::vector<std::tuple<std::uint32_t, std::uint32_t, Bytes>>& entries) {
  // An index entry takes 16 bytes: tag, type, offset into the store and count. The offset is the
  // store's size before the entry's data is added, so after the name "kiv-strovo" with its
  // terminating zero the next entry starts at 11.
  Bytes index, store;
  for (const auto& [tag, type, data] : entries) {
    put32(index, tag);
    put32(index, type);
    put32(index, static_cast<std::uint32_t>(store.size()));
    // The count is fixed at 1, so an entry can carry a single string or number but no array.
    put32(index, 1);
    store.insert(store.end(), data.begin(), data.end());
  }
  // Magic, version and four reserved bytes. The two counts that follow let a reader compute where
  // the header ends: 16 bytes, plus 16 for each entry, plus the store.
  Bytes h = {0x8e, 0xad, 0xe8, 0x01, 0, 0, 0, 0};
  put32(h, static_cast<std::uint32_t>(entries.size()));
  put32(h, static_cast<std::uint32_t>(store.size()));
  h.insert(h.end(), index.begin(), index.end());
  h.insert(h.end(), store.begin(), store.end());
  return h;
}

Bytes c_string(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

Bytes read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string read_text(const fs::path& p) { return text_of(read_file(p)); }

void write_text(const fs::path& p, const std::string& text) {
  // An ofstream does not create missing directories, so they are made first.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the placeholder is
  // not replaced again. The placeholder must not be empty, or the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

bool installed(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

bool run_quietly(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

const fs::path kPackaging = fs::path(KIV_SOURCE_DIR) / "packaging";

}  // namespace

// Nests two tar archives in an ar archive. Names, member order and the Version field come from the
// caller, so a test can spoil one of them and keep the rest well formed. The folded Description
// gives the control text a continuation line that is no field of its own.
Bytes hand_made_deb(const DebContents& c) {
  std::string control = "Package: kiv-strovo\n";
  if (c.version) control += c.fieldName + ": " + *c.version + "\n";
  control += "Architecture: amd64\nDescription: test\n continued line\n";
  // The member's name decides its real compression: "control.tar.gz" leaves ".gz" and then "gz",
  // plain "control.tar" leaves nothing. A name shorter than "control.tar" makes substr throw.
  const std::string compression = c.controlMember.substr(std::string("control.tar").size());
  // The control file comes second, so a reader has to go past another entry to find it.
  const Bytes controlTar = archive_of({{"./md5sums", ""}, {c.controlFile, control}}, false,
                                      compression.empty() ? "" : compression.substr(1));
  const Bytes dataTar = archive_of({{"./usr/bin/kiv-strovo", "program"}}, false, "gz");
  std::vector<std::pair<std::string, std::string>> members = {{c.firstMember, "2.0\n"}};
  const std::pair<std::string, std::string> controlPart{c.controlMember, text_of(controlTar)};
  const std::pair<std::string, std::string> dataPart{"data.tar.gz", text_of(dataTar)};
  if (c.controlBeforeData) {
    members.push_back(controlPart);
    members.push_back(dataPart);
  } else {
    members.push_back(dataPart);
    members.push_back(controlPart);
  }
  return archive_of(members, true, "");
}

// Lays out the lead, the signature header, padding, the main header and a filler in that order.
// Leaving out version or release drops the whole entry, which is different from an empty string.
Bytes hand_made_rpm(const RpmContents& c) {
  Bytes lead(96, 0);
  const std::uint8_t magic[] = {0xed, 0xab, 0xee, 0xdb, 3, 0};
  std::copy(std::begin(magic), std::end(magic), lead.begin());
  lead[79] = 5;  // header-style signature
  Bytes size(4, 0);
  Bytes out = lead;
  Bytes signature = rpm_header({{1000, 4, size}});
  // The signature header is 16 + 16 + 4 = 36 bytes and ends at 96 + 36 = 132. The loop then adds
  // four zeros to reach 136, because the main header has to start at a multiple of 8.
  out.insert(out.end(), signature.begin(), signature.end());
  while (out.size() % 8 != 0) out.push_back(0);
  // Type 6 is a zero-terminated string; tags 1000, 1001 and 1002 are name, version and release.
  // Tag numbers are read per header, so 1000 in the signature header above is something else.
  std::vector<std::tuple<std::uint32_t, std::uint32_t, Bytes>> entries = {{1000, 6, c_string("kiv-strovo")}};
  if (c.version) entries.emplace_back(1001, 6, c_string(*c.version));
  if (c.release) entries.emplace_back(1002, 6, c_string(*c.release));
  Bytes header = rpm_header(entries);
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), 64, 'p');  // stands for the payload
  return out;
}

std::optional<Bytes> tool_made_deb(const fs::path& dir, const std::string& version) {
  if (!installed("dpkg-deb")) return std::nullopt;
  // The version is part of the directory and file names, so packages of several versions can be
  // built in one dir.
  const fs::path root = dir / ("deb-" + version);
  write_text(root / "usr/bin/kiv-strovo", "program " + version);
  std::string control = read_text(kPackaging / "control.in");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"@VERSION@", version},
                                 {"@ARCH@", "amd64"},
                                 {"@INSTALLED_SIZE@", "1"},
                                 {"@DEPENDS@", "libc6"}}) {
    control = replaced(control, from, to);
  }
  write_text(root / "DEBIAN/control", control);
  const fs::path file = dir / ("kiv-strovo_" + version + "_amd64.deb");
  // EXPECT is used because the fatal ASSERT macros cannot return from a function with a result.
  // After a failed build the code goes on, and read_file gives empty Bytes for a file that is not
  // there.
  EXPECT_TRUE(
      run_quietly("dpkg-deb --root-owner-group --build '" + root.string() + "' '" + file.string() + "'"))
      << "dpkg-deb " << version;
  return read_file(file);
}

std::optional<Bytes> tool_made_rpm(const fs::path& dir, const std::string& version) {
  if (!installed("rpmbuild")) return std::nullopt;
  const fs::path top = dir / ("rpm-" + version);
  const fs::path stage = top / "stage";
  // The files that kiv-strovo.spec.in packs.
  for (const char* file :
       {"usr/bin/kiv-strovo", "usr/share/applications/kiv-strovo.desktop",
        "usr/share/icons/hicolor/32x32/apps/kiv-strovo.png", "usr/share/man/man1/kiv-strovo.1.gz",
        "usr/share/doc/kiv-strovo/changelog", "usr/share/licenses/kiv-strovo/copyright",
        "usr/lib/debug/.build-id/ab/cdef.debug"}) {
    // Each staged file just holds its own path as text, whatever its extension says.
    write_text(stage / file, std::string("file ") + file);
  }
  std::string spec = read_text(kPackaging / "kiv-strovo.spec.in");
  spec = replaced(spec, "@VERSION@", version);
  // The spec takes its files from the stage directory by absolute path, so the stage must be
  // filled before rpmbuild runs.
  spec = replaced(spec, "@STAGE@", stage.string());
  spec = replaced(spec, "@LICENSE@", "MIT");
  spec = replaced(spec, "@CHANGELOG@",
                  "* Thu Dec 17 2026 Test <test@kiv-publisher.test> - " + version + "-1\n- A test release.");
  write_text(top / "kiv-strovo.spec", spec);
  // rpm turns each %% into a single % when it reads the definition, which leaves %{NAME} and the
  // others to be filled in for the package. The format has no directory part, so the file lands
  // directly in top, where the loop below looks, while the build trees stay in top/top.
  const std::string command = "rpmbuild -bb --quiet --define '_topdir " + (top / "top").string() +
                              "' --define '_rpmdir " + top.string() +
                              "' --define '_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm' '" +
                              (top / "kiv-strovo.spec").string() + "'";
  EXPECT_TRUE(run_quietly(command)) << "rpmbuild " << version;
  for (const auto& entry : fs::directory_iterator(top)) {
    const std::string name = entry.path().filename().string();
    // The architecture, and anything a system appends to the release, is not known here, so only
    // the start and the end of the name are compared.
    if (name.starts_with("kiv-strovo-" + version + "-1.") && name.ends_with(".rpm"))
      return read_file(entry.path());
  }
  ADD_FAILURE() << "rpmbuild made no package for " << version;
  // Empty Bytes and not an empty optional, which would tell the caller that the tool is not
  // installed.
  return Bytes{};
}

}  // namespace kiv::updates::testing
