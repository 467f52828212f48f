// The Minisign check of the key and signature settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fakes.hpp"
#include "test_signer.hpp"
#include "config/base64.hpp"
#include "updates/minisign.hpp"

namespace kiv::updates {
namespace {

using testing::base64;
using testing::TestSigner;

// Copies the characters one for one, so a text's bytes can be handed to the verifier, which takes
// the package as binary data.
std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// GoogleTest builds a new fixture for each test, so each one gets its own random key pair and key
// id and no test can depend on another's key.
class PackageSignature : public ::testing::Test {
 protected:
  TestSigner signer;
  std::vector<std::uint8_t> package = bytes("the package's bytes\x00\x01\x02");
};

TEST_F(PackageSignature, BothFormsVerify) {
  for (bool prehashed : {true, false}) {
    // With prehashed set, the signature line starts with "ED" and covers the 64-byte BLAKE2b hash
    // of the package; without it, the line starts with "Ed" and covers the package bytes
    // themselves. The verifier has to tell the two apart from the file alone.
    const std::string sig = signer.signature_base64(package, {.prehashed = prehashed});
    EXPECT_TRUE(verify_package_signature(signer.public_key_base64(), sig, package)) << prehashed;
  }
}

TEST_F(PackageSignature, RefusesOtherBytesOtherKeysAndAlteredComments) {
  const std::string key = signer.public_key_base64();
  std::vector<std::uint8_t> altered = package;
  // Flipping one bit keeps the length the same, so the refusal has to come from the signature and
  // not from a size difference.
  altered.back() ^= 1;
  for (bool prehashed : {true, false}) {
    // The signature is made over the untouched package and checked against the altered one. The
    // key id still matches, which is why the general failure message is expected here and not the
    // one about a different key.
    const Status s = verify_package_signature(key, signer.signature_base64(package, {.prehashed = prehashed}), altered);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(), "The signature verification failed");
  }

  // A second signer draws its own random 8-byte key id, and the mismatch of ids is what leads to
  // the message about a different key.
  const TestSigner other;
  const Status foreign = verify_package_signature(key, other.signature_base64(package), package);
  ASSERT_FALSE(foreign);
  EXPECT_EQ(foreign.error(), "The signature was created with a different key than the one provided");

  // The trusted comment is covered by the global signature.
  std::string file = signer.signature_file(package);
  // The old text is exactly 20 characters, "timestamp:" plus ten digits, and so is the new one.
  // The signature over the package stays valid, so this failure can come only from the comment's
  // own check.
  file.replace(file.find("timestamp:1700000000"), 20, "timestamp:1800000000");
  const Status comment = verify_package_signature(key, base64(file), package);
  ASSERT_FALSE(comment);
  EXPECT_EQ(comment.error(), "The signature verification failed");
}

TEST_F(PackageSignature, MalformedSettingsAreNamed) {
  const std::string key = signer.public_key_base64();
  const std::string sig = signer.signature_base64(package);
  const std::string keyFile = signer.public_key_file();
  const std::string sigFile = signer.signature_file(package);
  // Drops everything up to the first line break, which leaves the encoded key without the comment
  // line above it.
  const std::string keyLine = keyFile.substr(keyFile.find('\n') + 1);

  const auto with_algorithm = [](std::string file, std::size_t line, const char* algorithm) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < line; ++i) start = file.find('\n', start) + 1;
    const std::size_t end = file.find('\n', start);
    auto raw = config::decode_base64(file.substr(start, end - start)).value();
    raw[0] = static_cast<std::uint8_t>(algorithm[0]);
    raw[1] = static_cast<std::uint8_t>(algorithm[1]);
    return base64(file.replace(start, end - start, base64(raw)));
  };

  // Each row spoils one setting and leaves the other valid, so the message must name the right
  // one. In "not base64!" the space, symbol 32, stands at offset 3. Dropping the last character of
  // sig leaves a length that is no multiple of four. The bytes ff fe decode, but are not UTF-8
  // text. "AAAA" gives 3 bytes where a key line needs 2 + 8 + 32 = 42. The rfind matters because
  // "untrusted comment" contains the searched words too; the last match cuts off the trusted
  // comment and the global signature.
  const struct {
    std::string key, signature, error;
  } cases[] = {
      {"not base64!", sig, "Invalid symbol 32, offset 3."},
      {key, sig.substr(0, sig.size() - 1), "Invalid padding"},
      {base64(std::string("\xff\xfe")), sig,
       "The text " + base64(std::string("\xff\xfe")) +
           " could not be decoded, please check if it is a valid base64 string. It must be the contents of the "
           "signature file that the packaging tool writes, as a string."},
      {base64(keyLine), sig, "Invalid encoding in minisign data"},  // no comment line
      {base64("untrusted comment: x\nAAAA\n"), sig, "Invalid encoding in minisign data"},  // short key
      {key, base64(sigFile.substr(0, sigFile.rfind("trusted comment"))), "Invalid encoding in minisign data"},
      {with_algorithm(keyFile, 1, "XY"), sig, "Unexpected signature algorithm"},
      {key, with_algorithm(sigFile, 1, "XY"), "This signature algorithm is not supported by this implementation"},
  };
  for (const auto& c : cases) {
    const Status s = verify_package_signature(c.key, c.signature, package);
    // The expected message is printed on failure because it is what identifies the row.
    ASSERT_FALSE(s) << c.error;
    EXPECT_EQ(s.error(), c.error);
  }
}

TEST_F(PackageSignature, AcceptsCarriageReturnLineEnds) {
  std::string file = signer.signature_file(package);
  // The insertion pushes the line break to at + 1, so the search resumes at at + 2; from at + 1 it
  // would find the same break again and never end.
  for (std::size_t at = file.find('\n'); at != std::string::npos; at = file.find('\n', at + 2)) file.insert(at, "\r");
  EXPECT_TRUE(verify_package_signature(signer.public_key_base64(), base64(file), package));
}

// The files of the real signing tool, made at test time, verify as well.
TEST(MinisignTool, ItsKeysAndSignaturesVerify) {
  if (std::system("command -v minisign >/dev/null 2>&1") != 0) GTEST_SKIP() << "minisign is not installed";
  testing::ScratchDir dir;
  const auto p = [&](const char* name) { return (dir.path() / name).string(); };
  std::ofstream(p("package")) << "a package\n";
  const std::string quiet = " >/dev/null 2>&1";
  // With -W the secret key gets no password, so the tool does not stop to ask for one. The
  // assertion ends the test here on failure, since the steps below need both key files.
  ASSERT_EQ(std::system(("minisign -G -W -p " + p("k.pub") + " -s " + p("k.key") + quiet).c_str()), 0);
  ASSERT_EQ(std::system(("minisign -S -s " + p("k.key") + " -m " + p("package") + " -x " + p("package.sig") +
                         " -t 'release 0.4.7'" + quiet).c_str()),
            0);
  const auto read = [](const std::string& path) {
    std::ostringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
  };
  const std::vector<std::uint8_t> data = bytes(read(p("package")));
  EXPECT_TRUE(verify_package_signature(base64(read(p("k.pub"))), base64(read(p("package.sig"))), data));
  // The tool writes the key id without leading zeros, so the file's length
  // varies with the key; its text reads as a key all the same.
  EXPECT_TRUE(parse_minisign_public_key(read(p("k.pub"))));
  // One added byte makes a different package, which shows that the tool's signature is really
  // compared with the data.
  std::vector<std::uint8_t> other = data;
  other.push_back('!');
  EXPECT_FALSE(verify_package_signature(base64(read(p("k.pub"))), base64(read(p("package.sig"))), other));
}

}  // namespace
}  // namespace kiv::updates
